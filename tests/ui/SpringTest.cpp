#include "ui/Spring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace orvanta;

namespace {

struct SpringPath
{
    double peak = 0;
    double final = 0;
    double settledAt = -1; // first time after which it stays within 0.1 % of the target
};

// Steps a spring from 0 towards 1 in small steps and records its path.
SpringPath runSpring(const Spring &spring, double seconds, double dt = 0.001)
{
    SpringPath run;
    double value = 0, velocity = 0;
    for (double t = dt; t <= seconds + 1e-9; t += dt) {
        spring.step(value, velocity, 1.0, dt);
        run.peak = std::max(run.peak, value);
        if (std::abs(value - 1.0) > 0.001)
            run.settledAt = -1;
        else if (run.settledAt < 0)
            run.settledAt = t;
    }
    run.final = value;
    return run;
}

} // namespace

TEST(Spring, OvershootFollowsTheDampingFraction)
{
    struct Case
    {
        double response;
        double damping;
        double expectedOvershoot;
    };
    // An underdamped spring released from rest overshoots by exp(-ζπ / sqrt(1 - ζ²)); at or above
    // critical damping it never passes the target.
    const Case cases[] = {
        {0.5, 0.5, std::exp(-0.5 * std::numbers::pi / std::sqrt(1 - 0.25))},
        {0.4, 0.8, std::exp(-0.8 * std::numbers::pi / std::sqrt(1 - 0.64))},
        {0.35, 0.85, std::exp(-0.85 * std::numbers::pi / std::sqrt(1 - 0.7225))},
        {0.5, 1.0, 0.0},
        {0.3, 1.5, 0.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "response " << c.response << " damping " << c.damping);
        const SpringPath run = runSpring(Spring(c.response, c.damping), 5.0);
        EXPECT_NEAR(run.peak - 1.0, c.expectedOvershoot, 1e-3);
        EXPECT_NEAR(run.final, 1.0, 1e-6);
    }
}

TEST(Spring, ResponseSetsThePace)
{
    // Critically damped from rest, 0.1 % of the distance is left after about 1.47 responses.
    const SpringPath quick = runSpring(Spring(0.3, 1.0), 3.0);
    const SpringPath slow = runSpring(Spring(0.6, 1.0), 3.0);
    ASSERT_GT(quick.settledAt, 0);
    ASSERT_GT(slow.settledAt, 0);
    EXPECT_NEAR(quick.settledAt, 0.3 * 1.47, 0.02);
    EXPECT_NEAR(slow.settledAt / quick.settledAt, 2.0, 0.05);
}

TEST(Spring, OneLargeStepLandsWhereManySmallOnesDo)
{
    for (const double damping : {0.5, 1.0, 1.5}) {
        SCOPED_TRACE(damping);
        const Spring spring(0.4, damping);
        double v1 = 3, vel1 = -2, v2 = 3, vel2 = -2;
        spring.step(v1, vel1, 10, 0.25);
        for (int i = 0; i < 250; ++i)
            spring.step(v2, vel2, 10, 0.001);
        EXPECT_NEAR(v1, v2, 1e-6);
        EXPECT_NEAR(vel1, vel2, 1e-5);
    }
}

TEST(Spring, KeepsItsVelocityWhenItStarts)
{
    // Already moving away from the target: it travels further before it turns round.
    const Spring spring(0.5, 1.0);
    double value = 0, velocity = -20;
    spring.step(value, velocity, 1.0, 0.02);
    EXPECT_LT(value, 0.0);
}

TEST(Spring, ZeroResponseAndNegativeDampingDoNotBreakIt)
{
    const Spring spring(0.0, -1.0);
    double value = 0, velocity = 0;
    spring.step(value, velocity, 1.0, 0.016);
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_TRUE(std::isfinite(velocity));
}
