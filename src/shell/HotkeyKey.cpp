#include "HotkeyKey.h"

#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/KeyTable.h"

#include <array>
#include <utility>

namespace orvanta {

std::optional<HotkeyKey> HotkeyKey::fromCarbonCode(std::uint32_t carbonCode)
{
    if (!hotkeys::entryForCarbonCode(carbonCode))
        return std::nullopt;
    return HotkeyKey(carbonCode);
}

std::optional<HotkeyKey> HotkeyKey::fromNativeKeyCode(std::uint32_t keyCode)
{
    return fromNativeKeyCode(keyCode, HotkeyService::system());
}

std::optional<HotkeyKey> HotkeyKey::fromNativeKeyCode(std::uint32_t keyCode, const HotkeyService &service)
{
    const auto code = service.carbonCodeForKeyCode(keyCode);
    return code ? fromCarbonCode(*code) : std::nullopt;
}

std::vector<HotkeyKey> HotkeyKey::allKeys()
{
    std::vector<HotkeyKey> keys;
    for (const auto &entry : hotkeys::keyTable())
        keys.push_back(HotkeyKey(entry.carbonCode));
    return keys;
}

QString HotkeyKey::displayName() const
{
    static const std::array<std::pair<HotkeyKey, const char16_t *>, 9> named = { {
        { space, u"Space" },
        { tab, u"\u21E5" },
        { returnKey, u"\u21A9" },
        { upArrow, u"\u2191" },
        { rightArrow, u"\u2192" },
        { downArrow, u"\u2193" },
        { leftArrow, u"\u2190" },
        { escape, u"\u238B" },
        { deleteKey, u"\u232B" },
    } };
    for (const auto &[key, name] : named)
        if (key == *this)
            return QString::fromUtf16(name);

    // Letters and digits are named by what they type; the keypad's digits have keysyms of their own.
    const auto entry = hotkeys::entryForCarbonCode(m_code);
    const std::uint32_t keysym = entry ? entry->keysym : 0;
    if ((keysym >= 'a' && keysym <= 'z') || (keysym >= '0' && keysym <= '9'))
        return QString(QChar(char16_t(keysym))).toUpper();
    return QStringLiteral("?");
}

} // namespace orvanta
