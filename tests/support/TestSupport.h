#pragma once

// Helpers shared by the test programs.

#include "platform/async/Task.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <chrono>
#include <functional>
#include <stdexcept>

namespace orvanta::test {

// Runs the event loop until pred() holds or the timeout passes; returns pred().
bool spinUntil(const std::function<bool()> &pred, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// Runs the event loop until the task is done; returns false on timeout.
template <typename T>
bool waitFor(const Task<T> &task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    return spinUntil([&] { return task.isDone(); }, timeout);
}

// Runs the event loop until the task is done and returns its result; throws (failing the test) on timeout.
template <typename T>
T settled(const Task<T> &task, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    if (!waitFor(task, timeout))
        throw std::runtime_error("the task did not finish");
    return task.result();
}

// Processes the events that are already queued (posted completions, queued signals).
void drainEvents();

// A scratch settings store: clears the application's QSettings and gives every test a fresh start.
void resetSettings();

} // namespace orvanta::test
