#include "ui/ScaleFadeEffect.h"

#include <QPainter>

#include <algorithm>

namespace orvanta {

ScaleFadeEffect::ScaleFadeEffect(QObject *parent) : QGraphicsEffect(parent)
{
}

void ScaleFadeEffect::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    update();
}

void ScaleFadeEffect::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void ScaleFadeEffect::draw(QPainter *painter)
{
    if (m_opacity <= 0.0)
        return;
    if (m_opacity >= 1.0 && m_scale == 1.0) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    if (pixmap.isNull())
        return;
    const QRectF bounds(offset, pixmap.deviceIndependentSize());
    painter->save();
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->translate(bounds.center());
    painter->scale(m_scale, m_scale);
    painter->translate(-bounds.center());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace orvanta
