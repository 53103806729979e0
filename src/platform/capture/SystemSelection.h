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

namespace orvanta {

class Scheduler;

enum class SelectionKind { primary, clipboard };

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
    // The WM_CLASS names (instance, class) of the window with the keyboard focus; empty when unknown.
    virtual QStringList focusedWindowClass() const = 0;
    // Whether a Wayland window's selection can be read too, not only an X11 window's.
    virtual bool readsWaylandWindows() const { return false; }

    // The selections of the display the application runs on.
    static SystemSelection &system();
};

} // namespace orvanta
