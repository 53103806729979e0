#include "PrivateSoundServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>

namespace orvanta::test {

namespace {

constexpr std::chrono::seconds kStartTimeout{10};

} // namespace

PrivateSoundServer::PrivateSoundServer() = default;

PrivateSoundServer::~PrivateSoundServer()
{
    kill();
}

QString PrivateSoundServer::address() const
{
    return QStringLiteral("unix:") + m_dir.filePath(QStringLiteral("native"));
}

void PrivateSoundServer::useForThisProcess() const
{
    qputenv("PULSE_SERVER", address().toUtf8());
}

bool PrivateSoundServer::start()
{
    kill();
    // Its own home and runtime folder, so it shares no pid file or cookie with the suite's server.
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QString runtime = m_dir.filePath(QStringLiteral("run"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Through env(1): the server is started with posix_spawn (see ChildProcess), which takes no
    // environment of its own here. Off the session bus, where the suite's server holds the
    // server's well-known name.
    m_process = std::make_unique<ChildProcess>(
        QStringLiteral("env"),
        QStringList{QStringLiteral("-u"), QStringLiteral("PULSE_SERVER"), QStringLiteral("-u"),
                    QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("-u"), QStringLiteral("DISPLAY"),
                    QStringLiteral("HOME=") + home, QStringLiteral("XDG_RUNTIME_DIR=") + runtime,
                    QStringLiteral("XDG_CONFIG_HOME=") + home, QStringLiteral("pulseaudio"), QStringLiteral("-n"),
                    QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                    QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                    QStringLiteral("--log-target=file:") + logPath(),
                    QStringLiteral("--load=module-null-sink sink_name=private"),
                    QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                        + m_dir.filePath(QStringLiteral("native"))});
    return m_process->started() && spinUntil([this] { return answers(); }, kStartTimeout);
}

void PrivateSoundServer::kill()
{
    m_process.reset(); // SIGKILL, and waits for it
}

QString PrivateSoundServer::logPath() const
{
    return m_dir.filePath(QStringLiteral("server.log"));
}

QString PrivateSoundServer::log() const
{
    QFile file(logPath());
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

bool PrivateSoundServer::answers() const
{
    if (!m_process || !m_process->isRunning())
        return false;
    const auto info = ChildProcess::run(QStringLiteral("env"), {QStringLiteral("PULSE_SERVER=") + address(),
                                                                QStringLiteral("pactl"), QStringLiteral("info")});
    return info.exitCode == 0;
}

} // namespace orvanta::test
