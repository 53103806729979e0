#include "narration/UsageStats.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace orvanta {

namespace {

std::optional<qint64> wholeNumber(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const qint64 n = value.toInteger();
    if (double(n) != value.toDouble())
        return std::nullopt;
    return n;
}

} // namespace

QByteArray UsageStats::toJson() const
{
    const QJsonObject object{{QStringLiteral("characters"), characters}, {QStringLiteral("narrations"), narrations}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<UsageStats> UsageStats::fromJson(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const auto characters = wholeNumber(doc.object().value(QStringLiteral("characters")));
    const auto narrations = wholeNumber(doc.object().value(QStringLiteral("narrations")));
    if (!characters || !narrations)
        return std::nullopt;
    return UsageStats{*characters, *narrations};
}

} // namespace orvanta
