#include "widget/WaveformPainter.h"

#include "widget/AudioLevelInterpolator.h"
#include "widget/WidgetLayout.h"

namespace orvanta {

void WaveformPainter::paintLive(QPainter &painter, QPointF centre, AudioLevelInterpolator &interpolator,
                                bool isPlaying, double mediaSeconds, double wallSeconds,
                                const QList<QColor> &themeColors)
{
    const WaveformBars::Row &row = WaveformBars::rowAt(wallSeconds);
    WaveformBars::Row fractions{};
    for (int i = 0; i < WidgetLayout::waveformBarCount; ++i) {
        const float level = interpolator.barLevel(i, isPlaying, mediaSeconds);
        fractions[std::size_t(i)] = WaveformBars::fraction(row[std::size_t(i)], level, i);
    }
    WaveformBars::paint(painter, centre, fractions, themeColors);
}

void WaveformPainter::paintFlat(QPainter &painter, QPointF centre, const QList<QColor> &themeColors)
{
    // While a request is prepared the level is 0: flat bars at the least height.
    WaveformBars::paint(painter, centre, WaveformBars::Row{}, themeColors);
}

QRect WaveformPainter::bounds(QPointF centre, double slack)
{
    const double w = WaveformBars::width(), h = WidgetLayout::waveformMaxHeight;
    return QRectF(centre.x() - w / 2, centre.y() - h / 2, w, h).adjusted(-slack, -slack, slack, slack).toAlignedRect();
}

} // namespace orvanta
