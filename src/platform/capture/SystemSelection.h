#pragma once

// The X selections another program holds (PRIMARY: what is selected; CLIPBOARD: what was copied),
// read without blocking: a request goes to the owner and the answer is awaited on the event loop,
// up to a timeout, so an owner that never answers costs a wait and never a frozen program.
// The system one speaks X11 on a connection of its own; tests substitute their own.

#include "platform/async/Task.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <utility>
#include <vector>

namespace orvanta {

class Scheduler;

enum class SelectionKind { primary, clipboard };

// Every target a selection's owner offers as data, with the bytes it sent, in the owner's order.
using SelectionTargets = std::vector<std::pair<QByteArray, QByteArray>>;

class SystemSelection {
public:
    virtual ~SystemSelection() = default;

    // True on an X11 display.
    virtual bool isAvailable() const = 0;
    // Whether any client (this program included) owns the selection now.
    virtual bool hasOwner(SelectionKind kind) const = 0;
    // The selection converted to a target ("UTF8_STRING", "STRING", "TARGETS", ...), as the owner
    // sent it; none without an owner, when it refuses, or when it has not answered within the timeout.
    virtual Task<std::optional<QByteArray>> convert(
        SelectionKind kind, QByteArray target, std::chrono::milliseconds timeout, Scheduler &scheduler)
        = 0;
    // Everything the selection holds: its list of targets, then each target's data (targets the owner
    // refuses are left out). Empty without an owner; none when the owner has not sent all of it within
    // the bound. Where a selection cannot be read whole, none.
    virtual Task<std::optional<SelectionTargets>> readAll(
        SelectionKind kind, std::chrono::milliseconds bound, Scheduler &scheduler);
    // The WM_CLASS names (instance, class) of the window with the keyboard focus; empty when unknown.
    virtual QStringList focusedWindowClass() const = 0;
    // Whether the process behind the window with the keyboard focus holds a pseudo-terminal master,
    // as a terminal emulator does; none when that process cannot be seen.
    virtual std::optional<bool> focusedWindowHoldsPseudoTerminal() const;
    // Whether a Wayland window's selection can be read too, not only an X11 window's.
    virtual bool readsWaylandWindows() const { return false; }

    // The selections of the display the application runs on.
    static SystemSelection &system();
};

} // namespace orvanta
