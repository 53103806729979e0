#pragma once

// The hosted authentication service's reply to a refresh: the new token pair.

#include <QByteArray>
#include <QString>

namespace orvanta {

struct TokenResponse
{
    QString access_token;
    QString refresh_token;

    // Throws DecodingError.
    static TokenResponse decode(const QByteArray &body);
};

} // namespace orvanta
