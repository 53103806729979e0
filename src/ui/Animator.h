#pragma once

// Drives a set of named values towards their targets, one frame at a time, on the injected clock
// and scheduler. The frame timer runs only while some value is still moving: once everything has
// settled it stops, so an idle view costs nothing.
//
//     m_animator.setValue("width", 64);
//     m_animator.animateTo("width", 340, Animation::spring(0.35, 0.85));
//     connect(&m_animator, &Animator::frame, this, qOverload<>(&QWidget::update));

#include "ui/Animation.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace orvanta {

class Clock;
class Scheduler;
class Timer;

class Animator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)

public:
    static constexpr std::chrono::milliseconds kFrameInterval{16};
    // A spring counts as settled once it is this close to its target, as a share of the distance it
    // set out to travel (with a floor for moves that start at the target).
    static constexpr double kSettleFraction = 0.001;
    static constexpr double kSettleFloor = 1e-4;

    Animator(Clock &clock, Scheduler &scheduler, QObject *parent = nullptr);
    ~Animator() override;

    // Jumps to the value at once; a running animation of that value ends without its completion.
    void setValue(const QString &name, double value);
    // Starts moving from the current value (0 for a new name). A spring keeps the current velocity, so
    // a retarget mid-flight stays smooth. onFinished runs once the value arrives, not when the move is
    // replaced by another one.
    void animateTo(const QString &name, double target, const Animation &animation,
                   std::function<void()> onFinished = {});

    double value(const QString &name) const;
    double target(const QString &name) const;
    bool isAnimating() const;
    bool isAnimating(const QString &name) const;

Q_SIGNALS:
    // After each step that moved a value, and after a jump.
    void frame();
    void animatingChanged(bool animating);

private:
    struct Channel;

    void tick();
    void ensureRunning();
    void stopWhenIdle();
    double secondsSinceStart(const Channel &c) const;

    Clock &m_clock;
    Scheduler &m_scheduler;
    std::unique_ptr<Timer> m_timer;
    QHash<QString, std::shared_ptr<Channel>> m_channels;
    std::chrono::steady_clock::time_point m_lastTick;
    bool m_animating = false;
};

} // namespace orvanta
