#pragma once

// HTTP on the main thread's QNetworkAccessManager, as coroutine tasks.
// A reply with a status line is a response, whatever the status; only a failure before the
// response head (no connection, time-out, TLS, a reply that is not HTTP) is a TransportError.

#include "platform/async/Task.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <stdexcept>

class QNetworkAccessManager;

namespace orvanta {

struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
};

class TransportError : public std::runtime_error
{
public:
    TransportError(QNetworkReply::NetworkError code, const QString &text)
        : std::runtime_error(text.toStdString()), m_code(code), m_text(text)
    {
    }
    QNetworkReply::NetworkError code() const { return m_code; }
    // The system's description of the failure, for display.
    QString text() const { return m_text; }

private:
    QNetworkReply::NetworkError m_code;
    QString m_text;
};

class Http
{
public:
    // Every request gives up after this long without traffic.
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{60000};

    static QNetworkAccessManager &manager();

    // A request for the URL with the transfer timeout applied and redirects not followed.
    static QNetworkRequest request(const QUrl &url);

    // Sends and collects the whole reply.
    static Task<HttpResponse> send(QNetworkRequest request, QByteArray method, QByteArray body = {});

    // Starts a request whose reply the caller reads as it arrives (the caller owns the reply).
    // A request with a body is sent at most once: when the connection closes before the reply,
    // it fails instead of going out again.
    static QNetworkReply *start(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body = {});

    // Credentials travel in Authorization headers: only printable ASCII without white space is sent.
    static bool isHeaderSafe(const QString &credential);
    // Sets "Authorization: Bearer <credential>".
    static void setBearer(QNetworkRequest &request, const QString &credential);

    // The status of a reply whose head has arrived, 0 before that or when it is no HTTP reply.
    static int statusOf(const QNetworkReply *reply);

    // Tests shorten the inactivity time-out to exercise a silent server.
    static std::chrono::milliseconds transferTimeout();
    static void setTransferTimeout(std::chrono::milliseconds timeout);
};

} // namespace orvanta
