#include "onboarding/ChoiceTile.h"

#include "ui/Animator.h"

#include <QPainter>

namespace orvanta {

namespace {

const QString kShare = QStringLiteral("selected");

QColor mix(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t),
        float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// A clear colour fades from the other colour's hue rather than from black.
QColor fadeBase(const QColor &from, const QColor &to)
{
    if (from.alpha() > 0)
        return from;
    QColor base = to;
    base.setAlpha(0);
    return base;
}

} // namespace

ChoiceTile::ChoiceTile(qreal cornerRadius, const Look &normal, const Look &selected, QWidget *parent)
    : QAbstractButton(parent), m_radius(cornerRadius), m_normal(normal), m_selectedLook(selected)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Checked is how a screen reader hears which tile is chosen; only setSelected() changes it.
    setCheckable(true);
}

void ChoiceTile::nextCheckState()
{
    // A click asks the owner to choose; the owner's setSelected() answers.
}

void ChoiceTile::setSelected(bool selected, Clock *clock, Scheduler *scheduler)
{
    if (selected == m_selected && (!m_animator || !m_animator->isAnimating()))
        return;
    m_selected = selected;
    setChecked(selected);
    if (clock && scheduler) {
        if (!m_animator) {
            m_animator = new Animator(*clock, *scheduler, this);
            m_animator->setValue(kShare, selected ? 0.0 : 1.0);
            connect(m_animator, &Animator::frame, this, qOverload<>(&QWidget::update));
        }
        m_animator->animateTo(kShare, selected ? 1.0 : 0.0, Animation::easeInOut(kSelectionFade));
    } else if (m_animator) {
        m_animator->setValue(kShare, selected ? 1.0 : 0.0);
    }
    update();
}

void ChoiceTile::setNormalLook(const Look &look)
{
    m_normal = look;
    update();
}

void ChoiceTile::addContent(QWidget *child)
{
    child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

double ChoiceTile::selectedShare() const
{
    if (m_animator)
        return m_animator->value(kShare);
    return m_selected ? 1.0 : 0.0;
}

void ChoiceTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = selectedShare();
    const QColor fill
        = mix(fadeBase(m_normal.fill, m_selectedLook.fill), fadeBase(m_selectedLook.fill, m_normal.fill), t);
    const QColor stroke
        = mix(fadeBase(m_normal.stroke, m_selectedLook.stroke), fadeBase(m_selectedLook.stroke, m_normal.stroke), t);
    const qreal width = m_normal.strokeWidth + (m_selectedLook.strokeWidth - m_normal.strokeWidth) * t;
    const qreal half = width / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(width > 0 && stroke.alpha() > 0 ? QPen(stroke, width) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

} // namespace orvanta
