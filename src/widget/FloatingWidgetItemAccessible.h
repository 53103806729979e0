#pragma once

// One painted part of the floating widget as assistive tools see it: a control (a button that
// presses like a click), the progress slider (its value in seconds, settable like a drag), the
// error banner (an alert) or the banner's action (a button). It stays in the tree for the life of
// the panel and is invisible while its part is not shown; what it says is read from the view live.

#include "widget/FloatingWidgetView.h"

#include <QAccessibleInterface>

#include <optional>

namespace orvanta {

class FloatingWidgetAccessible;

class FloatingWidgetItemAccessible : public QAccessibleInterface,
                                     public QAccessibleActionInterface,
                                     public QAccessibleValueInterface {
public:
    // The controls first, in the order of FloatingWidgetView::Control.
    enum class Slot { settings, stop, skipBack, playPause, skipForward, speed, toggle, slider, banner, bannerAction };
    static constexpr int kSlotCount = int(Slot::bannerAction) + 1;

    static Slot slotOf(const FloatingWidgetView::AccessibleItem &item);

    FloatingWidgetItemAccessible(FloatingWidgetAccessible &owner, Slot slot);

    Slot slot() const { return m_slot; }
    // The view's interface is going: from now on this one is invalid.
    void detach() { m_owner = nullptr; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    std::optional<FloatingWidgetView::AccessibleItem> item() const;
    bool isButton() const;

    FloatingWidgetAccessible *m_owner;
    Slot m_slot;
};

} // namespace orvanta
