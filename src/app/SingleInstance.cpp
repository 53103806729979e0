#include "app/SingleInstance.h"

#include "app/RuntimeDirectory.h"

#include "app/UrlRoute.h"
#include "shell/HotkeyManager.h"
#include "platform/clock/Clock.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QFile>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvanta {

namespace {

constexpr char kLockName[] = "orvanta.lock";

// Holds an exclusive lock on a file for its lifetime; the kernel releases it if the process dies.
class FileLock
{
public:
    explicit FileLock(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    bool isLocked() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

bool peerIsThisUser(const QLocalSocket &socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
        return false;
    return credentials.uid == ::getuid();
}

bool isPrintableAscii(const QString &text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    return true;
}

} // namespace

struct SingleInstance::Client
{
    // Connections in the order they came.
    std::uint64_t arrival = 0;
    QByteArray buffer;
    std::unique_ptr<Timer> idle;
};

SingleInstance::SingleInstance(QString scheme, QString directory, Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_scheme(std::move(scheme)), m_directory(std::move(directory)), m_scheduler(scheduler)
{
}

SingleInstance::SingleInstance(QString scheme, QObject *parent)
    : SingleInstance(std::move(scheme), defaultDirectory(), Scheduler::system(), parent)
{
}

SingleInstance::~SingleInstance()
{
    // Closing the server removes its socket file; clients go first, they refer to it.
    m_clients.clear();
}

QString SingleInstance::defaultDirectory()
{
    // Where `orvanta --hotkey`, which has no Qt to ask, looks for the socket.
    return QFile::decodeName(RuntimeDirectory::prepare().c_str());
}

QString SingleInstance::socketPath() const
{
    return QDir(m_directory).filePath(QLatin1String(kSocketName));
}

QString SingleInstance::lockPath() const
{
    return QDir(m_directory).filePath(QLatin1String(kLockName));
}

bool SingleInstance::isAcceptable(const QString &message) const
{
    if (message == QLatin1String(kOpenSettingsMessage) || hotkeyName(message))
        return true;
    return message.size() < kMaxMessageBytes && isPrintableAscii(message) && hasScheme(message, m_scheme);
}

std::optional<QString> SingleInstance::hotkeyName(const QString &message)
{
    if (!message.startsWith(QLatin1String(kHotkeyMessagePrefix)))
        return std::nullopt;
    const QString name = message.mid(qsizetype(sizeof kHotkeyMessagePrefix) - 1);
    if (!HotkeyManager::shortcutForCommand(name))
        return std::nullopt;
    return name;
}

SingleInstance::Role SingleInstance::start(const QString &message)
{
    // Without a place for the claim the program still runs, only later starts cannot reach it.
    if (m_directory.isEmpty() || !QDir().mkpath(m_directory)) {
        m_error = QStringLiteral("no runtime directory");
        return Role::primary;
    }
    const FileLock lock(lockPath());
    if (!lock.isLocked()) {
        m_error = QStringLiteral("cannot lock %1").arg(lockPath());
        return Role::primary;
    }

    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (socket.waitForConnected(int(kConnectTimeout.count())))
        return forward(socket, message);
    // Nobody listens: no socket, or one left behind by a primary that died. Ours under the lock.
    listen();
    return Role::primary;
}

SingleInstance::Role SingleInstance::forward(QLocalSocket &socket, const QString &message)
{
    const QByteArray line = message.toUtf8() + '\n';
    if (line.size() > kMaxMessageBytes) {
        m_error = QStringLiteral("the message is longer than %1 bytes").arg(kMaxMessageBytes);
        return Role::failed;
    }
    socket.write(line);
    if (!socket.waitForBytesWritten(int(kAnswerTimeout.count()))) {
        m_error = QStringLiteral("the running program did not take the message");
        return Role::failed;
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        if (!socket.waitForReadyRead(int(kAnswerTimeout.count())))
            break;
        answer += socket.readAll();
    }
    if (answer.trimmed() == kAcceptedAnswer)
        return Role::forwarded;
    m_error = answer.trimmed() == kRefusedAnswer ? QStringLiteral("the running program refused the message")
                                                 : QStringLiteral("the running program did not answer");
    return Role::failed;
}

bool SingleInstance::listen()
{
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(socketPath());
    if (!m_server->listen(socketPath())) {
        m_error = m_server->errorString();
        m_server.reset();
        return false;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Local programs that connect and say nothing must not keep out the browser's callback: the
        // one that has waited longest makes room.
        if (int(m_clients.size()) >= kMaxClients)
            drop(oldestClient());
        auto client = std::make_unique<Client>();
        client->arrival = ++m_arrivals;
        client->idle = m_scheduler.createTimer();
        client->idle->start(kIdleClientTimeout, false, [this, socket] { drop(socket); });
        m_clients.emplace(socket, std::move(client));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket *socket)
{
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    Client &client = *it->second;
    // Never read more than one line can hold.
    client.buffer += socket->read(kMaxMessageBytes - client.buffer.size());
    const qsizetype newline = client.buffer.indexOf('\n');
    if (newline < 0) {
        if (client.buffer.size() >= kMaxMessageBytes)
            drop(socket);
        return;
    }
    QByteArray line = client.buffer.left(newline);
    if (line.endsWith('\r'))
        line.chop(1);
    const QString message = QString::fromUtf8(line);
    const bool accepted = isAcceptable(message);
    client.idle->stop();
    socket->write(QByteArray(accepted ? kAcceptedAnswer : kRefusedAnswer) + '\n');
    socket->flush();
    socket->disconnectFromServer();
    if (accepted)
        Q_EMIT messageReceived(message);
}

QLocalSocket *SingleInstance::oldestClient() const
{
    const auto oldest = std::min_element(m_clients.begin(), m_clients.end(),
                                         [](const auto &a, const auto &b) { return a.second->arrival < b.second->arrival; });
    return oldest == m_clients.end() ? nullptr : oldest->first;
}

void SingleInstance::drop(QLocalSocket *socket)
{
    const auto it = m_clients.find(socket);
    if (it == m_clients.end())
        return;
    m_clients.erase(it);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

} // namespace orvanta
