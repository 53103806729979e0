#pragma once

// The backend's reply to the one-time-code request of the purchase hand-off.

#include <QByteArray>
#include <QString>

namespace orvanta {

struct ExchangeCodeResponse {
    QString code;

    // Only "code" is read; throws DecodingError when it is missing or not a text.
    static ExchangeCodeResponse decode(const QByteArray &body);
};

} // namespace orvanta
