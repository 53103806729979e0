// Combinations in kglobalaccel's form: Qt's key code with its modifier bits.

#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/KeyTable.h"
#include "platform/hotkeys/QtKeyCode.h"

#include <gtest/gtest.h>

#include <set>

using namespace orvanta;
using namespace orvanta::hotkeys;

TEST(QtKeyCode, GivesTheKeyAndTheModifiersAsKdeStoresThem)
{
    struct Case {
        std::uint32_t carbonCode;
        unsigned modifiers;
        int expected;
    };
    const Case cases[] = {
        { 0x01, kHotkeyAlt | kHotkeySuper, int(Qt::AltModifier) | int(Qt::MetaModifier) | Qt::Key_S },
        { 0x00, kHotkeyControl | kHotkeyShift, int(Qt::ControlModifier) | int(Qt::ShiftModifier) | Qt::Key_A },
        { 0x1D, kHotkeySuper, int(Qt::MetaModifier) | Qt::Key_0 },
        { 0x2F, kHotkeyAlt, int(Qt::AltModifier) | Qt::Key_Period },
        { 0x6F, 0, Qt::Key_F12 },
        { 0x5A, kHotkeyControl, int(Qt::ControlModifier) | Qt::Key_F20 },
        { 0x7E, kHotkeyAlt, int(Qt::AltModifier) | Qt::Key_Up },
        { 0x74, 0, Qt::Key_PageUp },
        { 0x33, kHotkeyControl, int(Qt::ControlModifier) | Qt::Key_Backspace },
        { 0x75, 0, Qt::Key_Delete },
        { 0x31, kHotkeySuper, int(Qt::MetaModifier) | Qt::Key_Space },
        { 0x52, kHotkeyAlt, int(Qt::AltModifier) | int(Qt::KeypadModifier) | Qt::Key_0 },
        { 0x4C, 0, int(Qt::KeypadModifier) | Qt::Key_Enter },
        { 0x48, 0, Qt::Key_VolumeUp },
    };
    for (const Case &c : cases)
        EXPECT_EQ(qtKeyCode(c.carbonCode, c.modifiers), c.expected) << "code " << c.carbonCode;
}

TEST(QtKeyCode, EveryKeyOfTheTableButTheFunctionKeyHasOneCodeOfItsOwn)
{
    std::set<int> seen;
    for (const KeyTableEntry &entry : keyTable()) {
        const auto code = qtKeyCode(entry.carbonCode, 0);
        if (entry.keysym == 0) {
            EXPECT_FALSE(code.has_value());
            continue;
        }
        ASSERT_TRUE(code.has_value()) << "code " << entry.carbonCode;
        // The left and right modifier keys are one key to Qt.
        const bool rightModifier = entry.carbonCode == 0x3D || entry.carbonCode == 0x3E || entry.carbonCode == 0x3C;
        EXPECT_TRUE(seen.insert(*code).second || rightModifier) << "code " << entry.carbonCode;
    }
    EXPECT_FALSE(qtKeyCode(52, kHotkeyAlt).has_value());
}
