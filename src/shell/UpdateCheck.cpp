#include "shell/UpdateCheck.h"

#include "shell/VersionNumber.h"
#include "platform/config/Config.h"
#include "platform/net/Http.h"

#include <QNetworkReply>

#include <memory>

namespace orvanta {

namespace {
constexpr int kHttpOk = 200;
constexpr auto kAcceptedTypes = "application/rss+xml, application/xml, text/xml;q=0.9, */*;q=0.1";

QString sizeText(qint64 bytes)
{
    return bytes % (1024 * 1024) == 0 ? QStringLiteral("%1 MiB").arg(bytes / (1024 * 1024))
                                      : QStringLiteral("%1 bytes").arg(bytes);
}
} // namespace

UpdateCheckResult UpdateCheck::failure(const QString &reason)
{
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::failed;
    result.reason = reason;
    return result;
}

UpdateCheckResult UpdateCheck::decide(const QList<AppcastItem> &items, const QString &currentVersion)
{
    if (items.isEmpty())
        return failure(QStringLiteral("The update feed lists no versions."));
    const AppcastItem *newest = &items.first();
    for (const AppcastItem &item : items) {
        if (VersionNumber::isNewer(item.version, newest->version))
            newest = &item;
    }
    UpdateCheckResult result;
    result.item = *newest;
    // Links the feed gives are followed only over https (or to this machine, for tests).
    if (!Config::isSecureUrl(result.item.releaseNotes))
        result.item.releaseNotes = QUrl();
    if (!VersionNumber::isNewer(newest->version, currentVersion)) {
        result.kind = UpdateCheckResult::Kind::upToDate;
        return result;
    }
    if (!Config::isSecureUrl(result.item.download)) {
        return failure(QStringLiteral("The update feed offers version %1, but no secure (https) download link for it.")
                           .arg(newest->shortVersion));
    }
    result.kind = UpdateCheckResult::Kind::updateAvailable;
    return result;
}

UpdateCheckResult UpdateCheck::fromResponse(int status, const QByteArray &body, const QString &currentVersion)
{
    if (status != kHttpOk)
        return failure(QStringLiteral("The update server answered with status %1.").arg(status));
    QString error;
    const auto items = Appcast::parse(body, &error);
    if (!items)
        return failure(QStringLiteral("The update feed could not be read: %1.").arg(error));
    return decide(*items, currentVersion);
}

Task<UpdateCheckResult> UpdateCheck::run(QUrl feedUrl, QString currentVersion, qint64 maxBytes)
{
    QString why;
    if (!Config::isSecureUrl(feedUrl, &why))
        co_return failure(QStringLiteral("The update feed address was refused: %1.").arg(why));

    QNetworkRequest request = Http::request(feedUrl);
    request.setRawHeader("Accept", kAcceptedTypes);
    QNetworkReply *reply = Http::start(request, "GET");
    auto body = std::make_shared<QByteArray>();
    auto tooLarge = std::make_shared<bool>(false);
    // Taken as it arrives, so an endless or huge reply is cut off at the cap instead of filling memory.
    const auto take = [reply, body, tooLarge, maxBytes] {
        if (*tooLarge)
            return;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > maxBytes || body->size() + reply->bytesAvailable() > maxBytes) {
            *tooLarge = true;
            reply->abort();
            return;
        }
        body->append(reply->readAll());
    };
    Completion<void> finished;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
    QObject::connect(reply, &QNetworkReply::finished, reply, [finished] { finished.resolve(); });
    if (!reply->isFinished())
        co_await finished;
    reply->deleteLater();
    take();

    if (*tooLarge)
        co_return failure(QStringLiteral("The update feed is larger than %1.").arg(sizeText(maxBytes)));
    const int status = Http::statusOf(reply);
    if (status == 0)
        co_return failure(QStringLiteral("The update server could not be reached: %1.").arg(reply->errorString()));
    co_return fromResponse(status, *body, currentVersion);
}

} // namespace orvanta
