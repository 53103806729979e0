#pragma once

// How a value moves to a new target: a spring, or a timing curve over a fixed duration.

#include "ui/EaseCurve.h"
#include "ui/Spring.h"

#include <chrono>
#include <optional>

namespace orvanta {

class Animation
{
public:
    static Animation spring(double response, double dampingFraction);
    static Animation linear(std::chrono::milliseconds duration);
    static Animation easeIn(std::chrono::milliseconds duration);
    static Animation easeOut(std::chrono::milliseconds duration);
    static Animation easeInOut(std::chrono::milliseconds duration);

    bool isSpring() const { return m_spring.has_value(); }
    const Spring &springParameters() const { return *m_spring; }
    const EaseCurve &curve() const { return m_curve; }
    std::chrono::milliseconds duration() const { return m_duration; }

private:
    Animation(std::optional<Spring> spring, EaseCurve curve, std::chrono::milliseconds duration);

    std::optional<Spring> m_spring;
    EaseCurve m_curve;
    std::chrono::milliseconds m_duration{0};
};

} // namespace orvanta
