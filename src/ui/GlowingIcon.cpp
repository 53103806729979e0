#include "ui/GlowingIcon.h"

#include "ui/Symbols.h"

#include <QPainter>
#include <QRadialGradient>

namespace orvanta {

namespace {

// Share of the radius that keeps the full strength before the fade starts.
constexpr double kGlowCore = 0.45;
constexpr double kShadowSpread = 1.35;

void paintGlow(QPainter &painter, const QPointF &centre, qreal radius, const QColor &color)
{
    QRadialGradient gradient(centre, radius);
    QColor clear = color;
    clear.setAlphaF(0);
    gradient.setColorAt(0, color);
    gradient.setColorAt(kGlowCore, color);
    gradient.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, radius, radius);
}

} // namespace

GlowingIcon::GlowingIcon(const Look &look, QWidget *parent) : QWidget(parent), m_look(look)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize GlowingIcon::sizeHint() const
{
    const int side = std::max(m_look.glowDiameter, m_look.symbolSize);
    return { side, side };
}

void GlowingIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    if (m_look.solid) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_look.glowColor);
        painter.drawEllipse(centre, m_look.glowDiameter / 2.0, m_look.glowDiameter / 2.0);
    } else {
        paintGlow(painter, centre, m_look.glowDiameter / 2.0, m_look.glowColor);
    }
    if (m_look.symbolShadow.alpha() > 0)
        paintGlow(painter, centre, m_look.symbolSize / 2.0 * kShadowSpread, m_look.symbolShadow);
    const qreal s = m_look.symbolSize;
    Symbols::paint(painter, QRectF(centre.x() - s / 2, centre.y() - s / 2, s, s), m_look.symbol, s, m_look.symbolColor,
        m_look.symbolWeight);
}

} // namespace orvanta
