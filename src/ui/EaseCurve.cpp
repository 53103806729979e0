#include "ui/EaseCurve.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {
constexpr int kNewtonSteps = 8;
constexpr int kBisectionSteps = 40;
constexpr double kSolveEpsilon = 1e-7;

double bezier(double t, double p1, double p2)
{
    const double u = 1.0 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double t, double p1, double p2)
{
    const double u = 1.0 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1.0 - p2);
}

// The curve parameter whose x is the given progress.
double solveX(double x, double x1, double x2)
{
    double t = x;
    for (int i = 0; i < kNewtonSteps; ++i) {
        const double err = bezier(t, x1, x2) - x;
        if (std::abs(err) < kSolveEpsilon)
            return t;
        const double d = bezierSlope(t, x1, x2);
        if (std::abs(d) < kSolveEpsilon)
            break;
        t -= err / d;
    }
    double lo = 0, hi = 1;
    t = x;
    for (int i = 0; i < kBisectionSteps; ++i) {
        const double v = bezier(t, x1, x2);
        if (std::abs(v - x) < kSolveEpsilon)
            break;
        (v < x ? lo : hi) = t;
        t = (lo + hi) / 2;
    }
    return t;
}
} // namespace

EaseCurve::EaseCurve(Kind kind) : m_kind(kind)
{
    switch (kind) {
    case Kind::linear:
        m_x1 = 0, m_y1 = 0, m_x2 = 1, m_y2 = 1;
        break;
    case Kind::easeIn:
        m_x1 = 0.42, m_y1 = 0, m_x2 = 1, m_y2 = 1;
        break;
    case Kind::easeOut:
        m_x1 = 0, m_y1 = 0, m_x2 = 0.58, m_y2 = 1;
        break;
    case Kind::easeInOut:
        m_x1 = 0.42, m_y1 = 0, m_x2 = 0.58, m_y2 = 1;
        break;
    }
}

double EaseCurve::valueAt(double progress) const
{
    const double p = std::clamp(progress, 0.0, 1.0);
    if (m_kind == Kind::linear)
        return p;
    return bezier(solveX(p, m_x1, m_x2), m_y1, m_y2);
}

double EaseCurve::slopeAt(double progress) const
{
    const double p = std::clamp(progress, 0.0, 1.0);
    if (m_kind == Kind::linear)
        return 1.0;
    const double t = solveX(p, m_x1, m_x2);
    const double dx = bezierSlope(t, m_x1, m_x2);
    if (dx < kSolveEpsilon)
        return 0.0;
    return bezierSlope(t, m_y1, m_y2) / dx;
}

} // namespace orvanta
