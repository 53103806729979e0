#pragma once

// The symbols the icon font lacks, drawn with QPainter into a square box.

#include <QColor>
#include <QFont>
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
};

} // namespace orvanta
