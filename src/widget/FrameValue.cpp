#include "widget/FrameValue.h"

#include <cmath>

namespace orvanta {

void FrameValue::set(double value)
{
    m_value = m_target = value;
    m_velocity = 0;
    m_animation.reset();
}

void FrameValue::animateTo(double target, const Animation &animation, double now)
{
    m_value = valueAt(now);
    if (!animation.isSpring())
        m_velocity = 0;
    m_from = m_value;
    m_target = target;
    m_start = m_last = now;
    m_animation = animation;
}

double FrameValue::valueAt(double now)
{
    if (!m_animation)
        return m_value;
    if (m_animation->isSpring()) {
        const double dt = std::max(0.0, now - m_last);
        m_last = now;
        m_animation->springParameters().step(m_value, m_velocity, m_target, dt);
        if (std::abs(m_value - m_target) < kSettleDistance && std::abs(m_velocity) < kSettleSpeed)
            set(m_target);
        return m_value;
    }
    const double duration = double(m_animation->duration().count()) / 1000.0;
    const double progress = duration > 0 ? (now - m_start) / duration : 1.0;
    if (progress >= 1) {
        set(m_target);
        return m_value;
    }
    m_value = m_from + (m_target - m_from) * m_animation->curve().valueAt(std::max(0.0, progress));
    return m_value;
}

} // namespace orvanta
