#include "ui/RoundedPanel.h"

#include <QPainter>

namespace orvanta {

RoundedPanel::RoundedPanel(
    qreal cornerRadius, const QColor &fill, const QColor &stroke, qreal strokeWidth, QWidget *parent)
    : QWidget(parent), m_radius(cornerRadius), m_fill(fill), m_stroke(stroke), m_strokeWidth(strokeWidth)
{
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal half = m_strokeWidth / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(m_strokeWidth > 0 ? QPen(m_stroke, m_strokeWidth) : Qt::NoPen);
    painter.setBrush(m_fill);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

} // namespace orvanta
