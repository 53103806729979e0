#pragma once

// What a floating tool panel needs of the window system beyond Qt's flags: presence on every
// desktop, no taskbar or pager entry, an input shape so clicks outside its painted part reach the
// windows beneath, a bounding shape where nothing can be translucent, contents that keep their
// place while the window resizes about its centre, and whether a compositing manager runs. On X11
// through xcb; elsewhere every call does nothing and reports false.

#include <QPainterPath>

#include <cstdint>
#include <optional>

class QWindow;

namespace orvanta {

class PanelWindow
{
public:
    // The desktop number that means "every desktop".
    static constexpr std::uint32_t kAllDesktops = 0xFFFFFFFF;

    // True when the application runs on an X11 display.
    static bool isAvailable();
    // Puts the window on every desktop (also after it is mapped), sticky, without taskbar and pager entries.
    static void makeFloatingPanel(QWindow &window);
    // Clicks count only inside the path (window coordinates, device-independent pixels).
    static void setInputShape(QWindow &window, const QPainterPath &shape);
    // The window shows only inside the path; an empty path shows the whole window again.
    static void setBoundingShape(QWindow &window, const QPainterPath &shape);
    // When the window changes size its old contents stay centred in it, and what it gains is clear
    // until it is painted: a window that grows and shrinks about a fixed centre shows no jump.
    static void keepContentsCentred(QWindow &window);
    // A compositing manager owns the _NET_WM_CM_S<n> selection of the window's screen.
    static bool hasCompositingManager();

    // For checks: the window's _NET_WM_DESKTOP, and whether its _NET_WM_STATE holds the named atom.
    static std::optional<std::uint32_t> desktopOf(std::uint32_t windowId);
    static bool hasState(std::uint32_t windowId, const char *stateAtom);
};

} // namespace orvanta
