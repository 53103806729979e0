#pragma once

// One frame of the waveform: six thin rounded bars side by side, centred, each between the least
// and the greatest height, in the theme's colours. The live bars and the flat "preparing" bars
// each read their own table of small random variations.

#include <QColor>
#include <QList>
#include <QPointF>

#include <array>

class QPainter;

namespace orvanta {

class WaveformBars
{
public:
    static constexpr int kRows = 12;
    using Row = std::array<double, 6>;
    using Table = std::array<Row, kRows>;
    // How strongly each bar answers the level.
    static constexpr Row kSensitivities{0.9, 1.0, 0.95, 0.95, 1.0, 0.9};
    // The variation row changes this many times a second.
    static constexpr double kRowsPerSecond = 3.3;
    // Range of the random variations.
    static constexpr double kVariationLow = 0.85;
    static constexpr double kVariationHigh = 1.0;

    // Drawn once on first use, for the live bars and for the flat ones; never changed after.
    static const Table &liveVariations();
    static const Table &simpleVariations();
    // The row of the live table for a frame at `wallSeconds`.
    static const Row &rowAt(double wallSeconds);

    // Share of the height range for a level, clamped to 1.
    static double fraction(double variation, double level, int bar);
    // Paints bars whose heights are minHeight + fractions[i] * (maxHeight - minHeight), centred on `centre`.
    static void paint(QPainter &painter, QPointF centre, const Row &fractions, const QList<QColor> &themeColors);
    // Width of the six bars with their gaps.
    static double width();
};

} // namespace orvanta
