#include "ui/VisualEffectView.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvanta {

VisualEffectView::VisualEffectView(QWidget *parent) : VisualEffectView(Material::underWindowBackground, parent)
{
}

VisualEffectView::VisualEffectView(Material material, QWidget *parent) : QWidget(parent), m_material(material)
{
    // Everything is painted here; the window system need not clear first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VisualEffectView::setMaterial(Material material)
{
    if (m_material == material)
        return;
    m_material = material;
    update();
    Q_EMIT materialChanged();
}

QColor VisualEffectView::topTint(Material)
{
    return QColor(44, 44, 48);
}

QColor VisualEffectView::bottomTint(Material)
{
    return QColor(33, 33, 36);
}

void VisualEffectView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient fall(0, 0, 0, height());
    fall.setColorAt(0, topTint(m_material));
    fall.setColorAt(1, bottomTint(m_material));
    p.fillRect(rect(), fall);
}

} // namespace orvanta
