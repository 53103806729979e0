#include "onboarding/OnboardingPackage.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace orvanta {

QString OnboardingPackage::hoursText() const
{
    // Whole numbers are written without a fraction; anything a 64-bit integer cannot hold keeps the
    // decimal form.
    const bool representable = std::isfinite(hours) && std::abs(hours) < 9.2e18;
    if (representable && hours == std::floor(hours)) {
        const auto whole = qint64(hours);
        return QStringLiteral("%1 hour%2").arg(whole).arg(hours == 1.0 ? QString() : QStringLiteral("s"));
    }
    // The C library's rounding (to even on ties), which Qt's own formatting does not share.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f hours", hours);
    return QString::fromLatin1(text);
}

QString OnboardingPackage::priceText() const
{
    return QStringLiteral("$%1").arg(price / 100);
}

const QList<OnboardingPackage> &OnboardingPackage::packages()
{
    static const QList<OnboardingPackage> rows = {
        { QStringLiteral("starter"), QStringLiteral("Starter"), 500, 150, 2.5, false },
        { QStringLiteral("popular"), QStringLiteral("Popular"), 1500, 500, 8.0, true },
        { QStringLiteral("pro"), QStringLiteral("Pro"), 3500, 1200, 20.0, false },
    };
    return rows;
}

std::optional<OnboardingPackage> OnboardingPackage::withId(const QString &id)
{
    for (const OnboardingPackage &row : packages())
        if (row.id == id)
            return row;
    return std::nullopt;
}

} // namespace orvanta
