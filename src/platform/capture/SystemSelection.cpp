#include "SystemSelection.h"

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

} // namespace orvanta
