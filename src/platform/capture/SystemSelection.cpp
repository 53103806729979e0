// The selections of the session the program runs in.

#include "platform/capture/SystemSelection.h"

#include "platform/capture/DataControlSelection.h"
#include "platform/capture/WaylandSessionSelection.h"
#include "platform/capture/X11Selection.h"

namespace orvanta {

// Without a way to read every target, the clipboard cannot be saved: the copy does not run.
Task<std::optional<SelectionTargets>> SystemSelection::readAll(SelectionKind, std::chrono::milliseconds, Scheduler &)
{
    co_return std::nullopt;
}

std::optional<bool> SystemSelection::focusedWindowHoldsPseudoTerminal() const
{
    return std::nullopt;
}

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
