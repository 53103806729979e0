#pragma once

// Accent theme of the floating widget, with its three accent colours.

#include "narration/RawValueEnum.h"

#include <QColor>
#include <QHashFunctions>

namespace orvanta {

enum class WidgetTheme { Default = 0, Aurora = 1, Sunset = 2, Ocean = 3, Violet = 4, Amber = 5, Mint = 6, Crimson = 7 };

template <>
struct RawValues<WidgetTheme>
{
    static constexpr std::array<std::string_view, 8> strings{"Default", "Aurora", "Sunset", "Ocean",
                                                             "Violet",  "Amber",  "Mint",   "Crimson"};
};

inline size_t qHash(WidgetTheme value, size_t seed = 0)
{
    return qHash(rawValue(value), seed);
}

// Three opaque sRGB colours, always in the order colour 1, colour 2, colour 3.
QList<QColor> colors(WidgetTheme theme);

} // namespace orvanta
