#include "onboarding/GradientBar.h"

#include <QLinearGradient>
#include <QPainter>

namespace orvanta {

GradientBar::GradientBar(const QList<QColor> &colors, int height, qreal cornerRadius, QWidget *parent)
    : QWidget(parent), m_colors(colors), m_height(height), m_radius(cornerRadius)
{
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GradientBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    const qsizetype n = m_colors.size();
    for (qsizetype i = 0; i < n; ++i)
        gradient.setColorAt(n > 1 ? double(i) / double(n - 1) : 0.0, m_colors[i]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}

} // namespace orvanta
