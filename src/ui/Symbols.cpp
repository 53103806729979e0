#include "ui/Symbols.h"

#include "ui/SymbolPainter.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

constexpr auto kIconFontResource = ":/ui/fonts/forkawesome-webfont.ttf";
// Outline width added per unit of extra weight, as a share of the pixel size.
constexpr qreal kWeightOutlineShare = 0.12;
// Device-pixel ratios an icon carries pixmaps for.
constexpr qreal kIconRatios[] = {1.0, 2.0};

// Symbol names and their glyphs in the icon font. Where the font has no exact match, the closest
// glyph that still tells the controls apart stands in.
const QHash<QString, char32_t> &fontGlyphs()
{
    static const QHash<QString, char32_t> table{
        {QStringLiteral("apple.logo"), 0xf179},
        {QStringLiteral("arrow.down.right.and.arrow.up.left"), 0xf066},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), 0xf065},
        {QStringLiteral("arrow.triangle.2.circlepath"), 0xf021},
        {QStringLiteral("arrow.up.right.square"), 0xf14c},
        {QStringLiteral("bolt.fill"), 0xf0e7},
        {QStringLiteral("briefcase.fill"), 0xf0b1},
        {QStringLiteral("chart.bar.fill"), 0xf080},
        {QStringLiteral("chart.bar.xaxis"), 0xf080},
        {QStringLiteral("checkmark.circle.fill"), 0xf058},
        {QStringLiteral("clock"), 0xf017},
        {QStringLiteral("clock.fill"), 0xf017},
        // Shortcuts on Linux: a keyboard says more than the other platform's Command sign.
        {QStringLiteral("command"), 0xf11c},
        {QStringLiteral("exclamationmark.circle.fill"), 0xf06a},
        {QStringLiteral("exclamationmark.triangle.fill"), 0xf071},
        {QStringLiteral("face.smiling.fill"), 0xf118},
        {QStringLiteral("g.circle.fill"), 0xf1a0},
        {QStringLiteral("gearshape.fill"), 0xf013},
        {QStringLiteral("gift.fill"), 0xf06b},
        {QStringLiteral("hand.point.up.left.fill"), 0xf0a6},
        {QStringLiteral("hand.tap.fill"), 0xf25a},
        {QStringLiteral("headphones"), 0xf025},
        {QStringLiteral("info.circle.fill"), 0xf05a},
        {QStringLiteral("key.fill"), 0xf084},
        {QStringLiteral("leaf.fill"), 0xf06c},
        {QStringLiteral("moon.fill"), 0xf328},
        {QStringLiteral("moon.stars.fill"), 0xf186},
        {QStringLiteral("paintbrush.fill"), 0xf1fc},
        {QStringLiteral("pause.circle.fill"), 0xf28b},
        {QStringLiteral("person.circle"), 0xf2be},
        {QStringLiteral("person.circle.fill"), 0xf2bd},
        {QStringLiteral("person.fill"), 0xf007},
        {QStringLiteral("play.circle.fill"), 0xf144},
        {QStringLiteral("play.fill"), 0xf04b},
        {QStringLiteral("plus.circle.fill"), 0xf055},
        {QStringLiteral("star.fill"), 0xf005},
        {QStringLiteral("stop.fill"), 0xf04d},
        {QStringLiteral("sun.max.fill"), 0xf329},
        {QStringLiteral("trash"), 0xf014},
    };
    return table;
}

void warnUnknownOnce(const QString &name)
{
    static QSet<QString> warned;
    if (!warned.contains(name)) {
        warned.insert(name);
        qWarning("Unknown symbol \"%s\"", qPrintable(name));
    }
}

QRectF glyphBox(const QRectF &rect, qreal pixelSize)
{
    return QRectF(rect.center().x() - pixelSize / 2, rect.center().y() - pixelSize / 2, pixelSize, pixelSize);
}

} // namespace

QString Symbols::iconFontFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kIconFontResource));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qWarning("The icon font could not be loaded from %s", kIconFontResource);
            return QString();
        }
        return families.first();
    }();
    return family;
}

bool Symbols::contains(const QString &name)
{
    return fontGlyphs().contains(name) || SymbolPainter::contains(name);
}

QStringList Symbols::names()
{
    QStringList all = fontGlyphs().keys() + SymbolPainter::names();
    std::sort(all.begin(), all.end());
    return all;
}

bool Symbols::isPainted(const QString &name)
{
    return SymbolPainter::contains(name);
}

char32_t Symbols::codePoint(const QString &name)
{
    return fontGlyphs().value(name, 0);
}

bool Symbols::paint(QPainter &painter, const QRectF &rect, const QString &name, qreal pixelSize, const QColor &color,
                    QFont::Weight weight)
{
    const QRectF box = glyphBox(rect, pixelSize);
    if (SymbolPainter::contains(name)) {
        SymbolPainter::paint(painter, box, name, color, weight);
        return true;
    }
    const char32_t cp = codePoint(name);
    if (cp == 0) {
        warnUnknownOnce(name);
        return false;
    }
    QFont font(iconFontFamily());
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    const QString text = QString::fromUcs4(&cp, 1);
    const QRectF bounds = QFontMetricsF(font).tightBoundingRect(text);
    painter.save();
    // Centre the ink, not the advance box: the font's glyphs sit unevenly in their cells. The few
    // glyphs wider than their square are shrunk to fit it.
    const qreal longest = std::max(bounds.width(), bounds.height());
    const qreal scale = longest > pixelSize ? pixelSize / longest : 1.0;
    painter.translate(box.center());
    painter.scale(scale, scale);
    // The icon font has one weight; heavier ones get an outline of the glyph's own colour.
    QPainterPath glyph;
    glyph.addText(-bounds.center(), font, text);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(glyph, color);
    const qreal extra = (SymbolPainter::weightFactor(weight) - 1.0) * pixelSize * kWeightOutlineShare;
    if (extra > 0) {
        QPen outline(color, extra);
        outline.setJoinStyle(Qt::RoundJoin);
        painter.strokePath(glyph, outline);
    }
    painter.restore();
    return true;
}

QPixmap Symbols::pixmap(const QString &name, int pixelSize, const QColor &color, qreal devicePixelRatio,
                        QFont::Weight weight)
{
    QImage image = SymbolPainter::clearSquare(pixelSize, devicePixelRatio);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        paint(p, QRectF(0, 0, pixelSize, pixelSize), name, pixelSize, color, weight);
    }
    return QPixmap::fromImage(image);
}

QIcon Symbols::icon(const QString &name, const QColor &color, int pixelSize)
{
    QIcon icon;
    for (const qreal ratio : kIconRatios)
        icon.addPixmap(pixmap(name, pixelSize, color, ratio));
    return icon;
}

} // namespace orvanta
