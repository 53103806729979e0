#include "narration/NarrationSession.h"

#include <QRegularExpression>

#include <cmath>

namespace orvanta {

namespace {

// The reference date of stored timestamps, in seconds since the Unix epoch.
constexpr qint64 kReferenceDateOffset = 978307200;
constexpr qint64 kSecondsPerMinute = 60;

} // namespace

QString NarrationSession::formattedDuration() const
{
    const double whole = std::trunc(durationSeconds);
    const auto s = std::isfinite(whole) && whole >= 0 && whole < 9.0e18 ? qint64(whole) : qint64(0);
    if (s < kSecondsPerMinute)
        return QString::number(s) + QLatin1Char('s');
    return QString::number(s / kSecondsPerMinute) + QStringLiteral("m ") + QString::number(s % kSecondsPerMinute)
        + QLatin1Char('s');
}

QString NarrationSession::idString() const
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

QDateTime NarrationSession::timestampFromJson(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround((seconds + double(kReferenceDateOffset)) * 1000.0)),
                                          Qt::UTC);
}

QJsonObject NarrationSession::toJson() const
{
    return {
        {QStringLiteral("id"), idString()},
        {QStringLiteral("text"), text},
        {QStringLiteral("voice"), voice},
        {QStringLiteral("timestamp"), double(timestamp.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceDateOffset)},
        {QStringLiteral("durationSeconds"), durationSeconds},
    };
}

std::optional<QUuid> parseUuid(const QString &text)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}")));
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    return QUuid::fromString(text);
}

} // namespace orvanta
