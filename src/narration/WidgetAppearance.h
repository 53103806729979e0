#pragma once

// Look of the floating widget.

#include "narration/RawValueEnum.h"

#include <QHashFunctions>

namespace orvanta {

enum class WidgetAppearance { Dark = 0, Light = 1 };

template <>
struct RawValues<WidgetAppearance>
{
    static constexpr std::array<std::string_view, 2> strings{"Dark", "Light"};
};

inline size_t qHash(WidgetAppearance value, size_t seed = 0)
{
    return qHash(rawValue(value), seed);
}

} // namespace orvanta
