#pragma once

// One bucket of the local usage counts.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace orvanta {

struct UsageStats
{
    qint64 characters = 0;
    qint64 narrations = 0;

    // {"characters":N,"narrations":M}
    QByteArray toJson() const;
    // Both members are required, as whole numbers.
    static std::optional<UsageStats> fromJson(const QByteArray &json);

    friend bool operator==(const UsageStats &, const UsageStats &) = default;
};

} // namespace orvanta
