// The whole program in the headless GNOME session, run through XWayland as users start it: a
// Wayland-native GTK window holds a selection and has the focus, the trigger is pressed through
// mutter's remote desktop, GNOME runs the program's custom keybinding (`orvanta --hotkey trigger`),
// and the speech is heard on the null sink. The same press leaves GNOME's screen reader off.

#include "DesktopSession.h"
#include "EndToEndServices.h"
#include "GtkTestWindow.h"
#include "RemoteDesktopInput.h"
#include "SinkMonitor.h"
#include "TestSupport.h"
#include "WatchedProcess.h"

#include "platform/hotkeys/GnomeHotkeyService.h"
#include "platform/hotkeys/GnomeKeybindings.h"

#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

const QString kService = QStringLiteral("test.orvanta.gnome");
const QString kOwnKey = QStringLiteral("sk-gnome-0123456789");
const QString kSelection = QStringLiteral("Read this Wayland sentence aloud.");
// gsd-media-keys grabs a new binding a moment after it was written: a press before that is retried.
constexpr int kPressAttempts = 10;
constexpr auto kPressAnswer = 2s;

QString screenReaderEnabled(const QProcessEnvironment &env)
{
    const auto gsettings = test::ChildProcess::run(QStringLiteral("gsettings"),
                                                   {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.a11y.applications"),
                                                    QStringLiteral("screen-reader-enabled")},
                                                   10s, env);
    return QString::fromUtf8(gsettings.output).trimmed();
}

TEST(GnomeEndToEnd, TheTriggerReadsTheWaylandWindowsSelectionAloudAndLeavesTheScreenReaderOff)
{
    const DesktopSession session = DesktopSession::gnome();
    ORVANTA_REQUIRE_DESKTOP_SESSION(session);
    const QProcessEnvironment sessionEnv = session.environment();
    ASSERT_EQ(screenReaderEnabled(sessionEnv), QStringLiteral("false"));

    EndToEndServices services(kService);
    ASSERT_TRUE(services.storeOwnKey(kOwnKey));
    const FakeSpeechServer &speech = services.speech;

    // The program keeps the session's folders: its socket where GNOME's commands look for it, and
    // the settings store GNOME reads.
    const QString config = session.value(QStringLiteral("XDG_CONFIG_HOME"));
    QDir().mkpath(config + QStringLiteral("/Orvanta"));
    {
        QSettings settings(config + QStringLiteral("/Orvanta/Orvanta.conf"), QSettings::IniFormat);
        settings.clear();
        settings.setValue(QStringLiteral("hasCompletedOnboarding"), true);
    }
    QProcessEnvironment env = sessionEnv;
    env.insert(QStringLiteral("ORVANTA_SECRET_SERVICE"), kService);
    env.insert(QStringLiteral("ORVANTA_REPORT_READY"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("ORVANTA_OPENAI_URL"), services.speechUrl());

    WatchedProcess program(env, QStringLiteral(ORVANTA_PROGRAM));
    const auto said = [&](const QString &line) { return program.stderrLines().filter(line).size(); };
    const auto programErr = [&] { return program.stderrText().toStdString(); };
    ASSERT_TRUE(program.waitForStderr(QStringLiteral("orvanta: ready"))) << programErr();

    GnomeKeybindings keybindings;
    const QString trigger = GnomeHotkeyService::pathFor(QStringLiteral("trigger"));
    EXPECT_TRUE(spinUntil([&] { return keybindings.customKeybindingBinding(trigger) == QLatin1String("<Alt><Super>d"); },
                          10s));

    GtkTestWindow window(sessionEnv, {.text = kSelection, .maximised = true});
    ASSERT_TRUE(window.waitUntilReady()) << window.errors().toStdString();
    SinkMonitor monitor;
    ASSERT_TRUE(monitor.start("test"));

    RemoteDesktopInput input(session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    ASSERT_TRUE(input.isReady()) << input.error().toStdString();
    const std::vector<std::uint32_t> chord{RemoteDesktopInput::keysym(QStringLiteral("Super_L")),
                                           RemoteDesktopInput::keysym(QStringLiteral("Alt_L")),
                                           RemoteDesktopInput::keysym(QStringLiteral("d"))};
    std::int64_t pressed = 0;
    bool handed = false;
    for (int attempt = 0; attempt < kPressAttempts && !handed; ++attempt) {
        pressed = nowNs();
        ASSERT_TRUE(input.chord(chord)) << input.error().toStdString();
        handed = spinUntil([&] { return said(QStringLiteral("orvanta: hotkey trigger")) > 0; }, kPressAnswer);
    }
    ASSERT_TRUE(handed) << "GNOME did not run the keybinding; program said: " << programErr();
    EXPECT_TRUE(window.keys().filter(QStringLiteral("key d")).isEmpty()) << "the trigger reached the window";

    ASSERT_TRUE(spinUntil([&] { return !speech.requests().empty(); }, 20s)) << programErr();
    EXPECT_EQ(speech.requests().front().field("input"), kSelection);
    EXPECT_TRUE(
        monitor.firstLoud(pressed, EndToEndServices::kSoundThreshold, EndToEndServices::kHearingWindow).has_value())
        << "nothing reached the sink; program said: " << programErr();
    EXPECT_EQ(screenReaderEnabled(sessionEnv), QStringLiteral("false"));

    program.terminate(10s);
}

} // namespace
