#include "ui/Animation.h"

#include <utility>

namespace orvanta {

Animation::Animation(std::optional<Spring> spring, EaseCurve curve, std::chrono::milliseconds duration)
    : m_spring(std::move(spring))
    , m_curve(curve)
    , m_duration(duration)
{
}

Animation Animation::spring(double response, double dampingFraction)
{
    return Animation(Spring(response, dampingFraction), EaseCurve(), {});
}

Animation Animation::linear(std::chrono::milliseconds duration)
{
    return Animation(std::nullopt, EaseCurve(EaseCurve::Kind::linear), duration);
}

Animation Animation::easeIn(std::chrono::milliseconds duration)
{
    return Animation(std::nullopt, EaseCurve(EaseCurve::Kind::easeIn), duration);
}

Animation Animation::easeOut(std::chrono::milliseconds duration)
{
    return Animation(std::nullopt, EaseCurve(EaseCurve::Kind::easeOut), duration);
}

Animation Animation::easeInOut(std::chrono::milliseconds duration)
{
    return Animation(std::nullopt, EaseCurve(EaseCurve::Kind::easeInOut), duration);
}

} // namespace orvanta
