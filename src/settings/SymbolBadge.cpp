#include "settings/SymbolBadge.h"

#include "ui/Palette.h"
#include "ui/Symbols.h"

#include <QPainter>

namespace orvanta {

SymbolBadge::SymbolBadge(const QString &symbolName, int diameter, int symbolSize, QFont::Weight weight,
    const QColor &color, double fillOpacity, QWidget *parent)
    : QWidget(parent), m_symbol(symbolName), m_symbolSize(symbolSize), m_weight(weight), m_color(color),
      m_fillOpacity(fillOpacity)
{
    setFixedSize(diameter, diameter);
}

void SymbolBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::withOpacity(m_color, m_fillOpacity));
    p.drawEllipse(QRectF(rect()));
    Symbols::paint(p, QRectF(rect()), m_symbol, m_symbolSize, m_color, m_weight);
}

} // namespace orvanta
