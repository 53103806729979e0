#include "SettingsRig.h"

#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutsSection.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>

using namespace orvanta;
using namespace orvanta::test;

namespace {

using Shortcut = HotkeyManager::Shortcut;

// A key press as the X server delivers it: Qt's key and modifiers with the X key code.
void press(QWidget *target, int qtKey, Qt::KeyboardModifiers modifiers, std::uint32_t xKeyCode)
{
    QKeyEvent event(QEvent::KeyPress, qtKey, modifiers, xKeyCode, 0, 0);
    QApplication::sendEvent(target, &event);
    drainEvents();
}

struct ShortcutsFixture : ::testing::Test {
    ShortcutsFixture()
    {
        rig.open(SettingsSection::shortcuts);
        section = rig.view->section<ShortcutsSection>(SettingsSection::shortcuts);
    }
    ShortcutRecorder *box(Shortcut s) { return section->recorder(s); }

    SettingsRig rig;
    ShortcutsSection *section = nullptr;
};

} // namespace

TEST_F(ShortcutsFixture, ShowsTheDefaultsAsKeycaps)
{
    EXPECT_EQ(box(Shortcut::trigger)->accessibleName(), QStringLiteral("Alt+Super+D"));
    EXPECT_EQ(box(Shortcut::playPause)->accessibleName(), QStringLiteral("Alt+Super+E"));
    EXPECT_EQ(box(Shortcut::cycleSpeed)->accessibleName(), QStringLiteral("Alt+Super+T"));
    const QStringList caps = visibleTexts(box(Shortcut::stop));
    EXPECT_EQ(caps, (QStringList { QStringLiteral("Alt"), QStringLiteral("Super"), QStringLiteral("Q") }));
}

TEST_F(ShortcutsFixture, RecordsAKeyWithModifiersFromItsXKeyCode)
{
    box(Shortcut::stop)->setRecording(true);
    drainEvents();
    EXPECT_TRUE(visibleTexts(box(Shortcut::stop)).contains(QStringLiteral("Press shortcut...")));
    EXPECT_TRUE(rig.hotkeyService.suspended);

    press(box(Shortcut::stop), Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier, xkey::k);
    EXPECT_EQ(rig.hotkeys.stopKey().carbonCode(), 0x28u);
    EXPECT_EQ(rig.hotkeys.stopModifiers(), 0x60000u);
    EXPECT_FALSE(box(Shortcut::stop)->isRecording());
    EXPECT_FALSE(rig.hotkeyService.suspended);
    EXPECT_EQ(visibleTexts(box(Shortcut::stop)),
        (QStringList { QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("K") }));
    // The new combination is grabbed at once.
    const auto held = rig.hotkeyService.registered();
    EXPECT_NE(
        std::find(held.begin(), held.end(), FakeHotkeyService::Combination { 0x28, kHotkeyControl | kHotkeyShift }),
        held.end());
}

TEST_F(ShortcutsFixture, KeysThatRecordNothing)
{
    struct Case {
        const char *name;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        std::uint32_t xKeyCode;
        bool stillRecording;
    };
    const Case cases[] = {
        { "a letter without a modifier", Qt::Key_K, Qt::NoModifier, xkey::k, true },
        { "Shift alone", Qt::Key_Shift, Qt::ShiftModifier, xkey::shiftLeft, true },
        { "Control alone", Qt::Key_Control, Qt::ControlModifier, xkey::controlLeft, true },
        { "Alt alone", Qt::Key_Alt, Qt::AltModifier, xkey::altLeft, true },
        { "Super alone", Qt::Key_Super_L, Qt::MetaModifier, xkey::superLeft, true },
        { "a key outside the table", Qt::Key_yen, Qt::MetaModifier, xkey::unmapped, true },
        { "Escape cancels", Qt::Key_Escape, Qt::NoModifier, xkey::escape, false },
        { "Escape cancels with Super held", Qt::Key_Escape, Qt::MetaModifier, xkey::escape, false },
    };
    for (const Case &c : cases) {
        box(Shortcut::playPause)->setRecording(true);
        const std::size_t registrations = rig.hotkeyService.log.size();
        press(box(Shortcut::playPause), c.qtKey, c.modifiers, c.xKeyCode);
        EXPECT_EQ(box(Shortcut::playPause)->isRecording(), c.stillRecording) << c.name;
        EXPECT_EQ(rig.hotkeys.playPauseKey(), HotkeyKey::e) << c.name;
        EXPECT_EQ(rig.hotkeys.playPauseModifiers(), HotkeyManager::defaultModifiers) << c.name;
        EXPECT_EQ(rig.hotkeyService.log.size(), registrations) << c.name;
        box(Shortcut::playPause)->setRecording(false);
    }
}

TEST_F(ShortcutsFixture, AfterRecordingEndsTheBoxIgnoresKeys)
{
    box(Shortcut::trigger)->setRecording(true);
    press(box(Shortcut::trigger), Qt::Key_K, Qt::ControlModifier, xkey::k);
    ASSERT_EQ(rig.hotkeys.currentModifiers(), ModifierFlag::control);

    // A stray press later must not rebind the shortcut.
    press(box(Shortcut::trigger), Qt::Key_E, Qt::AltModifier, xkey::e);
    EXPECT_EQ(rig.hotkeys.currentKey(), HotkeyKey::k);
    EXPECT_EQ(rig.hotkeys.currentModifiers(), ModifierFlag::control);
}

