#pragma once

// The card itself: its soft shadow, the theme's tint at the back, the material and its hairline
// border (under the border effects), and the appearance's veil over them (under the content).

#include <QColor>
#include <QList>
#include <QRectF>

class QPainter;

namespace orvanta {

class PillBackgroundPainter
{
public:
    static void paintShadow(QPainter &painter, const QRectF &pill, double radius, double reach);
    // Under the border effects; clipped to the pill by the caller.
    static void paintMaterial(QPainter &painter, const QRectF &pill, double radius, bool lightMode, bool translucent,
                              const QList<QColor> &themeColors);
    // Over the border effects, under the content.
    static void paintVeil(QPainter &painter, const QRectF &pill, bool lightMode);
};

} // namespace orvanta
