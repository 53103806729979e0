#include "ui/FlowLayout.h"

#include <QWidget>

#include <algorithm>

namespace orvanta {

FlowLayout::Arrangement FlowLayout::arrange(std::optional<int> maxWidth, const QList<QSize> &sizes, int spacing)
{
    Arrangement result;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int totalWidth = 0;
    for (const QSize &size : sizes) {
        if (x > 0 && maxWidth && x + size.width() > *maxWidth) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        result.positions.append(QPoint(x, y));
        rowHeight = std::max(rowHeight, size.height());
        x += size.width() + spacing;
        totalWidth = std::max(totalWidth, x - spacing);
    }
    result.size = QSize(totalWidth, y + rowHeight);
    return result;
}

FlowLayout::FlowLayout(int spacing, QWidget *parent) : QLayout(parent), m_flowSpacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    return arrange(width - m.left() - m.right(), childSizes(), m_flowSpacing).size.height() + m.top() + m.bottom();
}

QSize FlowLayout::minimumSize() const
{
    // Narrow enough for the widest child alone; the height follows from heightForWidth.
    QSize widest;
    for (const QSize &size : childSizes())
        widest = widest.expandedTo(size);
    const QMargins m = contentsMargins();
    return QSize(widest.width() + m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    const QMargins m = contentsMargins();
    return arrange(std::nullopt, childSizes(), m_flowSpacing).size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    const QRect area = rect.marginsRemoved(contentsMargins());
    const QList<QSize> sizes = childSizes();
    const Arrangement arrangement = arrange(area.width(), sizes, m_flowSpacing);
    for (int i = 0; i < m_items.size(); ++i)
        m_items.at(i)->setGeometry(QRect(area.topLeft() + arrangement.positions.at(i), sizes.at(i)));
}

QList<QSize> FlowLayout::childSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    for (const QLayoutItem *item : m_items)
        sizes.append(item->isEmpty() ? QSize(0, 0) : item->sizeHint());
    return sizes;
}

} // namespace orvanta
