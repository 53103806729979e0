#pragma once

// A value that moves by an animation and is read at the time of each frame: for the motions that
// run on the view's own frame clock (the turning border's fades, the sweep) rather than on the
// animator's fixed frame rate. It owns no timer; the frames that read it do the moving.

#include "ui/Animation.h"

#include <optional>

namespace orvanta {

class FrameValue
{
public:
    // A spring counts as arrived this close to its target, and this slow.
    static constexpr double kSettleDistance = 1e-3;
    static constexpr double kSettleSpeed = 1e-2;

    explicit FrameValue(double value = 0) : m_value(value), m_target(value) {}

    void set(double value);
    // Starts moving from where the value is at `now` (seconds on the media clock).
    void animateTo(double target, const Animation &animation, double now);
    double valueAt(double now);
    double target() const { return m_target; }
    bool isMoving() const { return m_animation.has_value(); }

private:
    double m_value;
    double m_target;
    double m_from = 0;
    double m_velocity = 0;
    double m_start = 0;
    double m_last = 0;
    std::optional<Animation> m_animation;
};

} // namespace orvanta
