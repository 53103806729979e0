#pragma once

// The progress row of the open card: the slider's groove, its filled part and thumb, and the time
// line under it with the elapsed time on the left and the remaining time on the right.

#include <QColor>
#include <QRectF>
#include <QString>

class QPainter;

namespace orvanta {

class ProgressSliderPainter
{
public:
    struct Look
    {
        QRectF slider;    // the slider's own rectangle; the time line sits under it
        double fraction;  // of the range, 0 ... 1
        QColor accent;
        QColor groove;
        QColor timeInk;
        QString elapsed;
        QString remaining;
        double opacity;
    };
    static void paint(QPainter &painter, const Look &look);
};

} // namespace orvanta
