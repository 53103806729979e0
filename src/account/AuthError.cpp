#include "account/AuthError.h"

namespace orvanta {

AuthError::AuthError(Kind kind, QString detail)
    : m_kind(kind), m_detail(std::move(detail)), m_what(errorDescription().toStdString())
{
}

QString AuthError::errorDescription() const
{
    switch (m_kind) {
    case Kind::networkError:
        return QStringLiteral("Network error: ") + m_detail;
    case Kind::authenticationFailed:
        return QStringLiteral("Authentication failed: ") + m_detail;
    case Kind::invalidURL:
        return QStringLiteral("Invalid authentication URL");
    case Kind::tokenRefreshFailed:
        return QStringLiteral("Failed to refresh authentication");
    case Kind::userCancelled:
        return QStringLiteral("Authentication cancelled");
    }
    return {};
}

QString AuthError::plainDescription() const
{
    switch (m_kind) {
    case Kind::networkError:
        return QStringLiteral("networkError(\"%1\")").arg(m_detail);
    case Kind::authenticationFailed:
        return QStringLiteral("authenticationFailed(\"%1\")").arg(m_detail);
    case Kind::invalidURL:
        return QStringLiteral("invalidURL");
    case Kind::tokenRefreshFailed:
        return QStringLiteral("tokenRefreshFailed");
    case Kind::userCancelled:
        return QStringLiteral("userCancelled");
    }
    return {};
}

} // namespace orvanta
