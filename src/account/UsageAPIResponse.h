#pragma once

// The backend's usage reply for one period.

#include <QByteArray>
#include <QtGlobal>

namespace orvanta {

struct UsageAPIResponse
{
    qint64 narrations = 0;
    double minutes = 0;
    qint64 seconds = 0;

    // Throws DecodingError.
    static UsageAPIResponse decode(const QByteArray &body);
};

} // namespace orvanta
