#include "ChildProcess.h"
#include "ManualTime.h"
#include "TestSupport.h"

#include "app/HotkeyCommand.h"
#include "app/RuntimeDirectory.h"
#include "app/SingleInstance.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

#include <csignal>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <vector>

using namespace orvanta;
using namespace std::chrono_literals;
using orvanta::test::spinUntil;

namespace {

const QString kScheme = QStringLiteral("orvanta");

// A client written by hand, to send what the program never would.
struct RawClient
{
    explicit RawClient(const QString &path)
    {
        socket.connectToServer(path);
        connected = spinUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }, 5s);
    }
    // The server's answer line, or "" when it dropped the connection without one.
    std::string answer()
    {
        spinUntil([&] { return received.contains('\n') || socket.state() == QLocalSocket::UnconnectedState; }, 5s);
        received += socket.readAll();
        return received.left(received.indexOf('\n')).toStdString();
    }
    bool dropped()
    {
        return spinUntil([&] {
            received += socket.readAll();
            return socket.state() == QLocalSocket::UnconnectedState;
        }, 5s);
    }

    QLocalSocket socket;
    QByteArray received;
    bool connected = false;
};

class SingleInstanceServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_primary = std::make_unique<SingleInstance>(kScheme, m_dir.path(), m_time);
        ASSERT_EQ(m_primary->start(QStringLiteral("open-settings")), SingleInstance::Role::primary)
            << m_primary->errorString().toStdString();
    }

    QTemporaryDir m_dir;
    test::ManualTime m_time;
    std::unique_ptr<SingleInstance> m_primary;
};

} // namespace

TEST_F(SingleInstanceServer, AcceptsOnlyItsOwnRequestsAsOneShortLine)
{
    struct Case
    {
        const char *name;
        QByteArray sent;
        std::string answer; // "" = dropped without an answer
        bool delivered;
    };
    const QByteArray longest = "orvanta://auth/callback#" + QByteArray(8192 - 25, 'a');
    const Case cases[] = {
        {"sign-in callback", "orvanta://auth/callback#access_token=a.b.c\n", "ok", true},
        {"open settings", "open-settings\n", "ok", true},
        {"a shortcut's press", "hotkey play-pause\n", "ok", true},
        {"a press of no shortcut", "hotkey reboot\n", "refused", false},
        {"a press without a name", "hotkey \n", "refused", false},
        {"scheme in capitals, CRLF", "ORVANTA://purchase/success\r\n", "ok", true},
        {"a foreign scheme", "https://example.com/\n", "refused", false},
        {"a look-alike scheme", "orvantax://auth/callback\n", "refused", false},
        {"a bare word", "settings\n", "refused", false},
        {"white space inside", "orvanta://auth/call back\n", "refused", false},
        {"a control character", "orvanta://auth/\x01\n", "refused", false},
        {"not UTF-8", "orvanta://auth/\xff\xfe\n", "refused", false},
        {"an empty line", "\n", "refused", false},
        {"the longest line (8 KiB with its newline)", longest + "\n", "ok", true},
        {"one byte more", longest + "a\n", "", false},
        {"8 KiB and more without a newline", QByteArray(20000, 'x'), "", false},
    };
    ASSERT_EQ(longest.size() + 1, SingleInstance::kMaxMessageBytes);
    for (const auto &c : cases) {
        QSignalSpy delivered(m_primary.get(), &SingleInstance::messageReceived);
        RawClient client(m_primary->socketPath());
        ASSERT_TRUE(client.connected) << c.name;
        client.socket.write(c.sent);
        EXPECT_EQ(client.answer(), c.answer) << c.name;
        EXPECT_TRUE(client.dropped()) << c.name;
        test::drainEvents();
        ASSERT_EQ(delivered.count(), c.delivered ? 1 : 0) << c.name;
        if (c.delivered) {
            QByteArray line = c.sent.left(c.sent.indexOf('\n'));
            if (line.endsWith('\r'))
                line.chop(1);
            EXPECT_EQ(delivered.first().first().toString(), QString::fromLatin1(line)) << c.name;
        }
    }
}

