#pragma once

// Counting and cutting text by user-perceived characters (extended grapheme clusters).

#include <QString>

#include <vector>

namespace orvanta {

// Offsets at which each user-perceived character starts, then the text's length; empty for empty text.
std::vector<qsizetype> graphemeBoundaries(const QString &text);

qsizetype graphemeCount(const QString &text);

// The text up to its first count user-perceived characters.
QString firstGraphemes(const QString &text, qsizetype count);

} // namespace orvanta
