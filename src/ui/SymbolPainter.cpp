#include "ui/SymbolPainter.h"

#include "ui/Symbols.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace orvanta {

namespace {

// Share of the box the drawing uses, so painted symbols match the icon font's glyph height.
constexpr qreal kInkShare = 0.88;
// Stroke width of outlined symbols at regular weight, as a share of the box.
constexpr qreal kStrokeShare = 0.085;
// Bar heights of the waveform, left to right, as shares of its height.
constexpr std::array<qreal, 7> kWaveBars{0.34, 0.62, 1.0, 0.72, 0.46, 0.84, 0.3};
// The 5-second skips: the arrow's circle and its opening.
constexpr qreal kSkipRadiusShare = 0.4;
constexpr qreal kSkipGapDegrees = 62;
constexpr qreal kSkipDigitShare = 0.5;
// Code point of the microphone in the icon font.
constexpr char32_t kMicrophone = 0xf130;

} // namespace

qreal SymbolPainter::weightFactor(QFont::Weight weight)
{
    if (weight >= QFont::Bold)
        return 1.45;
    if (weight >= QFont::DemiBold)
        return 1.3;
    if (weight >= QFont::Medium)
        return 1.15;
    if (weight <= QFont::Light)
        return 0.8;
    return 1.0;
}

namespace {

struct Canvas
{
    QPainter &p;
    qreal s; // side of the square
    qreal stroke; // stroke width for this weight
    QColor color;

    QPointF at(qreal x, qreal y) const { return {x * s, y * s}; }

    QPen pen(qreal width) const
    {
        QPen pen(color, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }

    void knockOut() { p.setCompositionMode(QPainter::CompositionMode_DestinationOut); }
    void normal() { p.setCompositionMode(QPainter::CompositionMode_SourceOver); }
};

void waveBars(Canvas &c, const QRectF &area)
{
    const int n = int(kWaveBars.size());
    // Bars and gaps share the width 3 : 2.
    const qreal unit = area.width() / (n * 3 + (n - 1) * 2);
    const qreal barWidth = unit * 3;
    c.p.setPen(c.pen(barWidth));
    for (int i = 0; i < n; ++i) {
        const qreal x = area.left() + i * unit * 5 + barWidth / 2;
        const qreal h = std::max(area.height() * kWaveBars[size_t(i)] - barWidth, 0.0);
        const qreal y = area.center().y();
        c.p.drawLine(QPointF(x, y - h / 2), QPointF(x, y + h / 2));
    }
}

void waveform(Canvas &c)
{
    waveBars(c, QRectF(c.at(0.04, 0.12), c.at(0.96, 0.88)));
}

void waveformCircleFill(Canvas &c)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.color);
    c.p.drawEllipse(QRectF(c.at(0.02, 0.02), c.at(0.98, 0.98)));
    c.knockOut();
    waveBars(c, QRectF(c.at(0.24, 0.28), c.at(0.76, 0.72)));
    c.normal();
}

void waveformAndMic(Canvas &c)
{
    waveBars(c, QRectF(c.at(0.0, 0.2), c.at(0.56, 0.8)));
    QFont font(Symbols::iconFontFamily());
    font.setPixelSize(std::max(1, int(std::lround(c.s * 0.62))));
    c.p.setFont(font);
    c.p.setPen(c.color);
    c.p.drawText(QRectF(c.at(0.58, 0.0), c.at(1.0, 1.0)), Qt::AlignCenter, QString::fromUcs4(&kMicrophone, 1));
}

