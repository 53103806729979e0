// On the test display: a click on the trigger's box, a combination typed with xdotool while the box
// holds the keyboard, and the new trigger fires when pressed.

#include "SettingsRig.h"
#include "XTools.h"

#include "platform/hotkeys/X11HotkeyService.h"
#include "settings/ShortcutRecorder.h"
#include "settings/ShortcutsSection.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

bool pressKeys(const QString &keys)
{
    return xdotool({ QStringLiteral("key"), keys });
}

} // namespace

TEST(ShortcutRecorderX11, RecordsANewTriggerThatThenFires)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    BasicSettingsRig<X11HotkeyService> rig;
    rig.open(SettingsSection::shortcuts);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(rig.view.get()));
    auto *section = rig.view->section<ShortcutsSection>(SettingsSection::shortcuts);
    ShortcutRecorder *trigger = section->recorder(HotkeyManager::Shortcut::trigger);

    QTest::mouseClick(trigger, Qt::LeftButton);
    ASSERT_TRUE(trigger->isRecording());

    // While the box records, the combination reaches it and not the desktop.
    QSignalSpy fired(&rig.hotkeys, &HotkeyManager::activated);
    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+shift+k")));
    ASSERT_TRUE(spinUntil([&] { return !trigger->isRecording(); })) << "the box saw no key";
    EXPECT_EQ(rig.hotkeys.currentKey(), HotkeyKey::k);
    EXPECT_EQ(rig.hotkeys.currentModifiers(), ModifierFlag::control | ModifierFlag::shift);
    EXPECT_TRUE(rig.hotkeys.isRegistered(HotkeyManager::Shortcut::trigger));
    EXPECT_EQ(fired.count(), 0);

    ASSERT_TRUE(pressKeys(QStringLiteral("ctrl+shift+k")));
    ASSERT_TRUE(fired.wait(5000)) << "the new trigger did not fire";
    EXPECT_EQ(fired.at(0).at(0).value<HotkeyManager::Shortcut>(), HotkeyManager::Shortcut::trigger);

    // Once recording is over, keys typed at the window leave the shortcut alone.
    ASSERT_TRUE(pressKeys(QStringLiteral("alt+e")));
    drainEvents();
    EXPECT_EQ(rig.hotkeys.currentKey(), HotkeyKey::k);
}
