#include "platform/async/Task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace orvanta;

namespace {

Task<int> answerAfter(Completion<void> gate, int value)
{
    co_await gate;
    co_return value;
}

Task<int> failAfter(Completion<void> gate)
{
    co_await gate;
    throw std::runtime_error("refused");
}

} // namespace

TEST(Task, RunsEagerlyUntilItsFirstSuspension)
{
    std::vector<std::string> steps;
    Completion<void> gate;
    // A capturing coroutine lambda must outlive its task: its captures live in the closure.
    auto body = [&]() -> Task<void> {
        steps.push_back("started");
        co_await gate;
        steps.push_back("resumed");
    };
    auto task = body();
    EXPECT_EQ(steps, (std::vector<std::string>{"started"}));
    EXPECT_FALSE(task.isDone());
    gate.resolve();
    EXPECT_TRUE(task.isDone());
    EXPECT_EQ(steps, (std::vector<std::string>{"started", "resumed"}));
}

TEST(Task, SeveralAwaitersShareOneRunAndSeeTheSameResultInOrder)
{
    Completion<void> gate;
    int runs = 0;
    auto sharedBody = [&]() -> Task<int> {
        ++runs;
        co_await gate;
        co_return 42;
    };
    auto shared = sharedBody();
    std::vector<int> seen;
    auto caller = [&](int i) -> Task<void> {
        const int v = co_await shared;
        seen.push_back(i * 100 + v);
    };
    std::vector<Task<void>> callers;
    for (int i = 0; i < 3; ++i)
        callers.push_back(caller(i));
    gate.resolve();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, (std::vector<int>{42, 142, 242}));
}

TEST(Task, ExceptionsReachEveryAwaiter)
{
    Completion<void> gate;
    auto failing = failAfter(gate);
    int caught = 0;
    auto catcher = [&]() -> Task<void> {
        try {
            co_await failing;
        } catch (const std::runtime_error &) {
            ++caught;
        }
    };
    auto a = catcher();
    auto b = catcher();
    gate.resolve();
    EXPECT_EQ(caught, 2);
    EXPECT_THROW(failing.result(), std::runtime_error);
}

TEST(Task, KeepsRunningWhenEveryHandleIsDropped)
{
    Completion<void> gate;
    int result = 0;
    auto store = [&](Task<int> t) -> Task<void> { result = co_await t; };
    {
        auto inner = answerAfter(gate, 7);
        detach(store(inner));
    }
    gate.resolve();
    EXPECT_EQ(result, 7);
}

TEST(Task, CompletionResolvesOnceAndAwaitingADoneTaskDoesNotSuspend)
{
    Completion<int> c;
    c.resolve(1);
    c.resolve(2);
    int got = 0;
    auto body = [&]() -> Task<void> { got = co_await c; };
    auto t = body();
    EXPECT_TRUE(t.isDone());
    EXPECT_EQ(got, 1);
    auto ready = Task<int>::fromValue(5);
    EXPECT_EQ(ready.result(), 5);
}
