#pragma once

// Helpers shared by the test programs.

#include "platform/async/Task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <chrono>
#include <functional>

namespace orvanta::test {

// Runs the event loop until pred() holds or the timeout passes; returns pred().
bool spinUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the event loop until the task is done; returns false on timeout.
template <typename T>
bool waitFor(const Task<T> &task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    return spinUntil([&] { return task.isDone(); }, timeout);
}

// Processes the events that are already queued (posted completions, queued signals).
void drainEvents();

// A scratch settings store: clears the application's QSettings and gives every test a fresh start.
void resetSettings();

} // namespace orvanta::test
