#include "PrivateSoundServer.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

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
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.remove(QStringLiteral("PULSE_SERVER"));
    // Off the session bus, where the suite's server holds the server's well-known name.
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    env.remove(QStringLiteral("DISPLAY"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(QStringLiteral("pulseaudio"),
                    {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                     QStringLiteral("--disallow-exit"), QStringLiteral("--use-pid-file=no"),
                     QStringLiteral("--log-target=stderr"), QStringLiteral("--load=module-null-sink sink_name=private"),
                     QStringLiteral("--load=module-native-protocol-unix auth-anonymous=1 socket=")
                         + m_dir.filePath(QStringLiteral("native"))});
    const bool up = m_process.waitForStarted() && spinUntil([this] { return answers(); }, kStartTimeout);
    m_log += QString::fromLocal8Bit(m_process.readAll());
    return up;
}

void PrivateSoundServer::kill()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    m_process.waitForFinished();
    m_log += QString::fromLocal8Bit(m_process.readAll());
}

bool PrivateSoundServer::answers() const
{
    if (m_process.state() != QProcess::Running)
        return false;
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PULSE_SERVER"), address());
    pactl.setProcessEnvironment(env);
    pactl.start(QStringLiteral("pactl"), {QStringLiteral("info")});
    return pactl.waitForFinished() && pactl.exitStatus() == QProcess::NormalExit && pactl.exitCode() == 0;
}

} // namespace orvanta::test
