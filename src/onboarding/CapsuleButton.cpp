#include "onboarding/CapsuleButton.h"

#include "platform/clock/Clock.h"

#include <QPainter>

#include <cmath>

namespace orvanta {

namespace {

constexpr int kSpinnerSize = 13;
constexpr int kSpinnerSpacing = 8;
constexpr int kSpinnerStep = 30;
constexpr int kSpinnerArc = 270;
constexpr int kGlowLayers = 6;
constexpr double kGlowStrength = 0.4;
constexpr double kDisabledOpacity = 0.5;
constexpr int kSpinnerRoom = kSpinnerSize + kSpinnerSpacing;

} // namespace

CapsuleButton::CapsuleButton(const QString &text, const QFont &font, const QMargins &padding, QWidget *parent)
    : PillButton(parent), m_font(font), m_padding(padding)
{
    setText(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    applyLook();
}

CapsuleButton::~CapsuleButton() = default;

void CapsuleButton::applyLook()
{
    PillLook pill;
    pill.fill = m_look.fill;
    pill.foreground = m_look.text;
    pill.border = m_look.border;
    pill.borderWidth = m_look.borderWidth;
    pill.cornerRadius = m_look.cornerRadius;
    pill.padding = m_padding;
    pill.font = m_font;
    if (!m_symbol.isEmpty()) {
        pill.symbol = m_symbol;
        pill.symbolPixelSize = m_symbolSize;
        pill.symbolWeight = m_symbolWeight;
        pill.spacing = m_symbolSpacing;
    }
    PillButton::setLook(pill);
}

void CapsuleButton::setLook(const Look &look)
{
    m_look = look;
    applyLook();
}

void CapsuleButton::setLabelFont(const QFont &font)
{
    m_font = font;
    applyLook();
}

void CapsuleButton::setSymbol(const QString &name, int pixelSize, QFont::Weight weight, int spacing)
{
    m_symbol = name;
    m_symbolSize = pixelSize;
    m_symbolWeight = weight;
    m_symbolSpacing = spacing;
    applyLook();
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
    applyLook();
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

QSize CapsuleButton::sizeHint() const
{
    QSizeF pill = pillSize(look(), text());
    if (isSpinning())
        pill.rwidth() += kSpinnerRoom;
    const QSize least
        = m_minimumContent + QSize(m_padding.left() + m_padding.right(), m_padding.top() + m_padding.bottom());
    const int margin = glowMargin();
    return QSize(int(std::ceil(pill.width())), int(std::ceil(pill.height()))).expandedTo(least)
        + QSize(2 * margin, 2 * margin);
}

void CapsuleButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_dimsWhenDisabled && !isEnabled())
        painter.setOpacity(kDisabledOpacity);
    const int margin = glowMargin();
    const QRectF shape = QRectF(rect()).adjusted(margin, margin, -margin, -margin);

    if (m_look.glow.alpha() > 0 && margin > 0) {
        // Rings of falling strength stand in for a blurred shadow.
        const qreal radius = m_look.cornerRadius < 0 ? shape.height() / 2 : m_look.cornerRadius;
        painter.setPen(Qt::NoPen);
        for (int i = kGlowLayers; i >= 1; --i) {
            const qreal grow = margin * i / qreal(kGlowLayers);
            QColor ring = m_look.glow;
            ring.setAlphaF(float(m_look.glow.alphaF() * (1.0 - i / qreal(kGlowLayers + 1)) * kGlowStrength));
            painter.setBrush(ring);
            painter.drawRoundedRect(shape.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
        }
    }

    if (!isSpinning()) {
        paintPill(painter, shape, look(), text());
        return;
    }
    // The spinner goes before the label, the two centred together on the shape.
    PillLook shapeOnly = look();
    paintPill(painter, shape, shapeOnly, QString());
    PillLook label = shapeOnly;
    label.fill = Qt::transparent;
    label.borderWidth = 0;
    paintPill(painter, shape.translated(kSpinnerRoom / 2.0, 0), label, text());
    const QSizeF natural = pillSize(label, text());
    const qreal labelWidth = natural.width() - m_padding.left() - m_padding.right();
    const qreal x = shape.center().x() + kSpinnerRoom / 2.0 - labelWidth / 2 - kSpinnerRoom;
    const QRectF box(x, shape.center().y() - kSpinnerSize / 2.0, kSpinnerSize, kSpinnerSize);
    painter.setPen(QPen(m_look.text, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawArc(box.adjusted(1, 1, -1, -1), -m_spinAngle * 16, kSpinnerArc * 16);
}

} // namespace orvanta
