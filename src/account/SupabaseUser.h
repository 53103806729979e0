#pragma once

// The user record that belongs to an access token.

#include <QByteArray>
#include <QString>

namespace orvanta {

struct SupabaseUser
{
    QString id;
    QString email;

    // Throws DecodingError.
    static SupabaseUser decode(const QByteArray &body);
};

} // namespace orvanta
