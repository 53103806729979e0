#include "account/BalanceError.h"

namespace orvanta {

namespace {

QString describe(BalanceError::Kind kind, qint64 status)
{
    switch (kind) {
    case BalanceError::Kind::serverError:
        return QStringLiteral("Server error (%1)").arg(status);
    case BalanceError::Kind::invalidResponse:
        return QStringLiteral("Invalid response from server");
    case BalanceError::Kind::unauthorized:
        return QStringLiteral("Please sign in again");
    }
    return {};
}

} // namespace

BalanceError::BalanceError(Kind kind, qint64 status)
    : std::runtime_error(describe(kind, status).toStdString()), m_kind(kind), m_status(status)
{
}

QString BalanceError::errorDescription() const
{
    return describe(m_kind, m_status);
}

QString BalanceError::plainDescription() const
{
    switch (m_kind) {
    case Kind::serverError:
        return QStringLiteral("serverError(%1)").arg(m_status);
    case Kind::invalidResponse:
        return QStringLiteral("invalidResponse");
    case Kind::unauthorized:
        return QStringLiteral("unauthorized");
    }
    return {};
}

} // namespace orvanta
