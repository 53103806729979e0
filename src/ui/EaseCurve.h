#pragma once

// The timing curves of animations with a fixed duration: progress 0..1 in, eased progress 0..1 out.

namespace orvanta {

class EaseCurve
{
public:
    enum class Kind { linear, easeIn, easeOut, easeInOut };

    explicit EaseCurve(Kind kind = Kind::linear);

    Kind kind() const { return m_kind; }
    // Eased progress at the given share of the duration (clamped to 0..1).
    double valueAt(double progress) const;
    // Slope of valueAt, used to hand the motion over to a spring without a jolt.
    double slopeAt(double progress) const;

private:
    Kind m_kind;
    // Control points of the cubic Bézier from (0,0) to (1,1).
    double m_x1, m_y1, m_x2, m_y2;
};

} // namespace orvanta
