#pragma once

// The periods of the Usage section and the texts it shows for them.

#include "narration/RawValueEnum.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace orvanta {

enum class UsagePeriod { thisWeek = 0, thisMonth = 1, allTime = 2 };

template <> struct RawValues<UsagePeriod> {
    static constexpr std::array<std::string_view, 3> strings { "This Week", "This Month", "All Time" };
};

// The period as the usage request names it: "week", "month" or "all".
QString usageRequestValue(UsagePeriod period);

// The Time Period card's subtitle for today: "Dec 28 – Jan 3, 2026", "March 2026" or "2026". The week
// starts on the locale's first day of the week.
QString dateRangeText(UsagePeriod period, const QDate &today, const QLocale &locale);

// The Minutes card: one decimal under an hour ("7.9"), whole hours and minutes from then on ("1h 30m").
QString formatMinutes(double minutes);

} // namespace orvanta
