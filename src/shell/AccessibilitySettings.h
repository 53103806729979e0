#pragma once

// Linux has no permission pane for reading other programs' selection: what it takes is a desktop
// whose selections can be read (X11, or under Wayland GNOME's XWayland or the wlr data-control
// protocol). Where another platform would open its settings, the program explains this instead.

#include <QString>

namespace orvanta {

// Checks again whether the selection can be read, then shows the explanation (one window at a time,
// brought forward when it is already open). Reports nothing.
void openAccessibilitySettings();

// The explanation's text for a session where the selection can or cannot be read, under Wayland or not,
// from every program or only from those that run through X11.
QString accessibilityExplanation(bool selectionReadable, bool waylandSession, bool everyProgram);

// True when the desktop session is a Wayland one (this program may still run through XWayland).
bool isWaylandSession();

} // namespace orvanta
