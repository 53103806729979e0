// The selections of the session the program runs in.

#include "platform/capture/SystemSelection.h"

#include "platform/capture/DataControlSelection.h"
#include "platform/capture/WaylandSessionSelection.h"
#include "platform/capture/X11Selection.h"

namespace orvanta {

SystemSelection &SystemSelection::system()
{
    static X11Selection x11;
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return x11;
    static DataControlSelection seat;
    static WaylandSessionSelection session(x11, seat);
    return session;
}

} // namespace orvanta
