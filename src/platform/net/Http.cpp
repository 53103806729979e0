#include "platform/net/Http.h"

#include <QBuffer>
#include <QNetworkAccessManager>

namespace orvanta {

namespace {

std::chrono::milliseconds g_transferTimeout = Http::kDefaultTransferTimeout;

} // namespace

QNetworkAccessManager &Http::manager()
{
    static QNetworkAccessManager *nam = new QNetworkAccessManager;
    return *nam;
}

QNetworkRequest Http::request(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(int(g_transferTimeout.count()));
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

QNetworkReply *Http::start(const QNetworkRequest &request, const QByteArray &method, const QByteArray &body)
{
    if (body.isEmpty() && method != "POST" && method != "PUT")
        return manager().sendCustomRequest(request, method);
    return manager().sendCustomRequest(request, method, body);
}

bool Http::isHeaderSafe(const QString &credential)
{
    if (credential.isEmpty())
        return false;
    for (const QChar c : credential)
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            return false;
    return true;
}

void Http::setBearer(QNetworkRequest &request, const QString &credential)
{
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + credential.toUtf8());
}

int Http::statusOf(const QNetworkReply *reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

Task<HttpResponse> Http::send(QNetworkRequest request, QByteArray method, QByteArray body)
{
    QNetworkReply *reply = start(request, method, body);
    Completion<void> finished;
    QObject::connect(reply, &QNetworkReply::finished, reply, [finished] { finished.resolve(); });
    co_await finished;
    reply->deleteLater();

    HttpResponse response;
    response.status = statusOf(reply);
    if (response.status == 0) {
        const auto code = reply->error() == QNetworkReply::NoError ? QNetworkReply::ProtocolFailure : reply->error();
        throw TransportError(code, reply->errorString());
    }
    response.body = reply->readAll();
    response.headers = reply->rawHeaderPairs();
    co_return response;
}

std::chrono::milliseconds Http::transferTimeout()
{
    return g_transferTimeout;
}

void Http::setTransferTimeout(std::chrono::milliseconds timeout)
{
    g_transferTimeout = timeout;
}

} // namespace orvanta