TEST_F(ShortcutsFixture, OnlyOneBoxRecordsAtATime)
{
    box(Shortcut::trigger)->setRecording(true);
    box(Shortcut::stop)->setRecording(true);
    EXPECT_FALSE(box(Shortcut::trigger)->isRecording());
    EXPECT_TRUE(box(Shortcut::stop)->isRecording());
    // Handing over kept the program's own grabs suspended for the box that records.
    EXPECT_TRUE(rig.hotkeyService.suspended);

    press(box(Shortcut::stop), Qt::Key_S, Qt::ControlModifier | Qt::AltModifier, xkey::s);
    EXPECT_EQ(rig.hotkeys.stopKey(), HotkeyKey::s);
    EXPECT_EQ(rig.hotkeys.currentKey(), HotkeyKey::d);
    EXPECT_EQ(rig.hotkeys.currentModifiers(), HotkeyManager::defaultModifiers);
    EXPECT_FALSE(rig.hotkeyService.suspended);
}

TEST_F(ShortcutsFixture, LeavingTheSectionEndsRecordingAndResumesTheGrabs)
{
    box(Shortcut::skipBack)->setRecording(true);
    rig.view->navigateTo(SettingsSection::voice);
    EXPECT_FALSE(box(Shortcut::skipBack)->isRecording());
    EXPECT_FALSE(rig.hotkeyService.suspended);
}

TEST_F(ShortcutsFixture, ResetRestoresTheDefaultWhileTheBoxKeepsRecording)
{
    rig.hotkeys.updateStopHotkey(HotkeyKey::k, ModifierFlag::control | ModifierFlag::shift);
    box(Shortcut::stop)->setRecording(true);
    QAbstractButton *reset = section->findChild<QAbstractButton *>(QStringLiteral("reset-%1").arg(int(Shortcut::stop)));
    ASSERT_NE(reset, nullptr);
    // The click lands on the reset button while the keyboard belongs to the box.
    reset->click();
    drainEvents();
    EXPECT_EQ(rig.hotkeys.stopKey(), HotkeyKey::q);
    EXPECT_EQ(rig.hotkeys.stopModifiers(), HotkeyManager::defaultModifiers);
    EXPECT_TRUE(box(Shortcut::stop)->isRecording());
}

TEST_F(ShortcutsFixture, ACombinationAnotherProgramHoldsSaysSo)
{
    QLabel *inUse = section->findChild<QLabel *>(QStringLiteral("inUse-%1").arg(int(Shortcut::skipForward)));
    ASSERT_NE(inUse, nullptr);
    EXPECT_FALSE(inUse->isVisible());
    rig.hotkeyService.setTaken({ 0x0F, kHotkeyAlt | kHotkeySuper }, true);
    drainEvents();
    EXPECT_TRUE(inUse->isVisible());
    EXPECT_EQ(inUse->text(), QStringLiteral("In use by another program"));
    rig.hotkeyService.setTaken({ 0x0F, kHotkeyAlt | kHotkeySuper }, false);
    drainEvents();
    EXPECT_FALSE(inUse->isVisible());
}

TEST(ShortcutRecorderModifiers, QtModifiersBecomeAppKitBits)
{
    EXPECT_EQ(ShortcutRecorder::modifiersOf(Qt::ShiftModifier), 0x20000u);
    EXPECT_EQ(ShortcutRecorder::modifiersOf(Qt::ControlModifier), 0x40000u);
    EXPECT_EQ(ShortcutRecorder::modifiersOf(Qt::AltModifier), 0x80000u);
    EXPECT_EQ(ShortcutRecorder::modifiersOf(Qt::MetaModifier), 0x100000u);
    // Keypad and group switch are no modifiers of a shortcut.
    EXPECT_EQ(
        ShortcutRecorder::modifiersOf(Qt::KeypadModifier | Qt::GroupSwitchModifier | Qt::MetaModifier), 0x100000u);
}

TEST_F(ShortcutsFixture, AScreenReaderFindsEachBoxAsAButtonThatStartsRecording)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(box(Shortcut::trigger));
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::Button);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Alt+Super+D"));
    QAccessibleActionInterface *action = iface->actionInterface();
    ASSERT_NE(action, nullptr);
    ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
    action->doAction(QAccessibleActionInterface::pressAction());
    drainEvents();
    EXPECT_TRUE(box(Shortcut::trigger)->isRecording()) << "a press records, as a click does";
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Press shortcut..."));
    box(Shortcut::trigger)->setRecording(false);
}

TEST(ShortcutsSectionCommands, WhereTheDesktopBindsNothingEachRowShowsItsCommandAndNoneIsInUse)
{
    SettingsRig rig;
    rig.hotkeyService.desktopBinds = true;
    rig.hotkeyService.taken.insert({ 0x0E, kHotkeyAlt | kHotkeySuper });
    rig.open(SettingsSection::shortcuts);
    auto *section = rig.view->section<ShortcutsSection>(SettingsSection::shortcuts);
    ASSERT_NE(section, nullptr);
    for (int i = 0; i < HotkeyManager::kShortcutCount; ++i) {
        const auto shortcut = HotkeyManager::Shortcut(i);
        auto *command = section->findChild<QLabel *>(QStringLiteral("command-%1").arg(i));
        ASSERT_NE(command, nullptr);
        EXPECT_TRUE(command->isVisibleTo(section));
        EXPECT_TRUE(command->text().endsWith(QStringLiteral(" --hotkey ") + HotkeyManager::commandName(shortcut)));
        EXPECT_FALSE(section->findChild<QLabel *>(QStringLiteral("inUse-%1").arg(i))->isVisibleTo(section));
    }
    EXPECT_NE(section->findChild<QLabel *>(QStringLiteral("bindInDesktopSettings")), nullptr);
}

