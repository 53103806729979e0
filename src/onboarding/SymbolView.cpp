#include "onboarding/SymbolView.h"

#include "ui/Animator.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace orvanta {

namespace {
const QString kScale = QStringLiteral("scale");
}

SymbolView::SymbolView(const QString &symbol, int pixelSize, const QColor &color, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_size(pixelSize), m_color(color)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

SymbolView::~SymbolView() = default;

void SymbolView::setSymbol(const QString &symbol, const QColor &color, QFont::Weight weight)
{
    m_symbol = symbol;
    m_color = color;
    m_weight = weight;
    update();
}

void SymbolView::bounce(Clock &clock, Scheduler &scheduler)
{
    if (!m_animator) {
        m_animator = new Animator(clock, scheduler, this);
        connect(m_animator, &Animator::frame, this, qOverload<>(&QWidget::update));
    }
    m_animator->setValue(kScale, kBounceScale);
    m_animator->animateTo(kScale, 1.0, Animation::spring(kBounceResponse, kBounceDamping));
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = m_animator ? m_animator->value(kScale) : 1.0;
    const qreal side = m_size * scale;
    const QPointF centre = QRectF(rect()).center();
    Symbols::paint(
        painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side), m_symbol, side, m_color, m_weight);
}

} // namespace orvanta
