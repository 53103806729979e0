#include "ui/EaseCurve.h"

#include <gtest/gtest.h>

using namespace orvanta;
using Kind = EaseCurve::Kind;

TEST(EaseCurve, EndsMidpointAndShape)
{
    struct Case
    {
        Kind kind;
        double atQuarter; // expected value at progress 0.25
        double atHalf;
    };
    const Case cases[] = {
        {Kind::linear, 0.25, 0.5},
        {Kind::easeIn, 0.0935, 0.3154},
        {Kind::easeOut, 0.3781, 0.6846},
        {Kind::easeInOut, 0.1292, 0.5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        const EaseCurve curve(c.kind);
        EXPECT_DOUBLE_EQ(curve.valueAt(0.0), 0.0);
        EXPECT_NEAR(curve.valueAt(1.0), 1.0, 1e-9);
        EXPECT_NEAR(curve.valueAt(0.25), c.atQuarter, 1e-3);
        EXPECT_NEAR(curve.valueAt(0.5), c.atHalf, 1e-3);
        // Outside the duration the curve holds its end values.
        EXPECT_DOUBLE_EQ(curve.valueAt(-0.5), 0.0);
        EXPECT_NEAR(curve.valueAt(1.5), 1.0, 1e-9);
    }
}

TEST(EaseCurve, NeverStepsBackwards)
{
    for (const Kind kind : {Kind::linear, Kind::easeIn, Kind::easeOut, Kind::easeInOut}) {
        const EaseCurve curve(kind);
        double last = 0;
        for (int i = 1; i <= 1000; ++i) {
            const double v = curve.valueAt(i / 1000.0);
            ASSERT_GE(v, last - 1e-9) << "kind " << int(kind) << " at " << i;
            last = v;
        }
    }
}

TEST(EaseCurve, SlopeMatchesTheCurve)
{
    for (const Kind kind : {Kind::linear, Kind::easeIn, Kind::easeOut, Kind::easeInOut}) {
        const EaseCurve curve(kind);
        for (const double p : {0.2, 0.5, 0.8}) {
            const double h = 1e-5;
            const double numeric = (curve.valueAt(p + h) - curve.valueAt(p - h)) / (2 * h);
            EXPECT_NEAR(curve.slopeAt(p), numeric, 1e-3) << "kind " << int(kind) << " at " << p;
        }
    }
}
