// The whole program under the test display with its window manager and tray host: a selection in
// another program, the trigger hotkey pressed through XTest, and the speech heard on the sound
// server's null sink. Speech comes from the loopback fake with a stored own key.

#include "EndToEndServices.h"
#include "ProgramCorner.h"
#include "SinkMonitor.h"
#include "TestSupport.h"
#include "WatchedProcess.h"
#include "XTools.h"


#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::chrono_literals;
using orvanta::test::EndToEndServices;
using orvanta::test::spinUntil;

namespace {

const QString kService = QStringLiteral("test.orvanta.endtoend");
const QString kOwnKey = QStringLiteral("sk-endtoend-0123456789");
const QString kSelection = QStringLiteral("Read this sentence aloud, please.");

} // namespace

TEST(EndToEnd, TheTriggerHotkeyReadsTheSelectionOfAnotherProgramAloud)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the sound server and the session bus that scripts/test starts";

    EndToEndServices services(kService);
    ASSERT_TRUE(services.storeOwnKey(kOwnKey));
    const test::FakeSpeechServer &speech = services.speech;

    test::ProgramCorner corner(kService);
    QProcessEnvironment &env = corner.environment();
    env.insert(QStringLiteral("ORVANTA_OPENAI_URL"), services.speechUrl());

    test::WatchedProcess orvanta(env, QStringLiteral(ORVANTA_PROGRAM));
    ASSERT_TRUE(orvanta.waitForStderr(QStringLiteral("orvanta: ready"))) << orvanta.stderrText().toStdString();
    ASSERT_TRUE(orvanta.waitForStderr(QStringLiteral("orvanta: tray icon shown"), 20s))
        << orvanta.stderrText().toStdString();

    // What the null sink plays, from now on.
    test::SinkMonitor monitor;
    ASSERT_TRUE(monitor.start("test"));

    test::WatchedProcess field(QProcessEnvironment::systemEnvironment(), QStringLiteral(CAPTURE_HELPER),
                               {QStringLiteral("field"), kSelection, QStringLiteral("0"), QString::number(kSelection.size())});
    ASSERT_TRUE(field.waitForStdout(QStringLiteral("ready"), 20s)) << field.stderrText().toStdString();

    // Silence until the trigger.
    const std::int64_t quiet = test::nowNs();
    EXPECT_FALSE(monitor.firstLoud(quiet, EndToEndServices::kSoundThreshold, 300ms).has_value());

    const std::int64_t pressed = test::nowNs();
    ASSERT_TRUE(test::xdotool({QStringLiteral("key"), QStringLiteral("super+alt+d")}));
    ASSERT_TRUE(spinUntil([&] { return !speech.requests().empty(); }, 20s)) << orvanta.stderrText().toStdString();
    const test::SpeechRequest request = speech.requests().front();
    EXPECT_EQ(request.field("input"), kSelection);
    EXPECT_EQ(request.authorization, "Bearer " + kOwnKey.toStdString());

    EXPECT_TRUE(
        monitor.firstLoud(pressed, EndToEndServices::kSoundThreshold, EndToEndServices::kHearingWindow).has_value())
        << "nothing reached the sink; program said: " << orvanta.stderrText().toStdString();

    // A later start hands its request over and leaves; the program keeps running.
    EXPECT_EQ(test::ChildProcess::run(QStringLiteral(ORVANTA_PROGRAM), {}, 30s, env).exitCode, 0);
    EXPECT_TRUE(orvanta.isRunning());
}
