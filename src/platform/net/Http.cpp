#include "platform/net/Http.h"

#include <QIODevice>
#include <QNetworkAccessManager>

#include <algorithm>
#include <cstring>

namespace orvanta {

namespace {

std::chrono::milliseconds g_transferTimeout = Http::kDefaultTransferTimeout;

// A request body that goes out at most once. When a connection closes before the reply, Qt sends
// the request again on a new one, after rewinding its body; once the whole body has been read the
// server may have the request and acted on it (a billed speech request, a refresh that rotates the
// token), so the body refuses to rewind and the request fails instead. Before that the server
// cannot have a complete request, and going out again is safe.
class OneShotBody final : public QIODevice
{
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data))
    {
        // Unbuffered: what was read is exactly what Qt took.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }
    bool reset() override
    {
        if (m_read >= m_data.size())
            return false;
        m_read = 0;
        return true;
    }
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char *out, qint64 max) override
    {
        if (m_read >= m_data.size())
            return -1;
        const qint64 n = std::min<qint64>(max, m_data.size() - m_read);
        std::memcpy(out, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_data;
    qint64 m_read = 0;
};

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
    // Sent straight from the device (no copy Qt could replay), with its length announced.
    QNetworkRequest once = request;
    once.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    once.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    auto *device = new OneShotBody(body);
    QNetworkReply *reply = manager().sendCustomRequest(once, method, device);
    device->setParent(reply);
    return reply;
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
