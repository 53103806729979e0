#pragma once

// One look at the update feed: fetch it (under a size cap), read it, and decide whether a newer
// version than the running one is offered. No window is involved, so the whole road can be tested
// against a loopback feed. Nothing is ever downloaded or run beyond the feed itself.

#include "shell/Appcast.h"
#include "platform/async/Task.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QUrl>

namespace orvanta {

struct UpdateCheckResult
{
    enum class Kind { updateAvailable, upToDate, failed };

    Kind kind = Kind::failed;
    // The newest version on offer (for updateAvailable; the newest one found for upToDate).
    AppcastItem item;
    // Why the check failed, as a sentence for the user.
    QString reason;
};

class UpdateCheck
{
public:
    static constexpr qint64 kMaxFeedBytes = 1024 * 1024;

    // Fetches and decides; never throws.
    static Task<UpdateCheckResult> run(QUrl feedUrl, QString currentVersion, qint64 maxBytes = kMaxFeedBytes);

    // The decision over a fetched feed.
    static UpdateCheckResult fromResponse(int status, const QByteArray &body, const QString &currentVersion);
    // The decision over the feed's items: the newest one wins when it is newer than the running version.
    static UpdateCheckResult decide(const QList<AppcastItem> &items, const QString &currentVersion);

    static UpdateCheckResult failure(const QString &reason);
};

} // namespace orvanta

Q_DECLARE_METATYPE(orvanta::UpdateCheckResult)