TEST_F(SingleInstanceServer, TheHotkeyCommandHandsAPressOverWithoutAnApplicationOfItsOwn)
{
    // The command blocks on its socket like the short-lived process it is; the server answers here.
    const auto runCommand = [this](const QString &name, const QString &directory) {
        auto running = std::async(std::launch::async, [=] {
            return HotkeyCommand::run(name.toStdString(), QFile::encodeName(directory).toStdString());
        });
        spinUntil([&] { return running.wait_for(0s) == std::future_status::ready; }, 10s);
        return running.get();
    };
    QSignalSpy delivered(m_primary.get(), &SingleInstance::messageReceived);
    EXPECT_EQ(runCommand(QStringLiteral("trigger"), m_dir.path()), 0);
    test::drainEvents();
    ASSERT_EQ(delivered.count(), 1);
    EXPECT_EQ(delivered.first().first().toString(), QStringLiteral("hotkey trigger"));
    EXPECT_EQ(SingleInstance::hotkeyName(QStringLiteral("hotkey trigger")), QStringLiteral("trigger"));

    EXPECT_EQ(runCommand(QStringLiteral("reboot"), m_dir.path()), 2) << "no shortcut has that name";
    const QTemporaryDir nobody;
    EXPECT_EQ(runCommand(QStringLiteral("stop"), nobody.path()), 1) << "no program runs there";
    EXPECT_EQ(delivered.count(), 1);
}

TEST_F(SingleInstanceServer, TheProgramsCommandForwardsAPressWithNoLibraryOfTheProgramLoaded)
{
    // The executable a desktop keybinding starts: the dynamic loader lists every library it loads.
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("libs"));
    QSignalSpy delivered(m_primary.get(), &SingleInstance::messageReceived);
    test::ChildProcess command(QStringLiteral(ORVANTA_PROGRAM), {QStringLiteral("--hotkey"), QStringLiteral("skip-back")},
                               env, test::ChildProcess::Errors::Captured);
    ASSERT_TRUE(spinUntil([&] { return !command.isRunning(); }, 10s));
    test::drainEvents();
    const QString loaded = QString::fromLocal8Bit(command.errors());
    EXPECT_EQ(command.exitCode(), 0) << loaded.toStdString();
    ASSERT_EQ(delivered.count(), 1);
    EXPECT_EQ(delivered.first().first().toString(), QStringLiteral("hotkey skip-back"));
    ASSERT_TRUE(loaded.contains(QLatin1String("libc.so"))) << "the loader's list: " << loaded.toStdString();
    for (const char *library : {"libQt6", "orvanta-program", "libpulse", "libX11", "libwayland"})
        EXPECT_FALSE(loaded.contains(QLatin1String(library))) << library;
}

TEST_F(SingleInstanceServer, AClientThatStaysSilentIsDroppedAndOthersAreStillServed)
{
    RawClient idle(m_primary->socketPath());
    ASSERT_TRUE(idle.connected);
    idle.socket.write("orvanta://auth/call"); // half a line, then nothing
    test::drainEvents();
    m_time.advance(SingleInstance::kIdleClientTimeout - 1ms);
    test::drainEvents();
    EXPECT_EQ(idle.socket.state(), QLocalSocket::ConnectedState);
    m_time.advance(1ms);
    EXPECT_TRUE(idle.dropped());
    EXPECT_EQ(idle.answer(), "");

    RawClient next(m_primary->socketPath());
    next.socket.write("open-settings\n");
    EXPECT_EQ(next.answer(), "ok");
}

TEST_F(SingleInstanceServer, IdleClientsNeverKeepOutANewOne)
{
    // Local programs that connect and stay silent, as many as are served at once.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < SingleInstance::kMaxClients; ++i) {
        idle.push_back(std::make_unique<RawClient>(m_primary->socketPath()));
        ASSERT_TRUE(idle.back()->connected) << i;
        test::drainEvents();
    }
    QSignalSpy delivered(m_primary.get(), &SingleInstance::messageReceived);
    // Each newcomer is served; the client connected longest makes room, the others stay.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        RawClient callback(m_primary->socketPath());
        ASSERT_TRUE(callback.connected);
        callback.socket.write("orvanta://auth/callback#access_token=a.b.c\n");
        EXPECT_EQ(callback.answer(), "ok");
        EXPECT_TRUE(idle[size_t(round)]->dropped());
        for (size_t i = size_t(round) + 1; i < idle.size(); ++i)
            EXPECT_EQ(idle[i]->socket.state(), QLocalSocket::ConnectedState) << i;
        // The answered one leaves on its own; its place is free again for an idle one.
        EXPECT_TRUE(callback.dropped());
        idle.push_back(std::make_unique<RawClient>(m_primary->socketPath()));
        ASSERT_TRUE(idle.back()->connected);
        test::drainEvents();
    }
    EXPECT_EQ(delivered.count(), 3);
    // A client that was moved aside by a newcomer can still be served when it tries again.
    RawClient again(m_primary->socketPath());
    again.socket.write("open-settings\n");
    EXPECT_EQ(again.answer(), "ok");
}

