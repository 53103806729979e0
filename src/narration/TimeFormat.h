#pragma once

#include <QString>

namespace orvanta {

// Minutes and two-digit seconds of the absolute value, rounded half away from zero: 65.4 -> "1:05".
QString formatTime(double seconds);

} // namespace orvanta
