#pragma once

// Which hotkey service a session gets: where the desktop has a shortcut service of its own, that one
// (a Wayland window with the focus never lets an X grab see a key); X grabs on X11 elsewhere; on
// other Wayland compositors only the command the user binds in the desktop's settings.

#include <QProcessEnvironment>

namespace orvanta {

enum class HotkeyBackend {
    x11, // XGrabKey on the root window
    gnome, // GNOME custom keybindings running `orvanta --hotkey NAME`
    kglobalaccel, // KDE Plasma's kglobalaccel over D-Bus, on X11 and Wayland alike
    command, // nothing bound: the user binds `orvanta --hotkey NAME`
};

// From XDG_CURRENT_DESKTOP, KDE_FULL_SESSION, XDG_SESSION_TYPE and WAYLAND_DISPLAY. gnomeKeybindings:
// whether GNOME's media-keys settings are installed (without them a GNOME session gets the command path).
HotkeyBackend hotkeyBackendFor(const QProcessEnvironment &env, bool gnomeKeybindings);

// Whether XDG_CURRENT_DESKTOP (a colon-separated list) names the desktop, in any case.
bool currentDesktopIs(const QProcessEnvironment &env, const QString &desktop);

// Whether the session is a Wayland one (its own windows may still reach XWayland).
bool isWaylandSession(const QProcessEnvironment &env);

} // namespace orvanta
