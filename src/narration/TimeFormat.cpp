#include "narration/TimeFormat.h"

#include <cmath>

namespace orvanta {

QString formatTime(double seconds)
{
    constexpr qint64 kSecondsPerMinute = 60;
    const double rounded = std::round(std::fabs(seconds));
    const qint64 s = std::isfinite(rounded) && rounded < 9.0e18 ? qint64(rounded) : 0;
    return QStringLiteral("%1:%2")
        .arg(s / kSecondsPerMinute)
        .arg(s % kSecondsPerMinute, 2, 10, QLatin1Char('0'));
}

} // namespace orvanta
