#pragma once

// The backend's balance reply.

#include <QByteArray>
#include <QtGlobal>

namespace orvanta {

struct BalanceAPIResponse
{
    qint64 balance_seconds = 0;
    qint64 minutes_remaining = 0;

    // Throws DecodingError.
    static BalanceAPIResponse decode(const QByteArray &body);
};

} // namespace orvanta
