#include "ManualTime.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvanta;
using namespace std::chrono_literals;

TEST(ManualTime, FiresTimersInDueOrderAndRepeatsUntilStopped)
{
    test::ManualTime time;
    std::vector<int> fired;
    auto once = time.createTimer();
    auto repeating = time.createTimer();
    once->start(300ms, false, [&] { fired.push_back(300); });
    repeating->start(200ms, true, [&] { fired.push_back(200); });
    time.advance(650ms);
    EXPECT_EQ(fired, (std::vector<int>{200, 300, 200, 200}));
    EXPECT_FALSE(once->isActive());
    repeating->stop();
    time.advance(1s);
    EXPECT_EQ(fired.size(), 4u);
}

TEST(ManualTime, RestartingATimerDropsItsEarlierDeadline)
{
    test::ManualTime time;
    int fired = 0;
    auto t = time.createTimer();
    t->start(50ms, false, [&] { ++fired; });
    time.advance(40ms);
    t->start(50ms, false, [&] { ++fired; });
    time.advance(40ms);
    EXPECT_EQ(fired, 0);
    time.advance(10ms);
    EXPECT_EQ(fired, 1);
}

TEST(ManualTime, WallTimeCanJumpWithoutMovingTheMonotonicClock)
{
    test::ManualTime time;
    const auto mono = time.monotonicNow();
    time.setWallTime(time.now().addSecs(-3600));
    EXPECT_EQ(time.monotonicNow(), mono);
    time.advance(2s);
    EXPECT_EQ(time.monotonicNow() - mono, 2s);
}

TEST(Delay, ResumesAfterTheIntervalOnTheInjectedScheduler)
{
    test::ManualTime time;
    bool resumed = false;
    auto body = [&]() -> Task<void> {
        co_await delay(time, 2s);
        resumed = true;
    };
    auto task = body();
    time.advance(1999ms);
    EXPECT_FALSE(resumed);
    time.advance(1ms);
    EXPECT_TRUE(resumed);
}

TEST(Delay, SystemSchedulerResumesOnTheEventLoop)
{
    bool resumed = false;
    auto body = [&]() -> Task<void> {
        co_await delay(Scheduler::system(), 10ms);
        resumed = true;
    };
    auto task = body();
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(test::waitFor(task));
    EXPECT_TRUE(resumed);
}
