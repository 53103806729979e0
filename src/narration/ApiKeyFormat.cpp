#include "narration/ApiKeyFormat.h"

namespace orvanta {

namespace {

// Printable ASCII after the space.
constexpr char16_t kFirstAllowed = 0x21;
constexpr char16_t kLastAllowed = 0x7e;

} // namespace

bool ApiKeyFormat::isValid(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key)
        if (c.unicode() < kFirstAllowed || c.unicode() > kLastAllowed)
            return false;
    return true;
}

} // namespace orvanta
