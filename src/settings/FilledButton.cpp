#include "settings/FilledButton.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace orvanta {

FilledButton::FilledButton(QWidget *parent) : QAbstractButton(parent), m_content(new QHBoxLayout(this))
{
    m_content->setContentsMargins(0, 0, 0, 0);
    m_content->setSpacing(6);
    m_content->setAlignment(Qt::AlignCenter);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilledButton::addContent(QWidget *widget)
{
    m_content->addWidget(widget);
}

void FilledButton::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

void FilledButton::setBorder(const QColor &border)
{
    m_border = border;
    update();
}

void FilledButton::setCornerRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void FilledButton::setPadding(int horizontal, int vertical)
{
    m_content->setContentsMargins(horizontal, vertical, horizontal, vertical);
}

QSize FilledButton::sizeHint() const
{
    return m_content->sizeHint();
}

QSize FilledButton::minimumSizeHint() const
{
    return m_content->minimumSize();
}

void FilledButton::paintEvent(QPaintEvent *)
{
    if (m_fill.alpha() == 0 && m_border.alpha() == 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(m_border.alpha() == 0 ? QPen(Qt::NoPen) : QPen(m_border, 1));
    p.setBrush(m_fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

void FilledButton::childEvent(QChildEvent *event)
{
    // Whatever makes up the label must not swallow the clicks meant for the button.
    if (event->added() && event->child()->isWidgetType())
        static_cast<QWidget *>(event->child())->setAttribute(Qt::WA_TransparentForMouseEvents);
    QAbstractButton::childEvent(event);
}

} // namespace orvanta
