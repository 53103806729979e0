#pragma once

// Time as the program sees it: wall time, a monotonic clock, the media clock and timers.
// Everything that waits or measures takes a Clock and a Scheduler, so tests can drive time by hand.

#include "platform/async/Task.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace orvanta {

class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Never goes backwards; unrelated to wall time.
    virtual std::chrono::steady_clock::time_point monotonicNow() const = 0;
    // Seconds on the monotonic clock, the time base of level stamps and animations.
    double mediaTime() const;

    static Clock &system();
};

class Timer
{
public:
    virtual ~Timer() = default;
    // Restarts the timer when it runs already. A repeating timer fires every interval until stopped.
    virtual void start(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimeout) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

class Scheduler
{
public:
    virtual ~Scheduler() = default;
    // Timers fire on the thread that owns the scheduler (the main thread for the system one).
    virtual std::unique_ptr<Timer> createTimer() = 0;

    static Scheduler &system();
};

// Suspends the calling coroutine for the interval.
Task<void> delay(Scheduler &scheduler, std::chrono::milliseconds interval);

} // namespace orvanta
