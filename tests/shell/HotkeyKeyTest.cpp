// Keys by Carbon code and by X key code, and the names and texts shortcuts are shown with.

#include "FakeHotkeyService.h"
#include "HotkeyPrinters.h"
#include "QtPrinters.h"

#include "shell/HotkeyKey.h"
#include "shell/HotkeyManager.h"

#include <gtest/gtest.h>

#include <map>

using namespace orvanta;
using namespace orvanta::test;

TEST(HotkeyKey, ExistsForTheTablesCodesOnly)
{
    const auto keys = HotkeyKey::allKeys();
    ASSERT_EQ(keys.size(), 114u);
    EXPECT_EQ(keys.front(), HotkeyKey::a);
    EXPECT_EQ(keys[18], HotkeyKey::s) << "the letters come first, A to Z";
    for (const HotkeyKey key : keys)
        EXPECT_EQ(HotkeyKey::fromCarbonCode(key.carbonCode()), key);
    for (const std::uint32_t code :
        { 52u, 66u, 68u, 70u, 77u, 93u, 94u, 95u, 102u, 104u, 108u, 110u, 112u, 127u, 300u })
        EXPECT_EQ(HotkeyKey::fromCarbonCode(code), std::nullopt) << code;
    EXPECT_EQ(HotkeyKey::fromCarbonCode(0x01), HotkeyKey::s);
}

TEST(HotkeyKey, FromAnXKeyCodeGoesThroughTheServicesKeyboard)
{
    FakeHotkeyService service;
    service.carbonCodes = { { 39, 0x01 }, { 90, 0x52 }, { 77, 500 } };
    EXPECT_EQ(HotkeyKey::fromNativeKeyCode(39, service), HotkeyKey::s);
    EXPECT_EQ(HotkeyKey::fromNativeKeyCode(90, service)->carbonCode(), 0x52u);
    EXPECT_EQ(HotkeyKey::fromNativeKeyCode(77, service), std::nullopt) << "a code outside the table";
    EXPECT_EQ(HotkeyKey::fromNativeKeyCode(12, service), std::nullopt) << "a key outside the table";
}

TEST(HotkeyKey, DisplayNames)
{
    const std::map<std::uint32_t, QString> named = {
        { 0x00, QStringLiteral("A") },
        { 0x01, QStringLiteral("S") },
        { 0x06, QStringLiteral("Z") },
        { 0x1D, QStringLiteral("0") },
        { 0x19, QStringLiteral("9") },
        { 0x31, QStringLiteral("Space") },
        { 0x30, QStringLiteral("\u21E5") },
        { 0x24, QStringLiteral("\u21A9") },
        { 0x7E, QStringLiteral("\u2191") },
        { 0x7C, QStringLiteral("\u2192") },
        { 0x7D, QStringLiteral("\u2193") },
        { 0x7B, QStringLiteral("\u2190") },
        { 0x35, QStringLiteral("\u238B") },
        { 0x33, QStringLiteral("\u232B") },
    };
    int letters = 0, digits = 0, unnamed = 0;
    for (const HotkeyKey key : HotkeyKey::allKeys()) {
        const QString name = HotkeyManager::keyDisplayName(key);
        if (const auto it = named.find(key.carbonCode()); it != named.end()) {
            EXPECT_EQ(name, it->second) << key.carbonCode();
        }
        if (name.size() == 1 && name[0] >= u'A' && name[0] <= u'Z')
            ++letters;
        else if (name.size() == 1 && name[0].isDigit())
            ++digits;
        else if (name == QStringLiteral("?"))
            ++unnamed;
    }
    EXPECT_EQ(letters, 26);
    EXPECT_EQ(digits, 10) << "keypad digits have no name";
    EXPECT_EQ(unnamed, 114 - 26 - 10 - 9);
    for (const std::uint32_t code : { 0x60u, 0x52u, 0x74u, 0x75u, 0x37u, 0x2Fu, 0x4Cu })
        EXPECT_EQ(HotkeyManager::keyDisplayName(*HotkeyKey::fromCarbonCode(code)), QStringLiteral("?")) << code;
}

TEST(HotkeyKey, ShortcutTextsNameTheModifiersInTheirOrder)
{
    using namespace ModifierFlag;
    constexpr Modifiers capsLock = 0x10000, function = 0x800000;
    struct Case {
        HotkeyKey key;
        Modifiers modifiers;
        QStringList parts;
        const char *text;
    };
    const Case cases[] = {
        { HotkeyKey::s, option | command, { "Alt", "Super", "S" }, "Alt+Super+S" },
        { HotkeyKey::a, control | shift | command, { "Ctrl", "Shift", "Super", "A" }, "Ctrl+Shift+Super+A" },
        { HotkeyKey::t, command | shift | option | control, { "Ctrl", "Alt", "Shift", "Super", "T" },
            "Ctrl+Alt+Shift+Super+T" },
        { HotkeyKey::space, control, { "Ctrl", "Space" }, "Ctrl+Space" },
        { HotkeyKey::e, 0, { "E" }, "E" },
        { HotkeyKey::q, capsLock | function | option, { "Alt", "Q" }, "Alt+Q" },
        { *HotkeyKey::fromCarbonCode(0x60), option, { "Alt", "?" }, "Alt+?" },
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HotkeyManager::displayParts(c.key, c.modifiers), c.parts) << c.text;
        EXPECT_EQ(HotkeyManager::displayString(c.key, c.modifiers), QString::fromUtf8(c.text));
    }
}
