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

class QtTimer final : public Timer
{
public:
    QtTimer() : m_timer(new QTimer)
    {
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [this] {
            // Copy first: the callback may restart, stop or destroy this timer.
            auto fn = m_onTimeout;
            if (fn)
                fn();
        });
    }
    // The owner may be destroyed from inside the timeout callback, so the QTimer goes later.
    ~QtTimer() override
    {
        m_timer->stop();
        QObject::disconnect(m_timer, nullptr, nullptr, nullptr);
        m_timer->deleteLater();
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