TEST_F(SingleInstanceServer, TheSocketIsTheUsersAlone)
{
    struct stat info{};
    ASSERT_EQ(::stat(QFile::encodeName(m_primary->socketPath()).constData(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    EXPECT_EQ(info.st_uid, ::getuid());
}

namespace {

// One run of the probe program.
class Probe
{
public:
    Probe(const QString &dir, QStringList extra = {}, bool waitForGo = false)
        : m_process(QStringLiteral(SINGLE_INSTANCE_PROBE), QStringList{dir, kScheme} + extra, environment(waitForGo))
    {
    }

    // Waits for a line of its output.
    bool waitForLine(const QString &line, std::chrono::milliseconds timeout = 10s)
    {
        return spinUntil([&] { return output().split(QLatin1Char('\n')).contains(line); }, timeout);
    }
    bool finish(int *exitCode)
    {
        if (!spinUntil([&] { return !m_process.isRunning(); }, 10s))
            return false;
        *exitCode = m_process.exitCode().value_or(-1);
        return true;
    }
    QString output() { return QString::fromUtf8(m_process.output()); }
    test::ChildProcess &process() { return m_process; }

private:
    static QProcessEnvironment environment(bool waitForGo)
    {
        if (!waitForGo)
            return {};
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_WAIT_FOR_GO"), QStringLiteral("1"));
        return env;
    }

    test::ChildProcess m_process;
};

std::string describeExit(Probe &probe)
{
    int code = 0;
    if (!probe.finish(&code))
        return "still running";
    return std::to_string(code) + " " + probe.output().trimmed().toStdString();
}

} // namespace

TEST(SingleInstanceProcesses, ALaterStartHandsItsUrlOrTheSettingsRequestOverAndExits)
{
    QTemporaryDir dir;
    Probe primary(dir.path());
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary")));

    const QString url = QStringLiteral("orvanta://auth/callback#access_token=a.b.c&refresh_token=r");
    Probe withUrl(dir.path(), {url});
    EXPECT_EQ(describeExit(withUrl), "0 forwarded");
    EXPECT_TRUE(primary.waitForLine(QStringLiteral("message ") + url));

    Probe plain(dir.path());
    EXPECT_EQ(describeExit(plain), "0 forwarded");
    EXPECT_TRUE(primary.waitForLine(QStringLiteral("message open-settings")));

    // A URL of another scheme is turned away, and the primary hears nothing of it.
    Probe foreign(dir.path(), {QStringLiteral("https://example.com/")});
    int code = 0;
    ASSERT_TRUE(foreign.finish(&code));
    EXPECT_EQ(code, 1);
    // An over-long one does not even go out.
    Probe oversized(dir.path(), {QStringLiteral("orvanta://auth/callback#") + QString(9000, QLatin1Char('a'))});
    ASSERT_TRUE(oversized.finish(&code));
    EXPECT_EQ(code, 1);
    EXPECT_FALSE(primary.output().contains(QLatin1String("example.com")));
    EXPECT_FALSE(primary.output().contains(QLatin1String("aaaa")));
}

TEST(SingleInstanceProcesses, TheSocketOfAKilledPrimaryIsTakenOver)
{
    QTemporaryDir dir;
    {
        Probe first(dir.path());
        ASSERT_TRUE(first.waitForLine(QStringLiteral("primary")));
        ::kill(first.process().pid(), SIGKILL);
        ASSERT_TRUE(spinUntil([&] { return !first.process().isRunning(); }, 5s));
    }
    SingleInstance paths(kScheme, dir.path(), Scheduler::system());
    ASSERT_TRUE(QFileInfo::exists(paths.socketPath())); // left behind

    Probe second(dir.path());
    ASSERT_TRUE(second.waitForLine(QStringLiteral("primary")));
    Probe third(dir.path(), {QStringLiteral("orvanta://purchase/success")});
    EXPECT_EQ(describeExit(third), "0 forwarded");
    EXPECT_TRUE(second.waitForLine(QStringLiteral("message orvanta://purchase/success")));
}

TEST(SingleInstanceProcesses, StartsAtTheSameMomentEndWithOnePrimary)
{
    constexpr int kStarts = 6;
    QTemporaryDir dir;
    std::vector<std::unique_ptr<Probe>> probes;
    for (int i = 0; i < kStarts; ++i)
        probes.push_back(std::make_unique<Probe>(dir.path(), QStringList{}, true));
    for (auto &p : probes)
        ASSERT_TRUE(p->process().started());
    for (auto &p : probes)
        p->process().write("go\n");

    Probe *primary = nullptr;
    int forwarded = 0;
    ASSERT_TRUE(spinUntil([&] {
        forwarded = 0;
        int primaries = 0;
        for (auto &p : probes) {
            const QString out = p->output();
            primaries += out.startsWith(QLatin1String("primary")) ? 1 : 0;
            forwarded += out.startsWith(QLatin1String("forwarded")) ? 1 : 0;
            if (out.startsWith(QLatin1String("primary")))
                primary = p.get();
        }
        return primaries + forwarded == kStarts;
    }, 20s));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(forwarded, kStarts - 1);
    EXPECT_TRUE(spinUntil([&] { return primary->output().count(QLatin1String("message open-settings")) == kStarts - 1; }));
}

TEST(SingleInstanceProcesses, AnOversizedMessageIsDroppedAndThePrimaryGoesOn)
{
    QTemporaryDir dir;
    Probe primary(dir.path());
    ASSERT_TRUE(primary.waitForLine(QStringLiteral("primary")));
    SingleInstance paths(kScheme, dir.path(), Scheduler::system());

    RawClient flood(paths.socketPath());
    ASSERT_TRUE(flood.connected);
    flood.socket.write("orvanta://auth/callback#" + QByteArray(64 * 1024, 'a') + "\n");
    EXPECT_TRUE(flood.dropped());
    EXPECT_EQ(flood.answer(), "");

    Probe next(dir.path(), {QStringLiteral("orvanta://auth/error")});
    EXPECT_EQ(describeExit(next), "0 forwarded");
    EXPECT_TRUE(primary.waitForLine(QStringLiteral("message orvanta://auth/error")));
    EXPECT_FALSE(primary.output().contains(QLatin1String("aaaa")));
}

TEST(RuntimeDirectory, IsTheSessionsOrAPrivateOneInTheTemporaryDirectory)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    QTemporaryDir scratch;
    const std::string base = QFile::encodeName(scratch.path()).toStdString();
    const auto modeOf = [](const std::string &path) {
        struct stat info{};
        return ::stat(path.c_str(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };
    const std::string session = base + "/session";
    const std::string wide = base + "/wide";
    const std::string file = base + "/file";
    ASSERT_EQ(::mkdir(session.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(wide.c_str(), 0700), 0);
    ASSERT_EQ(::chmod(wide.c_str(), 0755), 0);
    QFile(QFile::decodeName(file.c_str())).open(QIODevice::WriteOnly);
    const std::string fallback = base + "/runtime-" + ::getpwuid(::geteuid())->pw_name;

    struct Case
    {
        const char *name;
        const char *runtime; // nullptr: unset
        std::string found; // before prepare()
        std::string prepared;
        int mode; // of the prepared directory, -1 for none
    };
    const Case cases[] = {
        {"the session's directory", session.c_str(), session, session, 0700},
        {"the session's, open to others, is narrowed", wide.c_str(), wide, wide, 0700},
        {"not a directory", file.c_str(), "", "", -1},
        {"no session directory: made in the temporary one", nullptr, "", fallback, 0700},
        {"a relative one counts as none", "relative", fallback, fallback, 0700},
    };
    ::setenv("TMPDIR", (base + "/").c_str(), 1);
    for (const Case &c : cases) {
        if (c.runtime)
            ::setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(RuntimeDirectory::find(), c.found) << c.name;
        EXPECT_EQ(RuntimeDirectory::prepare(), c.prepared) << c.name;
        EXPECT_EQ(RuntimeDirectory::find(), c.prepared) << c.name;
        EXPECT_EQ(modeOf(c.prepared), c.mode) << c.name;
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemporary);
}

TEST(SingleInstanceClaim, WithoutAPlaceForTheSocketTheProgramStillRunsAlone)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    test::ManualTime time;
    for (const QString &where : {blocker.fileName(), blocker.fileName() + QStringLiteral("/below")}) {
        SingleInstance instance(kScheme, where, time);
        EXPECT_EQ(instance.start(QStringLiteral("open-settings")), SingleInstance::Role::primary) << where.toStdString();
        EXPECT_FALSE(instance.isListening()) << where.toStdString();
        EXPECT_FALSE(instance.errorString().isEmpty()) << where.toStdString();
    }
    SingleInstance working(kScheme, dir.path(), time);
    ASSERT_EQ(working.start(QStringLiteral("open-settings")), SingleInstance::Role::primary);
    EXPECT_TRUE(working.isListening());
}
