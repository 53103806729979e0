#include "widget/FloatingWidgetAccessible.h"

#include "widget/FloatingWidgetView.h"
#include "widget/ProgressScrubber.h"

#include <QAccessibleEvent>

namespace orvanta {

namespace {

QAccessibleInterface *createInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String(FloatingWidgetView::staticMetaObject.className()))
        if (auto *view = qobject_cast<FloatingWidgetView *>(object))
            return new FloatingWidgetAccessible(view);
    return nullptr;
}

void post(QAccessibleInterface *iface, QAccessible::Event type)
{
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

void FloatingWidgetAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(createInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

FloatingWidgetAccessible::FloatingWidgetAccessible(FloatingWidgetView *view)
    : QAccessibleWidget(view, QAccessible::Window)
{
    for (int i = 0; i < FloatingWidgetItemAccessible::kSlotCount; ++i) {
        m_parts[std::size_t(i)] = new FloatingWidgetItemAccessible(*this, Slot(i));
        m_ids[std::size_t(i)] = QAccessible::registerAccessibleInterface(m_parts[std::size_t(i)]);
    }
    for (int i = 0; i < FloatingWidgetItemAccessible::kSlotCount; ++i)
        if (const auto shown = item(Slot(i)))
            m_heard[std::size_t(i)]
                = Heard { shown->name, shown->description, shown->valueText, shown->value, shown->maximum };
    m_connections.push_back(
        QObject::connect(view, &FloatingWidgetView::accessibleItemsChanged, view, [this] { announceChanges(); }));
    // The slider's thumb follows a drag between the engine's own changes.
    m_connections.push_back(
        QObject::connect(&view->scrubber(), &ProgressScrubber::changed, view, [this] { announceChanges(); }));
}

FloatingWidgetAccessible::~FloatingWidgetAccessible()
{
    for (const QMetaObject::Connection &c : m_connections)
        QObject::disconnect(c);
    // At the program's end Qt's cache deletes every interface in any order: a part it deleted first is
    // no longer registered and is not touched.
    for (int i = 0; i < FloatingWidgetItemAccessible::kSlotCount; ++i) {
        const QAccessible::Id id = m_ids[std::size_t(i)];
        if (!QAccessible::accessibleInterface(id))
            continue;
        m_parts[std::size_t(i)]->detach();
        QAccessible::deleteAccessibleInterface(id);
    }
}

FloatingWidgetView *FloatingWidgetAccessible::view() const
{
    return static_cast<FloatingWidgetView *>(widget());
}

std::optional<FloatingWidgetView::AccessibleItem> FloatingWidgetAccessible::item(Slot slot) const
{
    FloatingWidgetView *v = view();
    if (!v)
        return std::nullopt;
    for (FloatingWidgetView::AccessibleItem &shown : v->accessibleItems())
        if (FloatingWidgetItemAccessible::slotOf(shown) == slot)
            return std::move(shown);
    return std::nullopt;
}

int FloatingWidgetAccessible::childCount() const
{
    // Every part but the banner's action, which is the banner's own child.
    return int(Slot::bannerAction);
}

QAccessibleInterface *FloatingWidgetAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_parts[std::size_t(index)];
}

int FloatingWidgetAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    for (int i = 0; i < childCount(); ++i)
        if (m_parts[std::size_t(i)] == child)
            return i;
    return -1;
}

QAccessibleInterface *FloatingWidgetAccessible::childAt(int x, int y) const
{
    const QPoint at(x, y);
    if (part(Slot::bannerAction)->rect().contains(at))
        return part(Slot::bannerAction);
    for (int i = 0; i < childCount(); ++i)
        if (m_parts[std::size_t(i)]->rect().contains(at))
            return m_parts[std::size_t(i)];
    return nullptr;
}

void FloatingWidgetAccessible::announceChanges()
{
    std::array<std::optional<Heard>, FloatingWidgetItemAccessible::kSlotCount> now;
    if (FloatingWidgetView *v = view())
        for (const FloatingWidgetView::AccessibleItem &shown : v->accessibleItems())
            now[std::size_t(FloatingWidgetItemAccessible::slotOf(shown))]
                = Heard { shown.name, shown.description, shown.valueText, shown.value, shown.maximum };

    for (int i = 0; i < FloatingWidgetItemAccessible::kSlotCount; ++i) {
        std::optional<Heard> &before = m_heard[std::size_t(i)];
        const std::optional<Heard> &after = now[std::size_t(i)];
        FloatingWidgetItemAccessible *iface = m_parts[std::size_t(i)];
        if (before.has_value() != after.has_value()) {
            post(iface, after ? QAccessible::ObjectShow : QAccessible::ObjectHide);
            // An error that appears is said at once, wherever the reader is.
            if (after && Slot(i) == Slot::banner)
                post(iface, QAccessible::Alert);
        } else if (after) {
            if (after->name != before->name)
                post(iface, QAccessible::NameChanged);
            if (after->description != before->description)
                post(iface, QAccessible::DescriptionChanged);
            if (after->value != before->value || after->maximum != before->maximum
                || after->valueText != before->valueText) {
                QAccessibleValueChangeEvent event(iface, after->value);
                QAccessible::updateAccessibility(&event);
            }
        }
        before = after;
    }
}

} // namespace orvanta
