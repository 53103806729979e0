#pragma once

// The waveform's per-bar colours: the theme's colours spread evenly over the bars, first colour on
// the first bar and last on the last. Built once per colour set and served from a cache after that.

#include <QColor>
#include <QList>

namespace orvanta {

QList<QColor> barColors(const QList<QColor> &themeColors, int count);

} // namespace orvanta
