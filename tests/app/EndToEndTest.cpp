// The whole program under the test display with its window manager and tray host: a selection in
// another program, the trigger hotkey pressed through XTest, and the speech heard on the sound
// server's null sink. Speech comes from the loopback fake with a stored own key.

#include "ChildProcess.h"
#include "FakeSpeechServer.h"
#include "ProgramCorner.h"
#include "SinkMonitor.h"
#include "TestSupport.h"

#include "account/KeychainHelper.h"
#include "platform/secrets/LibsecretStore.h"

#include <QProcessEnvironment>

#include <gtest/gtest.h>


using namespace orvanta;
using namespace std::chrono_literals;
using orvanta::test::spinUntil;

namespace {

const QString kService = QStringLiteral("test.orvanta.endtoend");
const QString kOwnKey = QStringLiteral("sk-endtoend-0123456789");
const QString kSelection = QStringLiteral("Read this sentence aloud, please.");
// A sample this far from silence counts as sound.
constexpr int kSoundThreshold = 1000;
// How long after the trigger the speech must be heard.
constexpr auto kHearingWindow = 6s;

class Program
{
public:
    explicit Program(const QProcessEnvironment &env, const QString &path, QStringList args = {})
        : m_process(path, args, env, test::ChildProcess::Errors::Captured)
    {
    }
    ~Program() { m_process.terminate(); }
    bool waitForStderr(const QString &line, std::chrono::milliseconds timeout = 60s)
    {
        return spinUntil([&] { return stderrText().split(QLatin1Char('\n')).contains(line); }, timeout);
    }
    QString stderrText() { return QString::fromUtf8(m_process.errors()); }
    QByteArray stdoutBytes() { return m_process.output(); }
    test::ChildProcess &process() { return m_process; }

private:
    test::ChildProcess m_process;
};

} // namespace

TEST(EndToEnd, TheTriggerHotkeyReadsTheSelectionOfAnotherProgramAloud)
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER") || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs the sound server and the session bus that scripts/test starts";

    test::FakeSpeechServer speech;
    speech.streamPcm(test::SpeechEndpoint::OpenAi, test::sinePcm(48000, 440.0, 0.5), {9600, 19200, 28800, 38400});

    LibsecretStore store;
    KeychainHelper keychain(store, kService);
    // Stored before the program reads the keyring at its start.
    const Task<bool> saved = keychain.saveAsync(kOwnKey, KeychainKey::openAIKey);
    ASSERT_TRUE(test::waitFor(saved) && saved.result());
    const Task<bool> removed = keychain.removeAsync(KeychainKey::accessToken);
    ASSERT_TRUE(test::waitFor(removed) && removed.result());

    test::ProgramCorner corner(kService);
    QProcessEnvironment &env = corner.environment();
    env.insert(QStringLiteral("ORVANTA_OPENAI_URL"), QString::fromStdString(speech.baseUrl()));

    Program orvanta(env, QStringLiteral(ORVANTA_PROGRAM));
    ASSERT_TRUE(orvanta.waitForStderr(QStringLiteral("orvanta: ready"))) << orvanta.stderrText().toStdString();
    ASSERT_TRUE(orvanta.waitForStderr(QStringLiteral("orvanta: tray icon shown"), 20s))
        << orvanta.stderrText().toStdString();

    // What the null sink plays, from now on.
    test::SinkMonitor monitor;
    ASSERT_TRUE(monitor.start("test"));

    Program field(QProcessEnvironment::systemEnvironment(), QStringLiteral(CAPTURE_HELPER),
                  {QStringLiteral("field"), kSelection, QStringLiteral("0"), QString::number(kSelection.size())});
    ASSERT_TRUE(spinUntil([&] { return field.stdoutBytes().contains("ready\n"); }, 20s));

    // Silence until the trigger.
    const std::int64_t quiet = test::nowNs();
    EXPECT_FALSE(monitor.firstLoud(quiet, kSoundThreshold, 300ms).has_value());

    const std::int64_t pressed = test::nowNs();
    ASSERT_EQ(test::ChildProcess::run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("super+alt+d")})
                  .exitCode,
              0);
    ASSERT_TRUE(spinUntil([&] { return !speech.requests().empty(); }, 20s)) << orvanta.stderrText().toStdString();
    const test::SpeechRequest request = speech.requests().front();
    EXPECT_EQ(request.field("input"), kSelection);
    EXPECT_EQ(request.authorization, "Bearer " + kOwnKey.toStdString());

    EXPECT_TRUE(monitor.firstLoud(pressed, kSoundThreshold, kHearingWindow).has_value())
        << "nothing reached the sink; program said: " << orvanta.stderrText().toStdString();

    // A later start hands its request over and leaves; the program keeps running.
    test::ChildProcess second(QStringLiteral(ORVANTA_PROGRAM), {}, env);
    ASSERT_TRUE(spinUntil([&] { return !second.isRunning(); }, 30s));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(orvanta.process().isRunning());

    test::waitFor(keychain.removeAsync(KeychainKey::openAIKey));
}
