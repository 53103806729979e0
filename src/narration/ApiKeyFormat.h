#pragma once

// What an own API key can be: the one rule for the settings, which refuse to store anything else,
// and the engine, which sends nothing else. The key travels in a request header, so it is printable
// ASCII without spaces; an invisible character (a zero-width space, a byte-order mark) or a letter
// outside ASCII could never be sent.

#include <QString>

namespace orvanta {

class ApiKeyFormat
{
public:
    // Shown when a typed key is refused.
    static constexpr char kRefusal[] = "An API key holds only ASCII letters, digits and punctuation. Remove spaces, "
                                       "line breaks, invisible and accented characters, then save again.";

    // True for a non-empty key of printable ASCII characters other than the space.
    static bool isValid(const QString &key);
};

} // namespace orvanta
