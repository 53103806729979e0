#pragma once

// The texts a history row shows of a narration.

#include <QString>

namespace orvanta {

// Collapsed row: the stored text, cut after 100 user-perceived characters with "..." added.
QString historyPreviewText(const QString &text);

// Expanded row: one paragraph, every run of white space (line breaks included) one space.
QString historyCleanedText(const QString &text);

// "marin" -> "Marin", "bedtime story" -> "Bedtime Story".
QString capitalizedWords(const QString &text);

} // namespace orvanta
