#include "ui/PillButton.h"

#include "ui/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace orvanta {

PillButton::PillButton(QWidget *parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
}

PillButton::PillButton(const QString &text, const PillLook &look, QWidget *parent) : PillButton(parent)
{
    setText(text);
    setLook(look);
}

void PillButton::setLook(const PillLook &look)
{
    m_look = look;
    updateGeometry();
    update();
}

QSizeF PillButton::pillSize(const PillLook &look, const QString &text)
{
    const QFontMetricsF fm(look.font);
    qreal width = text.isEmpty() ? 0 : fm.horizontalAdvance(text);
    qreal height = text.isEmpty() ? 0 : fm.height();
    if (!look.symbol.isEmpty()) {
        width += look.symbolPixelSize + (text.isEmpty() ? 0 : look.spacing);
        height = std::max<qreal>(height, look.symbolPixelSize);
    }
    return {width + look.padding.left() + look.padding.right(), height + look.padding.top() + look.padding.bottom()};
}

void PillButton::paintPill(QPainter &painter, const QRectF &rect, const PillLook &look, const QString &text)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal inset = look.borderWidth / 2;
    const QRectF shape = rect.adjusted(inset, inset, -inset, -inset);
    const qreal radius = look.cornerRadius < 0 ? shape.height() / 2 : look.cornerRadius;
    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    painter.fillPath(path, look.fill);
    if (look.borderWidth > 0 && look.border.alpha() > 0)
        painter.strokePath(path, QPen(look.border, look.borderWidth));

    // The content keeps its natural size, centred in whatever room the pill was given.
    const QSizeF natural = pillSize(look, text);
    const qreal contentWidth = natural.width() - look.padding.left() - look.padding.right();
    qreal x = rect.center().x() - contentWidth / 2;
    const qreal midY = rect.center().y();
    if (!look.symbol.isEmpty()) {
        const QRectF symbolRect(x, midY - look.symbolPixelSize / 2.0, look.symbolPixelSize, look.symbolPixelSize);
        Symbols::paint(painter, symbolRect, look.symbol, look.symbolPixelSize, look.foreground, look.symbolWeight);
        x += look.symbolPixelSize + look.spacing;
    }
    if (!text.isEmpty()) {
        const QFontMetricsF fm(look.font);
        painter.setFont(look.font);
        painter.setPen(look.foreground);
        painter.drawText(QPointF(x, midY - fm.height() / 2 + fm.ascent()), text);
    }
    painter.restore();
}

QSize PillButton::sizeHint() const
{
    const QSizeF s = pillSize(m_look, text());
    return {int(std::ceil(s.width())), int(std::ceil(s.height()))};
}

QSize PillButton::minimumSizeHint() const
{
    return sizeHint();
}

void PillButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintPill(p, rect(), m_look, text());
}

} // namespace orvanta
