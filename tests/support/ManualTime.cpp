#include "ManualTime.h"

#include <functional>

namespace orvanta::test {

struct ManualTime::Entry
{
    std::function<void()> fire;
    bool cancelled = false;
};

class ManualTimer final : public Timer
{
public:
    explicit ManualTimer(ManualTime &time) : m_time(time) {}
    ~ManualTimer() override { stop(); }

    void start(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimeout) override
    {
        stop();
        m_interval = interval;
        m_repeating = repeating;
        m_onTimeout = std::move(onTimeout);
        arm();
    }
    void stop() override
    {
        if (m_entry)
            m_entry->cancelled = true;
        m_entry.reset();
    }
    bool isActive() const override { return bool(m_entry); }

private:
    void arm()
    {
        m_entry = std::make_shared<ManualTime::Entry>();
        m_entry->fire = [this] {
            m_entry.reset();
            auto fn = m_onTimeout;
            if (m_repeating)
                arm();
            if (fn)
                fn();
        };
        m_time.m_due.emplace(m_time.m_elapsed + std::max(m_interval, std::chrono::milliseconds(0)), m_entry);
    }

    ManualTime &m_time;
    std::chrono::milliseconds m_interval{0};
    bool m_repeating = false;
    std::function<void()> m_onTimeout;
    std::shared_ptr<ManualTime::Entry> m_entry;
};

ManualTime::ManualTime(QDateTime start) : m_wallStart(std::move(start)) {}
ManualTime::~ManualTime() = default;

QDateTime ManualTime::now() const
{
    return m_wallStart.addMSecs((m_elapsed + m_wallOffset).count());
}

std::chrono::steady_clock::time_point ManualTime::monotonicNow() const
{
    return std::chrono::steady_clock::time_point(std::chrono::hours(1000) + m_elapsed);
}

std::unique_ptr<Timer> ManualTime::createTimer()
{
    return std::make_unique<ManualTimer>(*this);
}

void ManualTime::advance(std::chrono::milliseconds by)
{
    const auto target = m_elapsed + by;
    while (!m_due.empty() && m_due.begin()->first <= target) {
        auto it = m_due.begin();
        auto entry = it->second;
        m_elapsed = std::max(m_elapsed, it->first);
        m_due.erase(it);
        if (!entry->cancelled)
            entry->fire();
    }
    m_elapsed = target;
}

void ManualTime::setWallTime(const QDateTime &t)
{
    m_wallOffset = std::chrono::milliseconds(now().msecsTo(t)) + m_wallOffset;
}

int ManualTime::activeTimerCount() const
{
    int n = 0;
    for (const auto &[due, entry] : m_due)
        n += entry->cancelled ? 0 : 1;
    return n;
}

} // namespace orvanta::test