// The circular arrow of the skips with the digit 5 inside; forward mirrors the arrow.
void skip(Canvas &c, bool forward)
{
    const qreal r = kSkipRadiusShare * c.s;
    const QPointF centre = c.at(0.5, 0.56);
    const QRectF circle(centre.x() - r, centre.y() - r, 2 * r, 2 * r);
    c.p.save();
    if (forward) {
        c.p.translate(c.s, 0);
        c.p.scale(-1, 1);
    }
    // From the top, clockwise, round to just short of the top again on the left.
    QPainterPath arc;
    arc.arcMoveTo(circle, 90);
    arc.arcTo(circle, 90, -(360 - kSkipGapDegrees));
    c.p.setPen(c.pen(c.stroke));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawPath(arc);
    const QPointF tip(centre.x() - 0.15 * c.s, centre.y() - r);
    const qreal half = 0.13 * c.s;
    QPainterPath head;
    head.moveTo(tip);
    head.lineTo(centre.x() + 0.02 * c.s, centre.y() - r - half);
    head.lineTo(centre.x() + 0.02 * c.s, centre.y() - r + half);
    head.closeSubpath();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.color);
    c.p.drawPath(head);
    c.p.restore();

    QFont digit = c.p.font();
    digit.setPixelSize(std::max(1, int(std::lround(c.s * kSkipDigitShare))));
    digit.setWeight(QFont::Bold);
    c.p.setFont(digit);
    c.p.setPen(c.color);
    c.p.drawText(circle.adjusted(0, r * 0.1, 0, 0), Qt::AlignCenter, QStringLiteral("5"));
}

void arrowUpRight(Canvas &c)
{
    c.p.setPen(c.pen(c.stroke));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawLine(c.at(0.18, 0.82), c.at(0.8, 0.2));
    QPainterPath head;
    head.moveTo(c.at(0.32, 0.2));
    head.lineTo(c.at(0.8, 0.2));
    head.lineTo(c.at(0.8, 0.68));
    c.p.drawPath(head);
}

void sidebarLeft(Canvas &c)
{
    const qreal w = c.stroke * 0.9;
    const QRectF frame(c.at(0.04, 0.14), c.at(0.96, 0.86));
    c.p.setPen(c.pen(w));
    c.p.setBrush(Qt::NoBrush);
    c.p.drawRoundedRect(frame, 0.14 * c.s, 0.14 * c.s);
    const qreal divider = frame.left() + frame.width() * 0.36;
    c.p.drawLine(QPointF(divider, frame.top()), QPointF(divider, frame.bottom()));
    c.p.setPen(c.pen(w * 0.8));
    for (int i = 0; i < 3; ++i) {
        const qreal y = frame.top() + frame.height() * (0.28 + 0.18 * i);
        c.p.drawLine(QPointF(frame.left() + 0.08 * c.s, y), QPointF(divider - 0.08 * c.s, y));
    }
}

void sparkle(Canvas &c, QPointF centre, qreal radius)
{
    // A four-pointed star with sides that curve in towards the centre.
    const qreal pinch = radius * 0.16;
    QPainterPath star;
    star.moveTo(centre.x(), centre.y() - radius);
    star.quadTo(centre.x() + pinch, centre.y() - pinch, centre.x() + radius, centre.y());
    star.quadTo(centre.x() + pinch, centre.y() + pinch, centre.x(), centre.y() + radius);
    star.quadTo(centre.x() - pinch, centre.y() + pinch, centre.x() - radius, centre.y());
    star.quadTo(centre.x() - pinch, centre.y() - pinch, centre.x(), centre.y() - radius);
    c.p.drawPath(star);
}

void sparkles(Canvas &c)
{
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.color);
    sparkle(c, c.at(0.4, 0.6), 0.38 * c.s);
    sparkle(c, c.at(0.78, 0.22), 0.18 * c.s);
    sparkle(c, c.at(0.8, 0.8), 0.12 * c.s);
}

// One theatre mask in a unit square: a rounded shield with eyes and a mouth cut out.
QPainterPath maskShape()
{
    QPainterPath face;
    face.moveTo(0.0, 0.05);
    face.quadTo(0.5, -0.08, 1.0, 0.05);
    face.lineTo(1.0, 0.45);
    face.cubicTo(1.0, 0.85, 0.75, 1.0, 0.5, 1.0);
    face.cubicTo(0.25, 1.0, 0.0, 0.85, 0.0, 0.45);
    face.closeSubpath();
    return face;
}

