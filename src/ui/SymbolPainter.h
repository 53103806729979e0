#pragma once

// The symbols the icon font lacks, drawn with QPainter into a square box.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace orvanta {

class SymbolPainter
{
public:
    static bool contains(const QString &name);
    static QStringList names();
    // The box is the symbol's square; heavier weights draw thicker strokes.
    static void paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color,
                      QFont::Weight weight);
    // How much heavier than regular a weight draws: 1 for regular, above for medium to bold.
    static qreal weightFactor(QFont::Weight weight);
    // A clear square image of the given logical side, sharp on a screen of that pixel ratio.
    static QImage clearSquare(qreal side, qreal devicePixelRatio);
};

} // namespace orvanta
