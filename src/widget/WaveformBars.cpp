#include "widget/WaveformBars.h"

#include "widget/BarColors.h"
#include "widget/WidgetLayout.h"

#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

WaveformBars::Table drawTable()
{
    WaveformBars::Table table;
    for (auto &row : table)
        for (double &v : row)
            v = WaveformBars::kVariationLow
                + QRandomGenerator::global()->generateDouble() * (WaveformBars::kVariationHigh - WaveformBars::kVariationLow);
    return table;
}

} // namespace

const WaveformBars::Table &WaveformBars::liveVariations()
{
    static const Table table = drawTable();
    return table;
}

const WaveformBars::Table &WaveformBars::simpleVariations()
{
    static const Table table = drawTable();
    return table;
}

const WaveformBars::Row &WaveformBars::rowAt(double wallSeconds)
{
    const auto index = qint64(std::floor(wallSeconds * kRowsPerSecond));
    return liveVariations()[std::size_t(((index % kRows) + kRows) % kRows)];
}

double WaveformBars::fraction(double variation, double level, int bar)
{
    return std::min(variation * level * kSensitivities[std::size_t(bar)], 1.0);
}

double WaveformBars::width()
{
    return WidgetLayout::waveformBarCount * WidgetLayout::waveformBarWidth
        + (WidgetLayout::waveformBarCount - 1) * WidgetLayout::waveformBarSpacing;
}

void WaveformBars::paint(QPainter &painter, QPointF centre, const Row &fractions, const QList<QColor> &themeColors)
{
    const int count = WidgetLayout::waveformBarCount;
    const QList<QColor> colors = barColors(themeColors, count);
    const double span = WidgetLayout::waveformMaxHeight - WidgetLayout::waveformMinHeight;
    double x = centre.x() - width() / 2;
    painter.save();
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < count; ++i) {
        const double f = std::clamp(fractions[std::size_t(i)], 0.0, 1.0);
        const double h = WidgetLayout::waveformMinHeight + f * span;
        painter.setBrush(colors[i]);
        painter.drawRoundedRect(QRectF(x, centre.y() - h / 2, WidgetLayout::waveformBarWidth, h),
                                WidgetLayout::waveformBarRadius, WidgetLayout::waveformBarRadius);
        x += WidgetLayout::waveformBarWidth + WidgetLayout::waveformBarSpacing;
    }
    painter.restore();
}

} // namespace orvanta