void drawMask(Canvas &c, QPointF origin, qreal size, qreal angle, bool smiling)
{
    QTransform t;
    t.translate(origin.x(), origin.y());
    t.rotate(angle);
    t.scale(size, size);
    const QPainterPath face = t.map(maskShape());
    // Clear a margin round the front mask so the two read apart.
    c.knockOut();
    c.p.setPen(QPen(Qt::black, c.stroke * 0.9));
    c.p.setBrush(Qt::black);
    c.p.drawPath(face);
    c.normal();
    c.p.setPen(Qt::NoPen);
    c.p.setBrush(c.color);
    c.p.drawPath(face);

    c.knockOut();
    c.p.setBrush(Qt::black);
    c.p.drawEllipse(t.map(QPointF(0.28, 0.36)), size * 0.11, size * 0.07);
    c.p.drawEllipse(t.map(QPointF(0.72, 0.36)), size * 0.11, size * 0.07);
    QPainterPath mouth;
    if (smiling) {
        mouth.moveTo(0.26, 0.6);
        mouth.quadTo(0.5, 0.95, 0.74, 0.6);
        mouth.quadTo(0.5, 0.75, 0.26, 0.6);
    } else {
        mouth.moveTo(0.28, 0.8);
        mouth.quadTo(0.5, 0.52, 0.72, 0.8);
        mouth.quadTo(0.5, 0.68, 0.28, 0.8);
    }
    c.p.drawPath(t.map(mouth));
    c.normal();
}

void theaterMasks(Canvas &c)
{
    drawMask(c, c.at(0.4, 0.0), 0.58 * c.s, 12, false);
    drawMask(c, c.at(0.02, 0.3), 0.58 * c.s, -10, true);
}

using Painter = std::function<void(Canvas &)>;

const std::map<QString, Painter> &painters()
{
    static const std::map<QString, Painter> table{
        {QStringLiteral("waveform"), waveform},
        {QStringLiteral("waveform.circle.fill"), waveformCircleFill},
        {QStringLiteral("waveform.and.mic"), waveformAndMic},
        {QStringLiteral("gobackward.5"), [](Canvas &c) { skip(c, false); }},
        {QStringLiteral("goforward.5"), [](Canvas &c) { skip(c, true); }},
        {QStringLiteral("arrow.up.right"), arrowUpRight},
        {QStringLiteral("sidebar.left"), sidebarLeft},
        {QStringLiteral("sparkles"), sparkles},
        {QStringLiteral("theatermasks.fill"), theaterMasks},
    };
    return table;
}

} // namespace

bool SymbolPainter::contains(const QString &name)
{
    return painters().count(name) > 0;
}

QStringList SymbolPainter::names()
{
    QStringList all;
    for (const auto &[name, fn] : painters())
        all.append(name);
    return all;
}

QImage SymbolPainter::clearSquare(qreal side, qreal devicePixelRatio)
{
    const int pixels = std::max(1, int(std::ceil(side * devicePixelRatio)));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

void SymbolPainter::paint(QPainter &painter, const QRectF &box, const QString &name, const QColor &color,
                          QFont::Weight weight)
{
    const auto it = painters().find(name);
    if (it == painters().end() || box.isEmpty())
        return;
    // Knock-outs clear only the symbol's own pixels, so it is drawn on a layer of its own.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const qreal side = box.width() * kInkShare;
    QImage layer = clearSquare(side, ratio);
    {
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(painter.font());
        Canvas canvas{p, side, side * kStrokeShare * weightFactor(weight), color};
        it->second(canvas);
    }
    const QPointF topLeft(box.center().x() - side / 2, box.center().y() - side / 2);
    painter.drawImage(topLeft, layer);
}

} // namespace orvanta
