#pragma once

// The symbols the views name ("gearshape.fill", "waveform", ...), drawn at a pixel size in a colour.
// Most come from the icon font compiled into the resources; the few it lacks are painted here.
// A symbol fills a square of its pixel size, centred in the rect it is given.

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

namespace orvanta {

class Symbols
{
public:
    static bool contains(const QString &name);
    // Every known name, sorted.
    static QStringList names();
    // True for the symbols drawn with QPainter rather than taken from the icon font.
    static bool isPainted(const QString &name);

    // Draws nothing for an unknown name and returns false.
    static bool paint(QPainter &painter, const QRectF &rect, const QString &name, qreal pixelSize, const QColor &color,
                      QFont::Weight weight = QFont::Normal);
    static QPixmap pixmap(const QString &name, int pixelSize, const QColor &color, qreal devicePixelRatio = 1.0,
                          QFont::Weight weight = QFont::Normal);
    static QIcon icon(const QString &name, const QColor &color, int pixelSize = 16);

    // The icon font, loaded from the resources on first use (needs a QGuiApplication).
    static QString iconFontFamily();
    // The font's code point for a font-backed symbol, 0 for painted or unknown ones.
    static char32_t codePoint(const QString &name);
};

} // namespace orvanta
