#include "ui/Animator.h"

#include "ManualTime.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

struct AnimatorFixture : testing::Test
{
    test::ManualTime time;
    Animator animator{time, time};
};

} // namespace

TEST_F(AnimatorFixture, NoTimerRunsWhileNothingMoves)
{
    EXPECT_EQ(time.activeTimerCount(), 0);
    animator.setValue("width", 64);
    EXPECT_EQ(time.activeTimerCount(), 0);
    EXPECT_EQ(animator.value("width"), 64);
    EXPECT_FALSE(animator.isAnimating());
}

TEST_F(AnimatorFixture, SpringArrivesThenStopsItsTimerAndReportsOnce)
{
    QSignalSpy animating(&animator, &Animator::animatingChanged);
    int finished = 0;
    animator.setValue("width", 64);
    animator.animateTo("width", 340, Animation::spring(0.35, 0.85), [&] { ++finished; });
    EXPECT_TRUE(animator.isAnimating());
    EXPECT_EQ(time.activeTimerCount(), 1);

    time.advance(100ms);
    const double early = animator.value("width");
    EXPECT_GT(early, 64);
    EXPECT_LT(early, 340);
    EXPECT_EQ(finished, 0);

    time.advance(3s);
    EXPECT_EQ(animator.value("width"), 340);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(animator.isAnimating());
    EXPECT_EQ(time.activeTimerCount(), 0);
    ASSERT_EQ(animating.count(), 2);
    EXPECT_TRUE(animating.at(0).at(0).toBool());
    EXPECT_FALSE(animating.at(1).at(0).toBool());
}

TEST_F(AnimatorFixture, TimingCurveFollowsItsCurveAndEndsOnTime)
{
    animator.setValue("opacity", 0);
    animator.animateTo("opacity", 1, Animation::easeInOut(160ms));
    time.advance(80ms); // five frames
    EXPECT_NEAR(animator.value("opacity"), EaseCurve(EaseCurve::Kind::easeInOut).valueAt(0.5), 1e-9);
    time.advance(64ms);
    EXPECT_LT(animator.value("opacity"), 1.0);
    time.advance(16ms);
    EXPECT_EQ(animator.value("opacity"), 1.0);
    EXPECT_EQ(time.activeTimerCount(), 0);
}

TEST_F(AnimatorFixture, SeveralValuesShareOneTimerUntilTheLastArrives)
{
    animator.animateTo("fast", 1, Animation::linear(50ms));
    animator.animateTo("slow", 1, Animation::linear(500ms));
    time.advance(100ms);
    EXPECT_EQ(animator.value("fast"), 1);
    EXPECT_FALSE(animator.isAnimating("fast"));
    EXPECT_TRUE(animator.isAnimating());
    EXPECT_EQ(time.activeTimerCount(), 1);
    time.advance(450ms);
    EXPECT_EQ(animator.value("slow"), 1);
    EXPECT_EQ(time.activeTimerCount(), 0);
}

TEST_F(AnimatorFixture, RetargetKeepsTheMotionAndDropsTheOldCompletion)
{
    int first = 0, second = 0;
    animator.animateTo("x", 100, Animation::spring(0.5, 1.0), [&] { ++first; });
    time.advance(96ms);
    const double before = animator.value("x");
    animator.animateTo("x", 0, Animation::spring(0.5, 1.0), [&] { ++second; });
    time.advance(16ms);
    // Still carried forward by its speed for a moment: no jump back.
    EXPECT_GT(animator.value("x"), before);
    time.advance(3s);
    EXPECT_NEAR(animator.value("x"), 0, 1e-9);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(AnimatorFixture, CurveHandsItsSpeedToAFollowingSpring)
{
    animator.animateTo("x", 100, Animation::linear(1s));
    time.advance(496ms);
    const double before = animator.value("x");
    animator.animateTo("x", before, Animation::spring(0.5, 1.0));
    time.advance(16ms);
    EXPECT_GT(animator.value("x"), before + 0.5); // moving at ~100/s, not stopped dead
}

TEST_F(AnimatorFixture, JumpEndsTheMoveAndItsTimer)
{
    int finished = 0;
    animator.animateTo("x", 1, Animation::spring(0.4, 0.8), [&] { ++finished; });
    time.advance(32ms);
    animator.setValue("x", 5);
    EXPECT_EQ(time.activeTimerCount(), 0);
    time.advance(1s);
    EXPECT_EQ(animator.value("x"), 5);
    EXPECT_EQ(finished, 0);
}

TEST_F(AnimatorFixture, CompletionMayStartTheNextMove)
{
    animator.animateTo("x", 1, Animation::linear(32ms), [&] { animator.animateTo("x", 0, Animation::linear(32ms)); });
    time.advance(32ms);
    EXPECT_TRUE(animator.isAnimating());
    EXPECT_EQ(time.activeTimerCount(), 1);
    time.advance(32ms);
    EXPECT_EQ(animator.value("x"), 0);
    EXPECT_FALSE(animator.isAnimating());
    EXPECT_EQ(time.activeTimerCount(), 0);
}
