#include "onboarding/CapsuleButton.h"

#include "platform/clock/Clock.h"
#include "ui/Symbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace orvanta {

namespace {

constexpr int kSpinnerSize = 13;
constexpr int kSpinnerSpacing = 8;
constexpr int kSpinnerStep = 30;
constexpr int kGlowLayers = 6;
constexpr double kDisabledOpacity = 0.5;

} // namespace

CapsuleButton::CapsuleButton(const QString &text, const QFont &font, const QMargins &padding, QWidget *parent)
    : QAbstractButton(parent), m_font(font), m_padding(padding)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CapsuleButton::~CapsuleButton() = default;

void CapsuleButton::setLook(const Look &look)
{
    m_look = look;
    update();
}

void CapsuleButton::setLabelFont(const QFont &font)
{
    m_font = font;
    updateGeometry();
    update();
}

void CapsuleButton::setSymbol(const QString &name, int pixelSize, QFont::Weight weight, int spacing)
{
    m_symbol = name;
    m_symbolSize = pixelSize;
    m_symbolWeight = weight;
    m_symbolSpacing = spacing;
    updateGeometry();
}

void CapsuleButton::setSpinning(bool spinning, Scheduler &scheduler)
{
    if (spinning == isSpinning())
        return;
    if (spinning) {
        m_spinTimer = scheduler.createTimer();
        m_spinTimer->start(kSpinnerFrame, true, [this] {
            m_spinAngle = (m_spinAngle + kSpinnerStep) % 360;
            update();
        });
    } else {
        m_spinTimer.reset();
    }
    updateGeometry();
    update();
}

void CapsuleButton::setFillsWidth(bool fills)
{
    setSizePolicy(fills ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleButton::setGlowRoom(bool room)
{
    m_glowRoom = room;
    updateGeometry();
}

void CapsuleButton::setMinimumContentSize(const QSize &size)
{
    m_minimumContent = size;
    updateGeometry();
}

void CapsuleButton::setDimsWhenDisabled(bool dims)
{
    m_dimsWhenDisabled = dims;
    update();
}

QSize CapsuleButton::contentSize() const
{
    return naturalContentSize().expandedTo(m_minimumContent);
}

QSize CapsuleButton::naturalContentSize() const
{
    const QFontMetrics metrics(m_font);
    int width = text().isEmpty() ? 0 : metrics.horizontalAdvance(text());
    int height = metrics.height();
    if (!m_symbol.isEmpty()) {
        width += m_symbolSize + (text().isEmpty() ? 0 : m_symbolSpacing);
        height = std::max(height, m_symbolSize);
    }
    if (isSpinning()) {
        width += kSpinnerSize + kSpinnerSpacing;
        height = std::max(height, kSpinnerSize);
    }
    return { width, height };
}

QSize CapsuleButton::sizeHint() const
{
    const QSize content = contentSize();
    const int margin = glowMargin();
    return { content.width() + m_padding.left() + m_padding.right() + 2 * margin,
             content.height() + m_padding.top() + m_padding.bottom() + 2 * margin };
}

void CapsuleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimsWhenDisabled && !isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const int margin = glowMargin();
    const QRectF shape = QRectF(rect()).adjusted(margin, margin, -margin, -margin);
    const qreal radius = m_look.cornerRadius < 0 ? shape.height() / 2 : m_look.cornerRadius;

    if (m_look.glow.alpha() > 0 && margin > 0) {
        // Rings of falling strength stand in for a blurred shadow.
        for (int i = kGlowLayers; i >= 1; --i) {
            const qreal grow = margin * i / qreal(kGlowLayers);
            QColor ring = m_look.glow;
            ring.setAlphaF(m_look.glow.alphaF() * (1.0 - i / qreal(kGlowLayers + 1)) / 2.5);
            painter.setPen(Qt::NoPen);
            painter.setBrush(ring);
            painter.drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        }
    }

    QPainterPath path;
    path.addRoundedRect(shape, radius, radius);
    painter.fillPath(path, m_look.fill);
    if (m_look.borderWidth > 0 && m_look.border.alpha() > 0) {
        const qreal half = m_look.borderWidth / 2;
        painter.setPen(QPen(m_look.border, m_look.borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(shape.adjusted(half, half, -half, -half), radius - half, radius - half);
    }

    const QSize content = naturalContentSize();
    const QRectF inner = shape.adjusted(m_padding.left(), m_padding.top(), -m_padding.right(), -m_padding.bottom());
    qreal x = inner.center().x() - content.width() / 2.0;
    const qreal midY = inner.center().y();
    if (isSpinning()) {
        const QRectF box(x, midY - kSpinnerSize / 2.0, kSpinnerSize, kSpinnerSize);
        painter.setPen(QPen(m_look.text, 2, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(box.adjusted(1, 1, -1, -1), -m_spinAngle * 16, 270 * 16);
        x += kSpinnerSize + kSpinnerSpacing;
    }
    if (!m_symbol.isEmpty()) {
        Symbols::paint(painter, QRectF(x, midY - m_symbolSize / 2.0, m_symbolSize, m_symbolSize), m_symbol,
                       m_symbolSize, m_look.text, m_symbolWeight);
        x += m_symbolSize + m_symbolSpacing;
    }
    if (!text().isEmpty()) {
        painter.setFont(m_font);
        painter.setPen(m_look.text);
        painter.drawText(QRectF(x, inner.top(), inner.right() - x + 1, inner.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, text());
    }
}

} // namespace orvanta
