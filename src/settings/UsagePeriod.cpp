#include "settings/UsagePeriod.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace orvanta {

namespace {

constexpr int kDaysAfterWeekStart = 6;
constexpr double kMinutesPerHour = 60;

} // namespace

QString usageRequestValue(UsagePeriod period)
{
    switch (period) {
    case UsagePeriod::thisWeek:
        return QStringLiteral("week");
    case UsagePeriod::thisMonth:
        return QStringLiteral("month");
    case UsagePeriod::allTime:
        break;
    }
    return QStringLiteral("all");
}

QString dateRangeText(UsagePeriod period, const QDate &today, const QLocale &locale)
{
    switch (period) {
    case UsagePeriod::thisWeek: {
        const int back = (today.dayOfWeek() - int(locale.firstDayOfWeek()) + 7) % 7;
        const QDate start = today.addDays(-back);
        const QDate end = start.addDays(kDaysAfterWeekStart);
        return locale.toString(start, QStringLiteral("MMM d")) + QStringLiteral(" \u2013 ")
            + locale.toString(end, QStringLiteral("MMM d, yyyy"));
    }
    case UsagePeriod::thisMonth:
        return locale.toString(today, QStringLiteral("MMMM yyyy"));
    case UsagePeriod::allTime:
        break;
    }
    return locale.toString(today, QStringLiteral("yyyy"));
}

QString formatMinutes(double minutes)
{
    if (std::isnan(minutes) || minutes < kMinutesPerHour) {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f", minutes);
        return QString::fromLatin1(text);
    }
    // Beyond what a whole number holds the figure is meaningless anyway; show the largest one.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    const qint64 whole = minutes >= kLimit ? std::numeric_limits<qint64>::max() : qint64(minutes);
    const qint64 hours = whole / 60;
    return QStringLiteral("%1h %2m").arg(hours).arg(whole - hours * 60);
}

} // namespace orvanta
