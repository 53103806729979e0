#pragma once

// Time driven by hand: a Clock and a Scheduler whose timers fire only inside advance().

#include "platform/clock/Clock.h"

#include <QDateTime>

#include <chrono>
#include <map>
#include <memory>

namespace orvanta::test {

class ManualTime final : public Clock, public Scheduler
{
public:
    explicit ManualTime(QDateTime start = QDateTime(QDate(2026, 3, 4), QTime(10, 0), Qt::UTC));
    ~ManualTime() override;

    QDateTime now() const override;
    std::chrono::steady_clock::time_point monotonicNow() const override;
    std::unique_ptr<Timer> createTimer() override;

    // Moves time forward, firing every timer that falls due, in order, at its due time.
    void advance(std::chrono::milliseconds by);
    // Moves wall time alone (a clock change); the monotonic clock and timers are untouched.
    void setWallTime(const QDateTime &t);
    int activeTimerCount() const;

    struct Entry;

private:
    friend class ManualTimer;
    QDateTime m_wallStart;
    std::chrono::milliseconds m_elapsed{0};
    std::chrono::milliseconds m_wallOffset{0};
    std::multimap<std::chrono::milliseconds, std::shared_ptr<Entry>> m_due;
};

} // namespace orvanta::test
