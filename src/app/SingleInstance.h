#pragma once

// One running program per user. The first start listens on a user-private local socket; a later
// start hands its message (a callback URL, or the request to open settings) to it and exits.
// A lock file around connect-or-listen makes two starts at the same moment end with one primary;
// a socket left behind by a crashed primary is taken over.
//
// Protocol: the client sends one line of at most kMaxMessageBytes (newline included) and the primary
// answers "ok" or "refused". The primary accepts only the open-settings request, a shortcut's press
// ("hotkey NAME", from `orvanta --hotkey NAME`) and URLs of its own scheme, drops clients that stay
// silent or send too much (and, with kMaxClients connected, the oldest for a newcomer), and never logs
// what it received: the URLs
// carry session tokens.

#include "app/InstanceSocket.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace orvanta {

class Scheduler;
class Timer;

class SingleInstance : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kMaxMessageBytes = 8192;
    // A client that has not sent its whole line by then is dropped.
    static constexpr std::chrono::milliseconds kIdleClientTimeout{2000};
    // How long a second start waits for the running program to connect and to answer.
    static constexpr std::chrono::milliseconds kConnectTimeout{2000};
    static constexpr std::chrono::milliseconds kAnswerTimeout{3000};
    // Clients served at once; a further one takes the place of the one connected longest.
    static constexpr int kMaxClients = 8;

    static constexpr char kOpenSettingsMessage[] = "open-settings";
    static constexpr auto &kHotkeyMessagePrefix = InstanceSocket::kHotkeyMessagePrefix;
    static constexpr auto &kSocketName = InstanceSocket::kSocketName;
    static constexpr auto &kAcceptedAnswer = InstanceSocket::kAcceptedAnswer;
    static constexpr char kRefusedAnswer[] = "refused";

    enum class Role {
        primary, // this process runs the program
        forwarded, // the running program took the message
        failed, // the running program did not take the message or refused it
    };

    // scheme: the callback scheme accepted; directory: where the socket and the lock live (the
    // user's runtime directory by default).
    SingleInstance(QString scheme, QString directory, Scheduler &scheduler, QObject *parent = nullptr);
    // The program's own: in the user's runtime directory, on the system's timers.
    explicit SingleInstance(QString scheme, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the primary, or hands the message to the running primary. On failure the reason is in
    // errorString(); so it is when the primary could not claim the socket (isListening() false).
    Role start(const QString &message);
    bool isListening() const { return m_server != nullptr; }

    // True for a message the primary acts on: the open-settings request, the press of a shortcut by
    // its name, or a URL of the scheme, as printable ASCII within the size limit.
    bool isAcceptable(const QString &message) const;
    // The shortcut's name when the message is a press ("hotkey trigger" gives "trigger").
    static std::optional<QString> hotkeyName(const QString &message);

    QString socketPath() const;
    QString lockPath() const;
    QString errorString() const { return m_error; }
    // The user's runtime directory (RuntimeDirectory), made when it is the fallback and missing.
    static QString defaultDirectory();

Q_SIGNALS:
    // An accepted message from a later start (never emitted for the primary's own message).
    void messageReceived(const QString &message);

private:
    struct Client;
    Role forward(QLocalSocket &socket, const QString &message);
    bool listen();
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    QLocalSocket *oldestClient() const;

    QString m_scheme;
    QString m_directory;
    Scheduler &m_scheduler;
    QString m_error;
    std::unique_ptr<QLocalServer> m_server;
    std::map<QLocalSocket *, std::unique_ptr<Client>> m_clients;
    std::uint64_t m_arrivals = 0;
};

} // namespace orvanta
