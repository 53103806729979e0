#pragma once

// The widget's waveforms: the live bars, which follow the audio level through their interpolator,
// and the flat bars shown while a request is prepared.

#include "widget/WaveformBars.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>

class QPainter;

namespace orvanta {

class AudioLevelInterpolator;

class WaveformPainter
{
public:
    // `mediaSeconds` advances the bars; `wallSeconds` picks the row of variations.
    static void paintLive(QPainter &painter, QPointF centre, AudioLevelInterpolator &interpolator, bool isPlaying,
                          double mediaSeconds, double wallSeconds, const QList<QColor> &themeColors);
    static void paintFlat(QPainter &painter, QPointF centre, const QList<QColor> &themeColors);
    // What the bars about `centre` may cover, with `slack` around it, in whole pixels.
    static QRect bounds(QPointF centre, double slack);
};

} // namespace orvanta
