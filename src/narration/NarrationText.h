#pragma once

// The forms of a narration's text: the two forms of the repeat test, which forgive differences a
// reader would not notice as a new text, and its length as the reader counts characters.

#include <QString>

namespace orvanta {

// Trimmed, every run of white space turned into one space, lower case (locale-independent).
QString normalizedText(const QString &text);
// The normalised text with only letters, digits, marks and spaces kept, space runs collapsed again
// and nothing trimmed.
QString comparableText(const QString &text);
// User-perceived characters (extended grapheme clusters): "e" with a combining accent is one.
qsizetype characterCount(const QString &text);

} // namespace orvanta
