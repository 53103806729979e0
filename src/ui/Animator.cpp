#include "ui/Animator.h"

#include "platform/clock/Clock.h"

#include <cmath>
#include <optional>
#include <vector>

namespace orvanta {

struct Animator::Channel
{
    double value = 0;
    double velocity = 0;
    double target = 0;
    double from = 0;
    double threshold = kSettleFloor;
    std::optional<Animation> animation;
    std::chrono::steady_clock::time_point start;
    std::function<void()> onFinished;
};

Animator::Animator(Clock &clock, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_timer(scheduler.createTimer())
{
}

Animator::~Animator() = default;

void Animator::setValue(const QString &name, double value)
{
    auto &c = m_channels[name];
    if (!c)
        c = std::make_shared<Channel>();
    c->value = c->target = c->from = value;
    c->velocity = 0;
    c->animation.reset();
    c->onFinished = {};
    Q_EMIT frame();
    stopWhenIdle();
}

void Animator::animateTo(const QString &name, double target, const Animation &animation,
                         std::function<void()> onFinished)
{
    auto &c = m_channels[name];
    if (!c)
        c = std::make_shared<Channel>();
    if (c->animation && !c->animation->isSpring()) {
        // Carry the curve's speed into the new move.
        const double ms = double(c->animation->duration().count());
        const double progress = ms > 0 ? secondsSinceStart(*c) * 1000.0 / ms : 1.0;
        c->velocity = ms > 0 ? (c->target - c->from) * c->animation->curve().slopeAt(progress) * 1000.0 / ms : 0.0;
    }
    c->from = c->value;
    c->target = target;
    c->threshold = std::max(std::abs(target - c->value) * kSettleFraction, kSettleFloor);
    c->animation = animation;
    c->start = m_clock.monotonicNow();
    c->onFinished = std::move(onFinished);
    if (!animation.isSpring())
        c->velocity = 0;
    ensureRunning();
}

double Animator::value(const QString &name) const
{
    const auto it = m_channels.constFind(name);
    return it == m_channels.cend() ? 0.0 : (*it)->value;
}

double Animator::target(const QString &name) const
{
    const auto it = m_channels.constFind(name);
    return it == m_channels.cend() ? 0.0 : (*it)->target;
}

bool Animator::isAnimating() const
{
    return m_animating;
}

bool Animator::isAnimating(const QString &name) const
{
    const auto it = m_channels.constFind(name);
    return it != m_channels.cend() && (*it)->animation.has_value();
}

double Animator::secondsSinceStart(const Channel &c) const
{
    return std::chrono::duration<double>(m_clock.monotonicNow() - c.start).count();
}

void Animator::ensureRunning()
{
    if (!m_timer->isActive()) {
        m_lastTick = m_clock.monotonicNow();
        m_timer->start(kFrameInterval, true, [this] { tick(); });
    }
    if (!m_animating) {
        m_animating = true;
        Q_EMIT animatingChanged(true);
    }
}

void Animator::tick()
{
    const auto now = m_clock.monotonicNow();
    const double dt = std::chrono::duration<double>(now - m_lastTick).count();
    m_lastTick = now;

    bool moved = false;
    std::vector<std::function<void()>> finished;
    for (const auto &c : std::as_const(m_channels)) {
        if (!c->animation)
            continue;
        const Animation &a = *c->animation;
        bool done = false;
        if (a.isSpring()) {
            a.springParameters().step(c->value, c->velocity, c->target, dt);
            done = std::abs(c->value - c->target) <= c->threshold && std::abs(c->velocity) <= c->threshold * 10;
        } else {
            const double ms = double(a.duration().count());
            const double progress = ms > 0 ? secondsSinceStart(*c) * 1000.0 / ms : 1.0;
            c->value = c->from + (c->target - c->from) * a.curve().valueAt(progress);
            done = progress >= 1.0;
        }
        moved = true;
        if (done) {
            c->value = c->target;
            c->velocity = 0;
            c->animation.reset();
            if (c->onFinished)
                finished.push_back(std::exchange(c->onFinished, {}));
        }
    }
    if (moved)
        Q_EMIT frame();
    for (const auto &fn : finished)
        fn();
    // A completion may have started a new move.
    stopWhenIdle();
}

void Animator::stopWhenIdle()
{
    for (const auto &c : std::as_const(m_channels)) {
        if (c->animation)
            return;
    }
    m_timer->stop();
    if (m_animating) {
        m_animating = false;
        Q_EMIT animatingChanged(false);
    }
}

} // namespace orvanta
