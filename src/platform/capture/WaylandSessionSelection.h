#pragma once

// The selections in a Wayland session where the program runs through XWayland: the primary selection
// from the Wayland seat through data-control where the compositor offers it (KWin, wlroots), since
// XWayland does not carry a Wayland window's selection over to X11 clients there; the X selections
// for everything else (the clipboard, the focused window, compositors without data-control).

#include "platform/capture/SystemSelection.h"

namespace orvanta {

class WaylandSessionSelection : public SystemSelection {
public:
    WaylandSessionSelection(SystemSelection &x11, SystemSelection &seat);

    bool isAvailable() const override;
    bool hasOwner(SelectionKind kind) const override;
    Task<std::optional<QByteArray>> convert(
        SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler) override;
    // The clipboard is the X11 one (see forKind), and so is its snapshot.
    Task<std::optional<SelectionTargets>> readAll(
        SelectionKind kind, std::chrono::milliseconds bound, Scheduler &scheduler) override;
    QStringList focusedWindowClass() const override;
    std::optional<bool> focusedWindowHoldsPseudoTerminal() const override;
    // Through data-control, or on GNOME, whose XWayland carries a Wayland window's PRIMARY selection.
    bool readsWaylandWindows() const override;

private:
    SystemSelection &forKind(SelectionKind kind) const;

    SystemSelection &m_x11;
    SystemSelection &m_seat;
};

} // namespace orvanta
