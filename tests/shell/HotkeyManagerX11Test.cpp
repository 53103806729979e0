// The six shortcuts grabbed on the test display and pressed with xdotool: each default fires once,
// also with NumLock and Caps Lock on; re-recording a combination keeps it working, a changed one
// frees the old; a combination another program holds is reported and the rest work.

#include "HotkeyFixture.h"
#include "XTools.h"

#include "platform/hotkeys/X11HotkeyService.h"

#include <QSignalSpy>

#include <algorithm>

using namespace orvanta;
using namespace orvanta::test;

namespace {

using Shortcut = HotkeyManager::Shortcut;

class HotkeyManagerX11Test : public HotkeyTest<X11HotkeyService> {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // Ctrl+Shift+Escape marks the end of what a press caused: X delivers the events in order.
        m_marker = service.registerHotkey(0x35, kHotkeyControl | kHotkeyShift);
        ASSERT_TRUE(service.isRegistered(m_marker));
        watchMarker();
    }
    void TearDown() override
    {
        service.unregisterHotkey(m_marker);
        if (m_numLock)
            xdotool({ QStringLiteral("key"), QStringLiteral("Num_Lock") });
        if (m_capsLock)
            xdotool({ QStringLiteral("key"), QStringLiteral("Caps_Lock") });
    }
    void watchMarker()
    {
        QObject::connect(
            &service, &HotkeyService::pressed, &service, [this](int id) { m_markerSeen |= id == m_marker; });
    }

    // The shortcuts that fired for one xdotool key sequence.
    std::vector<Shortcut> press(const char *keys)
    {
        QSignalSpy activated(&manager(), &HotkeyManager::activated);
        m_markerSeen = false;
        EXPECT_TRUE(xdotool({ QStringLiteral("key"), QString::fromLatin1(keys) }));
        EXPECT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("ctrl+shift+Escape") }));
        EXPECT_TRUE(spinUntil([&] { return m_markerSeen; })) << "the marker did not arrive after " << keys;
        std::vector<Shortcut> fired;
        for (const auto &args : activated)
            fired.push_back(args[0].value<Shortcut>());
        std::sort(fired.begin(), fired.end()); // shortcuts sharing a combination fire in no set order
        // Let the trigger's capture finish, so the next press is not taken for a second one.
        m_time.advance(TextCaptureManager::kCopyWait);
        drainEvents();
        return fired;
    }

    int m_marker = 0;
    bool m_markerSeen = false;
    bool m_numLock = false;
    bool m_capsLock = false;
};

using Fired = std::vector<Shortcut>;

TEST_F(HotkeyManagerX11Test, EachDefaultFiresOnceAlsoWithLocksOn)
{
    struct Case {
        const char *keys;
        Shortcut shortcut;
    };
    const Case cases[] = {
        { "super+alt+d", Shortcut::trigger },
        { "super+alt+e", Shortcut::playPause },
        { "super+alt+q", Shortcut::stop },
        { "super+alt+w", Shortcut::skipBack },
        { "super+alt+r", Shortcut::skipForward },
        { "super+alt+t", Shortcut::cycleSpeed },
    };
    auto &m = manager();
    for (const auto &c : cases)
        EXPECT_TRUE(m.isRegistered(c.shortcut)) << c.keys;

    for (const char *lock : { "", "Num_Lock", "Caps_Lock" }) {
        if (*lock) {
            ASSERT_TRUE(xdotool({ QStringLiteral("key"), QString::fromLatin1(lock) }));
            (QByteArray(lock) == "Num_Lock" ? m_numLock : m_capsLock) = true;
        }
        for (const auto &c : cases)
            EXPECT_EQ(press(c.keys), Fired { c.shortcut }) << c.keys << " after " << lock;
    }
    EXPECT_GE(keyboard.copiesSent, 3) << "the trigger captured each time";
}

TEST_F(HotkeyManagerX11Test, ReRecordingKeepsTheShortcutAndAChangeFreesTheOld)
{
    auto &m = manager();
    m.updateHotkey(HotkeyKey::s, kOptionCommand);
    EXPECT_TRUE(m.isRegistered(Shortcut::trigger));
    EXPECT_EQ(press("super+alt+s"), Fired { Shortcut::trigger });

    // Reset to the default after a change, the way the settings do it.
    m.updateHotkey(HotkeyKey::d, ModifierFlag::control | ModifierFlag::shift);
    EXPECT_EQ(press("super+alt+s"), Fired {});
    EXPECT_EQ(press("ctrl+shift+d"), Fired { Shortcut::trigger });
    m.updateHotkey(HotkeyManager::defaultKey, kOptionCommand);
    EXPECT_EQ(press("ctrl+shift+d"), Fired {});
    EXPECT_EQ(press("super+alt+d"), Fired { Shortcut::trigger });

    // Two shortcuts on one combination, then one of them moves away: the other keeps it.
    m.updateStopHotkey(HotkeyKey::t, kOptionCommand);
    EXPECT_EQ(press("super+alt+t"), (Fired { Shortcut::stop, Shortcut::cycleSpeed }));
    m.updateStopHotkey(HotkeyKey::q, kOptionCommand);
    EXPECT_EQ(press("super+alt+t"), Fired { Shortcut::cycleSpeed });
    EXPECT_EQ(press("super+alt+q"), Fired { Shortcut::stop });
}

TEST_F(HotkeyManagerX11Test, ACombinationAnotherProgramHoldsIsReportedAndTheRestWork)
{
    orvanta::test::ChildProcess grabber(QStringLiteral(HOTKEY_GRABBER), { QStringLiteral("d"), QString::number(0x08 | 0x40) });
    ASSERT_TRUE(grabber.started());
    ASSERT_TRUE(spinUntil([&] { return grabber.output().contains('\n'); })) << "the helper did not grab";

    StderrCapture log;
    auto &m = manager();
    EXPECT_FALSE(m.isRegistered(Shortcut::trigger));
    EXPECT_EQ(m.displayString(), QStringLiteral("Alt+Super+D"));
    for (const Shortcut s :
        { Shortcut::playPause, Shortcut::stop, Shortcut::skipBack, Shortcut::skipForward, Shortcut::cycleSpeed })
        EXPECT_TRUE(m.isRegistered(s));
    EXPECT_EQ(press("super+alt+d"), Fired {});
    EXPECT_EQ(press("super+alt+t"), Fired { Shortcut::cycleSpeed });
    EXPECT_EQ(log.lines().filter(QStringLiteral("Alt+Super+D is in use by another program")).size(), 1);

    // The user picks another combination for it: it works and is reported as such.
    QSignalSpy changed(&m, &HotkeyManager::isRegisteredChanged);
    m.updateHotkey(HotkeyKey::s, ModifierFlag::control | ModifierFlag::option);
    EXPECT_TRUE(m.isRegistered(Shortcut::trigger));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(press("ctrl+alt+s"), Fired { Shortcut::trigger });

    grabber.closeInput();
    ASSERT_TRUE(spinUntil([&] { return !grabber.isRunning(); }));
}

TEST_F(HotkeyManagerX11Test, SuspendedWhileRecording)
{
    auto &m = manager();
    QSignalSpy activated(&m, &HotkeyManager::activated);
    m.suspendGrabs();
    ASSERT_TRUE(xdotool({ QStringLiteral("key"), QStringLiteral("super+alt+e") }));
    m.resumeGrabs();
    EXPECT_EQ(press("super+alt+e"), Fired { Shortcut::playPause });
    EXPECT_EQ(activated.count(), 1) << "the press while suspended reached nothing";
}

} // namespace
