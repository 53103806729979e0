#pragma once

// Synthetic key events to whatever window has the keyboard focus, for copying another application's
// selection. The system one speaks X11 with the XTest extension; tests substitute their own.

namespace orvanta {

class SyntheticKeyboard
{
public:
    virtual ~SyntheticKeyboard() = default;

    // True where synthetic key events reach other applications: an X11 display with XTest.
    // False on Wayland, without a display, or on a display without the extension.
    virtual bool isAvailable() const = 0;
    // Ends a keyboard grab that this program holds (a hotkey's passive grab turns active while its
    // keys are down) and sends a release for every key still down, so they cannot merge into the copy.
    virtual void releaseHeldKeys() = 0;
    // True while any key is down. A key the user physically holds cannot be released synthetically.
    virtual bool anyKeyDown() const = 0;
    // Control+C to the focused window: Control down, C down, C up, Control up.
    virtual void sendCopy() = 0;

    // The X11 keyboard of the display the application runs on; one that sends nothing in a Wayland
    // session.
    static SyntheticKeyboard &system();
    // WAYLAND_DISPLAY is set or the session says it is Wayland.
    static bool isWaylandSession();
};

} // namespace orvanta
