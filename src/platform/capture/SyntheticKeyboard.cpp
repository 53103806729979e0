// The synthetic keyboard of the session the program runs in.

#include "platform/capture/SyntheticKeyboard.h"

#include "platform/capture/NoSyntheticKeyboard.h"
#include "platform/capture/X11Keyboard.h"

#include <QByteArray>

namespace orvanta {

bool SyntheticKeyboard::isWaylandSession()
{
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || qgetenv("XDG_SESSION_TYPE") == "wayland";
}

SyntheticKeyboard &SyntheticKeyboard::system()
{
    // Under Wayland, XTest reaches X11 windows only, and the window holding the X focus need not be
    // the one the user sees focused: a Control+C could land in a window the user is not looking at,
    // or a terminal. No synthetic keystroke is sent there.
    static NoSyntheticKeyboard none;
    static X11Keyboard keyboard;
    if (isWaylandSession())
        return none;
    return keyboard;
}

} // namespace orvanta
