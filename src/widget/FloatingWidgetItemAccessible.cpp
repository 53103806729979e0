#include "widget/FloatingWidgetItemAccessible.h"

#include "widget/FloatingWidgetAccessible.h"

#include <QWidget>

#include <cmath>

namespace orvanta {

FloatingWidgetItemAccessible::Slot FloatingWidgetItemAccessible::slotOf(const FloatingWidgetView::AccessibleItem &item)
{
    using Kind = FloatingWidgetView::AccessibleItem::Kind;
    switch (item.kind) {
    case Kind::control:
        return Slot(int(item.control));
    case Kind::slider:
        return Slot::slider;
    case Kind::banner:
        return Slot::banner;
    case Kind::bannerAction:
        return Slot::bannerAction;
    }
    return Slot::banner;
}

FloatingWidgetItemAccessible::FloatingWidgetItemAccessible(FloatingWidgetAccessible &owner, Slot slot)
    : m_owner(&owner), m_slot(slot)
{
}

std::optional<FloatingWidgetView::AccessibleItem> FloatingWidgetItemAccessible::item() const
{
    if (!isValid())
        return std::nullopt;
    return m_owner->item(m_slot);
}

bool FloatingWidgetItemAccessible::isValid() const
{
    return m_owner && m_owner->view();
}

bool FloatingWidgetItemAccessible::isButton() const
{
    return m_slot != Slot::slider && m_slot != Slot::banner;
}

QWindow *FloatingWidgetItemAccessible::window() const
{
    return isValid() ? m_owner->view()->window()->windowHandle() : nullptr;
}

QAccessibleInterface *FloatingWidgetItemAccessible::parent() const
{
    if (!isValid())
        return nullptr;
    if (m_slot == Slot::bannerAction)
        return m_owner->part(Slot::banner);
    return m_owner;
}

QAccessibleInterface *FloatingWidgetItemAccessible::child(int index) const
{
    if (isValid() && m_slot == Slot::banner && index == 0)
        return m_owner->part(Slot::bannerAction);
    return nullptr;
}

int FloatingWidgetItemAccessible::childCount() const
{
    return isValid() && m_slot == Slot::banner ? 1 : 0;
}

int FloatingWidgetItemAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    return child && child == this->child(0) ? 0 : -1;
}

QAccessibleInterface *FloatingWidgetItemAccessible::childAt(int x, int y) const
{
    QAccessibleInterface *action = child(0);
    return action && action->rect().contains(x, y) ? action : nullptr;
}

QString FloatingWidgetItemAccessible::text(QAccessible::Text t) const
{
    const auto shown = item();
    if (!shown)
        return {};
    switch (t) {
    case QAccessible::Name:
        return shown->name;
    case QAccessible::Description:
        return shown->description;
    case QAccessible::Value:
        return shown->valueText;
    default:
        return {};
    }
}

QRect FloatingWidgetItemAccessible::rect() const
{
    const auto shown = item();
    if (!shown)
        return {};
    const QRect local = shown->rect.toAlignedRect();
    return { m_owner->view()->mapToGlobal(local.topLeft()), local.size() };
}

QAccessible::Role FloatingWidgetItemAccessible::role() const
{
    switch (m_slot) {
    case Slot::slider:
        return QAccessible::Slider;
    case Slot::banner:
        return QAccessible::AlertMessage;
    default:
        return QAccessible::Button;
    }
}

QAccessible::State FloatingWidgetItemAccessible::state() const
{
    QAccessible::State s;
    if (!item()) {
        s.invisible = true;
        s.offscreen = true;
    }
    return s;
}

void *FloatingWidgetItemAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ActionInterface && isButton())
        return static_cast<QAccessibleActionInterface *>(this);
    if (type == QAccessible::ValueInterface && m_slot == Slot::slider)
        return static_cast<QAccessibleValueInterface *>(this);
    return nullptr;
}

QStringList FloatingWidgetItemAccessible::actionNames() const
{
    if (!isButton() || !item())
        return {};
    return { pressAction() };
}

void FloatingWidgetItemAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction())
        return;
    if (const auto shown = item(); shown && shown->activate)
        shown->activate();
}

QVariant FloatingWidgetItemAccessible::currentValue() const
{
    const auto shown = item();
    return shown ? QVariant(shown->value) : QVariant();
}

void FloatingWidgetItemAccessible::setCurrentValue(const QVariant &value)
{
    bool ok = false;
    const double seconds = value.toDouble(&ok);
    if (!ok || !std::isfinite(seconds))
        return;
    if (const auto shown = item(); shown && shown->setValue)
        shown->setValue(seconds);
}

QVariant FloatingWidgetItemAccessible::maximumValue() const
{
    const auto shown = item();
    return shown ? QVariant(shown->maximum) : QVariant();
}

QVariant FloatingWidgetItemAccessible::minimumValue() const
{
    const auto shown = item();
    return shown ? QVariant(shown->minimum) : QVariant();
}

QVariant FloatingWidgetItemAccessible::minimumStepSize() const
{
    // The slider is continuous.
    return 0.0;
}

} // namespace orvanta
