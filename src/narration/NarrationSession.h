#pragma once

// One saved narration of the history; its audio lives in a file named after its id.

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace orvanta {

struct NarrationSession
{
    QUuid id;
    QString text;
    QString voice;
    QDateTime timestamp;
    double durationSeconds = 0;

    // The duration from its whole seconds: "42s", "1m 15s".
    QString formattedDuration() const;
    // The id's canonical upper-case text form, 36 characters; also the stem of the audio file name.
    QString idString() const;

    // id as canonical string, timestamp as seconds since 2001-01-01 00:00:00 UTC.
    QJsonObject toJson() const;
    static QDateTime timestampFromJson(double seconds);

    friend bool operator==(const NarrationSession &, const NarrationSession &) = default;
};

// Strict form of a UUID: 8-4-4-4-12 hexadecimal digits (either case), nothing around them.
std::optional<QUuid> parseUuid(const QString &text);

} // namespace orvanta
