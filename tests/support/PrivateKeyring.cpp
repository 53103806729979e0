#include "PrivateKeyring.h"

#include "TestSupport.h"
#include "WireSecret.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace orvanta::test {

namespace {

constexpr std::chrono::seconds kStartTimeout { 10 };
constexpr const char *kPassword = "private-test-keyring";
constexpr const char *kConnectionName = "orvanta-private-keyring";
constexpr const char *kSecrets = "org.freedesktop.secrets";
constexpr const char *kServicePath = "/org/freedesktop/secrets";
constexpr const char *kDefaultAlias = "/org/freedesktop/secrets/aliases/default";
constexpr const char *kService = "org.freedesktop.Secret.Service";
constexpr const char *kInternal = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

std::unique_ptr<PrivateKeyring> g_shared;

QDBusConnection bus()
{
    return QDBusConnection(QString::fromLatin1(kConnectionName));
}

QDBusMessage call(const QString &path, const char *interface, const char *method, const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QString::fromLatin1(kSecrets), path, QString::fromLatin1(interface), QString::fromLatin1(method));
    message.setArguments(arguments);
    return bus().call(message);
}

} // namespace

PrivateKeyring &PrivateKeyring::shared()
{
    if (!g_shared) {
        g_shared.reset(new PrivateKeyring);
        g_shared->start();
        // Stopped while the application still runs: the daemons must not outlive the test program.
        qAddPostRoutine([] { g_shared.reset(); });
    }
    return *g_shared;
}

PrivateKeyring::PrivateKeyring() = default;

PrivateKeyring::~PrivateKeyring()
{
    stop();
}

bool PrivateKeyring::start()
{
    qDBusRegisterMetaType<WireSecret>();
    const QString run = m_dir.filePath(QStringLiteral("run"));
    const QString home = m_dir.filePath(QStringLiteral("home"));
    QDir().mkpath(run);
    QDir().mkpath(home);
    QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString socket = run + QStringLiteral("/bus");
    m_address = QStringLiteral("unix:path=") + socket;

    // A bus without service files: nothing is started on demand, a prompter least of all.
    QFile config(m_dir.filePath(QStringLiteral("bus.conf")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\" "
                                "\"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                "<busconfig><type>session</type><listen>%1</listen>"
                                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n")
                     .arg(m_address)
                     .toUtf8());
    config.close();
    m_bus = std::make_unique<ChildProcess>(QStringLiteral("dbus-daemon"),
        QStringList { QStringLiteral("--config-file=") + config.fileName(), QStringLiteral("--nofork") });
    if (!m_bus->started() || !spinUntil([&] { return QFile::exists(socket); }, kStartTimeout))
        return false;

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), run);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_daemon = std::make_unique<ChildProcess>(QStringLiteral("gnome-keyring-daemon"),
        QStringList { QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets") },
        env);
    if (!m_daemon->started())
        return false;
    m_daemon->write(kPassword);
    m_daemon->closeInput();

    QDBusConnection connection = QDBusConnection::connectToBus(m_address, QString::fromLatin1(kConnectionName));
    if (!connection.isConnected())
        return false;
    if (!spinUntil([&] { return connection.interface()->isServiceRegistered(QString::fromLatin1(kSecrets)).value(); },
            kStartTimeout))
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
    return true;
}

void PrivateKeyring::stop()
{
    resume();
    QDBusConnection::disconnectFromBus(QString::fromLatin1(kConnectionName));
    // Killed and waited for.
    m_daemon.reset();
    m_bus.reset();
}

bool PrivateKeyring::isRunning() const
{
    return m_daemon && m_daemon->isRunning() && m_bus && m_bus->isRunning();
}

QString PrivateKeyring::log() const
{
    return QStringLiteral("address %1\n").arg(m_address);
}

void PrivateKeyring::pause()
{
    if (m_paused || !m_daemon || !m_daemon->isRunning())
        return;
    ::kill(m_daemon->pid(), SIGSTOP);
    m_paused = true;
}

void PrivateKeyring::resume()
{
    if (!m_paused)
        return;
    ::kill(m_daemon->pid(), SIGCONT);
    m_paused = false;
}

bool PrivateKeyring::lockDefaultCollection()
{
    return call(QString::fromLatin1(kServicePath), kService, "Lock",
               { QVariant::fromValue(QList<QDBusObjectPath> { QDBusObjectPath(QString::fromLatin1(kDefaultAlias)) }) })
               .type()
        == QDBusMessage::ReplyMessage;
}

bool PrivateKeyring::unlockDefaultCollection()
{
    const QDBusMessage session = call(QString::fromLatin1(kServicePath), kService, "OpenSession",
        { QStringLiteral("plain"), QVariant::fromValue(QDBusVariant(QString())) });
    if (session.type() != QDBusMessage::ReplyMessage)
        return false;
    const auto sessionPath = qvariant_cast<QDBusObjectPath>(session.arguments().value(1));
    // The alias's target: the internal interface wants the collection's own path.
    const QDBusMessage alias
        = call(QString::fromLatin1(kServicePath), kService, "ReadAlias", { QStringLiteral("default") });
    if (alias.type() != QDBusMessage::ReplyMessage)
        return false;
    const auto collection = qvariant_cast<QDBusObjectPath>(alias.arguments().value(0));
    const WireSecret master { sessionPath, {}, QByteArray(kPassword), QStringLiteral("text/plain") };
    return call(QString::fromLatin1(kServicePath), kInternal, "UnlockWithMasterPassword",
               { QVariant::fromValue(collection), QVariant::fromValue(master) })
               .type()
        == QDBusMessage::ReplyMessage;
}

} // namespace orvanta::test
