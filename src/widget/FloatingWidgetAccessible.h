#pragma once

// The floating panel as assistive tools (the AT-SPI bus on Linux) see it. The pill's controls,
// progress slider and error banner are painted, so the panel's interface carries one child
// interface for each of them; the bus hears when they show or hide and when their names and
// values change.

#include "widget/FloatingWidgetItemAccessible.h"

#include <QAccessibleWidget>

#include <array>
#include <optional>
#include <vector>

namespace orvanta {

class FloatingWidgetView;

class FloatingWidgetAccessible : public QAccessibleWidget {
public:
    using Slot = FloatingWidgetItemAccessible::Slot;

    // Makes Qt build this interface for every FloatingWidgetView; once per process is enough.
    static void installFactory();

    explicit FloatingWidgetAccessible(FloatingWidgetView *view);
    ~FloatingWidgetAccessible() override;

    FloatingWidgetView *view() const;
    // What that part shows now, nothing while it does not show.
    std::optional<FloatingWidgetView::AccessibleItem> item(Slot slot) const;
    FloatingWidgetItemAccessible *part(Slot slot) const { return m_parts[std::size_t(slot)]; }

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    // What a screen reader last heard of each part; a change of it is announced.
    struct Heard {
        QString name, description, valueText;
        double value = 0, maximum = 0;
    };

    void announceChanges();

    std::array<FloatingWidgetItemAccessible *, FloatingWidgetItemAccessible::kSlotCount> m_parts {};
    std::array<QAccessible::Id, FloatingWidgetItemAccessible::kSlotCount> m_ids {};
    std::array<std::optional<Heard>, FloatingWidgetItemAccessible::kSlotCount> m_heard;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace orvanta
