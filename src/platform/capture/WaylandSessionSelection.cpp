#include "WaylandSessionSelection.h"

namespace orvanta {

WaylandSessionSelection::WaylandSessionSelection(SystemSelection &x11, SystemSelection &seat)
    : m_x11(x11), m_seat(seat)
{
}

SystemSelection &WaylandSessionSelection::forKind(SelectionKind kind) const
{
    // The seat's primary selection follows X11 windows' selections too (the compositor carries those
    // into Wayland), so it is the current one whenever it has an owner.
    if (kind == SelectionKind::primary && m_seat.isAvailable() && m_seat.hasOwner(kind))
        return m_seat;
    return m_x11;
}

bool WaylandSessionSelection::isAvailable() const
{
    return m_x11.isAvailable() || m_seat.isAvailable();
}

bool WaylandSessionSelection::hasOwner(SelectionKind kind) const
{
    return forKind(kind).hasOwner(kind);
}

Task<std::optional<QByteArray>> WaylandSessionSelection::convert(
    SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler)
{
    return forKind(kind).convert(kind, std::move(target), timeout, scheduler);
}

Task<std::optional<SelectionTargets>> WaylandSessionSelection::readAll(
    SelectionKind kind, std::chrono::milliseconds bound, Scheduler &scheduler)
{
    return forKind(kind).readAll(kind, bound, scheduler);
}

bool WaylandSessionSelection::readsWaylandWindows() const
{
    if (m_seat.isAvailable())
        return true;
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'));
    return m_x11.isAvailable() && desktops.contains(QStringLiteral("GNOME"), Qt::CaseInsensitive);
}

QStringList WaylandSessionSelection::focusedWindowClass() const
{
    return m_x11.focusedWindowClass();
}

std::optional<bool> WaylandSessionSelection::focusedWindowHoldsPseudoTerminal() const
{
    return m_x11.focusedWindowHoldsPseudoTerminal();
}

} // namespace orvanta
