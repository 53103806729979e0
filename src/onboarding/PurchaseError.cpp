#include "onboarding/PurchaseError.h"

namespace orvanta {

namespace {

QString describe(PurchaseError::Kind kind)
{
    switch (kind) {
    case PurchaseError::Kind::invalidURL:
        return QStringLiteral("Invalid purchase URL");
    case PurchaseError::Kind::exchangeCodeFailed:
        return QStringLiteral("Failed to generate authentication code");
    case PurchaseError::Kind::browserUnavailable:
        return QStringLiteral("No browser could open the purchase page");
    }
    return {};
}

} // namespace

PurchaseError::PurchaseError(Kind kind) : std::runtime_error(describe(kind).toStdString()), m_kind(kind)
{
}

QString PurchaseError::errorDescription() const
{
    return describe(m_kind);
}

} // namespace orvanta
