#pragma once

// The backend's one-time code for its token-exchange page.

#include <QByteArray>
#include <QString>

namespace orvanta {

struct GenerateCodeResponse
{
    QString code;
    qint64 expires_in = 0;

    // Throws DecodingError.
    static GenerateCodeResponse decode(const QByteArray &body);
};

} // namespace orvanta
