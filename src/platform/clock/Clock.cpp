#include "platform/clock/Clock.h"

#include <QTimer>

namespace orvanta {

namespace {

class SystemClock final : public Clock
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    std::chrono::steady_clock::time_point monotonicNow() const override { return std::chrono::steady_clock::now(); }
};

// Timeout callbacks running on this thread now, outermost first.
thread_local int t_callbacksRunning = 0;

class QtTimer final : public Timer
{
public:
    QtTimer() : m_timer(new QTimer)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [this] {
            // Copy first: the callback may restart, stop or destroy this timer.
            auto fn = m_onTimeout;
            if (fn) {
                ++t_callbacksRunning;
                fn();
                --t_callbacksRunning;
            }
        });
    }
    // The owner may be destroyed from inside a timeout callback: then the QTimer, still delivering, goes
    // later. Otherwise it goes now, as no event loop may run again to take a later deletion (at exit).
    ~QtTimer() override
    {
        m_timer->stop();
        QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
        if (t_callbacksRunning > 0)
            m_timer->deleteLater();
        else
            delete m_timer;
    }
    void start(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimeout) override
    {
        m_onTimeout = std::move(onTimeout);
        m_timer->setSingleShot(!repeating);
        m_timer->start(interval);
    }
    void stop() override { m_timer->stop(); }
    bool isActive() const override { return m_timer->isActive(); }

private:
    QTimer *m_timer;
    std::function<void()> m_onTimeout;
};

class QtScheduler final : public Scheduler
{
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<QtTimer>(); }
};

struct DelayAwaiter
{
    Scheduler &scheduler;
    std::chrono::milliseconds interval;
    std::unique_ptr<Timer> timer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h)
    {
        timer = scheduler.createTimer();
        timer->start(interval, false, [h] { h.resume(); });
    }
    void await_resume() const noexcept {}
};

} // namespace

double Clock::mediaTime() const
{
    return std::chrono::duration<double>(monotonicNow().time_since_epoch()).count();
}

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

Scheduler &Scheduler::system()
{
    static QtScheduler scheduler;
    return scheduler;
}

Task<void> delay(Scheduler &scheduler, std::chrono::milliseconds interval)
{
    co_await DelayAwaiter{scheduler, interval, nullptr};
}

} // namespace orvanta
