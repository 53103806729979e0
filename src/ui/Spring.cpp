#include "ui/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orvanta {

namespace {
// A zero or negative response would divide by zero; such a spring simply snaps.
constexpr double kShortestResponse = 1e-4;
// Damping this close to critical is solved as critical: the underdamped formula divides by ωd.
constexpr double kCriticalBand = 1e-6;
} // namespace

Spring::Spring(double response, double dampingFraction)
    : m_response(std::max(response, kShortestResponse))
    , m_dampingFraction(std::max(dampingFraction, 0.0))
    , m_omega(2.0 * std::numbers::pi / m_response)
{
}

void Spring::step(double &value, double &velocity, double target, double dt) const
{
    if (dt <= 0)
        return;
    const double x0 = value - target;
    const double v0 = velocity;
    const double w = m_omega;
    const double z = m_dampingFraction;
    double x = 0;
    double v = 0;
    if (std::abs(z - 1.0) < kCriticalBand) {
        const double e = std::exp(-w * dt);
        const double b = v0 + w * x0;
        x = e * (x0 + b * dt);
        v = e * (b - w * (x0 + b * dt));
    } else if (z < 1.0) {
        const double wd = w * std::sqrt(1.0 - z * z);
        const double e = std::exp(-z * w * dt);
        const double b = (v0 + z * w * x0) / wd;
        const double c = std::cos(wd * dt);
        const double s = std::sin(wd * dt);
        x = e * (x0 * c + b * s);
        v = e * ((b * wd - z * w * x0) * c - (x0 * wd + z * w * b) * s);
    } else {
        const double root = w * std::sqrt(z * z - 1.0);
        const double r1 = -z * w + root;
        const double r2 = -z * w - root;
        const double c2 = (v0 - r1 * x0) / (r2 - r1);
        const double c1 = x0 - c2;
        const double e1 = std::exp(r1 * dt);
        const double e2 = std::exp(r2 * dt);
        x = c1 * e1 + c2 * e2;
        v = c1 * r1 * e1 + c2 * r2 * e2;
    }
    value = target + x;
    velocity = v;
}

} // namespace orvanta
