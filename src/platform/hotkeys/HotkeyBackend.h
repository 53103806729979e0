#pragma once

// Which service carries the shortcuts, chosen from the session's environment: the desktop's own where
// it has one, X key grabs elsewhere.

#include <QProcessEnvironment>

namespace orvanta {

enum class HotkeyBackend {
    // XGrabKey on the X11 root window.
    x11,
    // KDE Plasma's kglobalaccel over D-Bus, on X11 and Wayland alike.
    kglobalaccel,
};

HotkeyBackend hotkeyBackendFor(const QProcessEnvironment &environment);

} // namespace orvanta
