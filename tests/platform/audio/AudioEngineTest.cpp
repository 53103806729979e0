// The engine driven by hand through the manual output: scheduling, completions, transport, sample
// time, rate changes and the tap.

#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <random>
#include <thread>
#include <vector>

using orvanta::audio::AudioEngine;

namespace {

std::vector<float> ramp(int frames, float from)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = (from + float(i)) / 65536.0f;
    return v;
}

std::vector<float> tone(int frames, double hz = 440, float amplitude = 0.5f)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = amplitude * float(std::sin(2 * std::numbers::pi * hz * i / orvanta::audio::kSampleRate));
    return v;
}

std::vector<float> pull(AudioEngine &engine, int frames, int chunk = 480)
{
    std::vector<float> out(static_cast<size_t>(frames), -7.0f);
    for (int done = 0; done < frames; done += chunk)
        engine.pull(out.data() + done, std::min(chunk, frames - done));
    return out;
}

bool silent(const std::vector<float> &v)
{
    return std::all_of(v.begin(), v.end(), [](float s) { return s == 0.0f; });
}

// Index one past the last sample louder than the noise floor of the stretcher.
size_t audibleEnd(const std::vector<float> &v)
{
    for (size_t i = v.size(); i > 0; --i)
        if (std::fabs(v[i - 1]) > 1e-3f)
            return i;
    return 0;
}

struct Counter
{
    std::vector<int> calls;
    AudioEngine::Completion make(size_t index)
    {
        if (calls.size() <= index)
            calls.resize(index + 1);
        return [this, index] { ++calls[index]; };
    }
};

const float kRates[] = {0.5f, 1.0f, 1.25f, 1.5f, 2.0f};

} // namespace

TEST(AudioEngine, PlaysBuffersInOrderSampleExactAtRateOne)
{
    for (int chunk : {1, 300, 1000, 4096}) {
        SCOPED_TRACE(chunk);
        AudioEngine engine(AudioEngine::Output::Manual);
        QString error;
        ASSERT_TRUE(engine.start(&error));
        engine.scheduleBuffer(ramp(1000, 0), {});
        engine.scheduleBuffer(ramp(1500, 1000), {});
        engine.play();
        const std::vector<float> out = pull(engine, 4000, chunk);
        const std::vector<float> expected = ramp(2500, 0);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
        EXPECT_TRUE(silent(std::vector<float>(out.begin() + 2500, out.end())));
        EXPECT_EQ(engine.sampleTime(), 2500);
    }
}

TEST(AudioEngine, CompletesEachBufferOnceWhenItsLastFrameIsOut)
{
    constexpr int kBuffers = 10;
    constexpr int kFrames = 4800;
    constexpr int kChunk = 480;
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        AudioEngine engine(AudioEngine::Output::Manual);
        engine.setRate(rate);
        Counter counter;
        for (int i = 0; i < kBuffers; ++i)
            engine.scheduleBuffer(tone(kFrames), counter.make(size_t(i)));
        engine.play();

        std::vector<float> out;
        std::vector<int64_t> completedAt(kBuffers, -1);
        while (out.size() < size_t(4 * kBuffers * kFrames) && counter.calls.back() == 0) {
            std::vector<float> block = pull(engine, kChunk, kChunk);
            out.insert(out.end(), block.begin(), block.end());
            for (int i = 0; i < kBuffers; ++i)
                if (counter.calls[size_t(i)] && completedAt[size_t(i)] < 0)
                    completedAt[size_t(i)] = int64_t(out.size());
        }
        for (int i = 0; i < kBuffers; ++i) {
            SCOPED_TRACE(i);
            const double contentEnd = double((i + 1) * kFrames) / rate;
            EXPECT_GE(double(completedAt[size_t(i)]), contentEnd - 1);
            EXPECT_LE(double(completedAt[size_t(i)]), contentEnd + kChunk + 1);
        }
        // Nothing was held back: once the last buffer is done the output is silent.
        EXPECT_TRUE(silent(pull(engine, 24000)));
        const double expectedLength = double(kBuffers * kFrames) / rate;
        EXPECT_NEAR(double(audibleEnd(out)), expectedLength, expectedLength * 0.03);
        EXPECT_EQ(engine.sampleTime(), kBuffers * kFrames);
        EXPECT_EQ(counter.calls, std::vector<int>(kBuffers, 1));
    }
}

TEST(AudioEngine, ZeroFrameBuffersCompleteInOrder)
{
    for (float rate : {1.0f, 2.0f}) {
        SCOPED_TRACE(rate);
        AudioEngine engine(AudioEngine::Output::Manual);
        engine.setRate(rate);
        std::vector<int> order;
        engine.scheduleBuffer({}, [&] { order.push_back(0); });
        engine.scheduleBuffer(tone(2400), [&] { order.push_back(1); });
        engine.scheduleBuffer({}, [&] { order.push_back(2); });
        engine.play();
        pull(engine, 480);
        EXPECT_EQ(order, std::vector<int>({0}));
        pull(engine, 4800);
        EXPECT_EQ(order, std::vector<int>({0, 1, 2}));

        // Alone, after the rest has played.
        engine.scheduleBuffer({}, [&] { order.push_back(3); });
        pull(engine, 1);
        EXPECT_EQ(order, std::vector<int>({0, 1, 2, 3}));
    }
}

TEST(AudioEngine, NothingCompletesOrMovesUntilPlay)
{
    AudioEngine engine(AudioEngine::Output::Manual);
    Counter counter;
    engine.scheduleBuffer({}, counter.make(0));
    engine.scheduleBuffer(tone(480), counter.make(1));
    EXPECT_EQ(engine.sampleTime(), std::nullopt);
    EXPECT_TRUE(silent(pull(engine, 2400)));
    EXPECT_EQ(counter.calls, std::vector<int>({0, 0}));
    EXPECT_EQ(engine.sampleTime(), std::nullopt);
    EXPECT_FALSE(engine.isPlaying());

    engine.play();
    EXPECT_TRUE(engine.isPlaying());
    EXPECT_EQ(engine.sampleTime(), std::nullopt); // nothing rendered since play()
    pull(engine, 480);
    EXPECT_EQ(counter.calls, std::vector<int>({1, 1}));
    EXPECT_EQ(engine.sampleTime(), 480);
}

TEST(AudioEngine, PauseFreezesAndResumesWhereItWas)
{
    AudioEngine engine(AudioEngine::Output::Manual);
    engine.scheduleBuffer(ramp(3000, 0), {});
    engine.play();
    std::vector<float> heard = pull(engine, 1000, 250);
    engine.pause();
    EXPECT_FALSE(engine.isPlaying());
    EXPECT_TRUE(silent(pull(engine, 5000)));
    EXPECT_EQ(engine.sampleTime(), 1000);
    engine.play();
    const std::vector<float> rest = pull(engine, 2000, 250);
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(heard, ramp(3000, 0));
}

TEST(AudioEngine, SampleTimeCountsContentFramesAtEveryRate)
{
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        AudioEngine engine(AudioEngine::Output::Manual);
        engine.setRate(rate);
        engine.scheduleBuffer(tone(48000), {});
        engine.play();
        pull(engine, 12000);
        // One second of output consumed about rate seconds of content (the stretcher reads a little ahead).
        const double expected = 12000.0 * rate;
        ASSERT_TRUE(engine.sampleTime().has_value());
        EXPECT_GE(double(*engine.sampleTime()), expected - 1);
        EXPECT_LE(double(*engine.sampleTime()), expected + 4096 + 2400);
        engine.pause();
        const auto frozen = engine.sampleTime();
        pull(engine, 4800);
        EXPECT_EQ(engine.sampleTime(), frozen);
        engine.stop();
        EXPECT_EQ(engine.sampleTime(), std::nullopt);
        engine.play();
        pull(engine, 480);
        EXPECT_EQ(engine.sampleTime(), 0); // starts again from nothing
    }
}

TEST(AudioEngine, StopRunsDiscardedCompletionsOnceAndLeavesNothingBehind)
{
    for (float rate : kRates) {
        SCOPED_TRACE(rate);
        AudioEngine engine(AudioEngine::Output::Manual);
        engine.setRate(rate);
        Counter counter;
        for (int i = 0; i < 4; ++i)
            engine.scheduleBuffer(tone(4800), counter.make(size_t(i)));
        engine.play();
        pull(engine, int(7200 / rate)); // into the second buffer, with a stretcher backlog off rate 1
        EXPECT_EQ(counter.calls, std::vector<int>({1, 0, 0, 0}));

        engine.stop();
        EXPECT_EQ(counter.calls, std::vector<int>({1, 1, 1, 1}));
        EXPECT_FALSE(engine.isPlaying());
        engine.play();
        EXPECT_TRUE(silent(pull(engine, 24000)));
        EXPECT_EQ(counter.calls, std::vector<int>({1, 1, 1, 1}));

        // The next schedule starts clean: at rate 1 its samples come out exactly.
        engine.stop();
        engine.setRate(1.0f);
        engine.scheduleBuffer(ramp(2000, 0), counter.make(4));
        engine.play();
        const std::vector<float> out = pull(engine, 2000);
        EXPECT_EQ(out, ramp(2000, 0));
        EXPECT_EQ(counter.calls.back(), 1);
    }
}

TEST(AudioEngine, RateChangesMidBufferKeepCompletionsAndSampleTime)
{
    struct Case
    {
        float first;
        float second;
    };
    const Case cases[] = {{1.0f, 2.0f}, {1.0f, 0.5f}, {1.5f, 1.0f}, {2.0f, 0.5f}, {0.5f, 1.25f}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " -> " << c.second);
        AudioEngine engine(AudioEngine::Output::Manual);
        engine.setRate(c.first);
        Counter counter;
        engine.scheduleBuffer(tone(24000), counter.make(0));
        engine.scheduleBuffer(tone(24000), counter.make(1));
        engine.play();
        pull(engine, 6000);
        engine.setRate(c.second);
        std::vector<float> out;
        while (counter.calls[1] == 0 && out.size() < 200000) {
            const std::vector<float> block = pull(engine, 480);
            out.insert(out.end(), block.begin(), block.end());
        }
        EXPECT_EQ(counter.calls, std::vector<int>({1, 1}));
        EXPECT_EQ(engine.sampleTime(), 48000);
        // The rest of the content, 48000 frames less what the first rate consumed, at the second rate.
        const double expected = (48000.0 - 6000.0 * c.first) / c.second;
        EXPECT_NEAR(double(audibleEnd(out)), expected, 2400 + expected * 0.03);
        EXPECT_TRUE(silent(pull(engine, 4800)));
    }
}

TEST(AudioEngine, StarvedStretcherPlaysItsTailAndPicksUpLaterBuffers)
{
    AudioEngine engine(AudioEngine::Output::Manual);
    engine.setRate(1.5f);
    Counter counter;
    engine.scheduleBuffer(tone(4800), counter.make(0));
    engine.play();
    const std::vector<float> first = pull(engine, 9600);
    EXPECT_EQ(counter.calls[0], 1);
    EXPECT_NEAR(double(audibleEnd(first)), 3200, 200);

    // A stream that lags: more audio arrives after the player ran dry.
    engine.scheduleBuffer(tone(4800), counter.make(1));
    const std::vector<float> second = pull(engine, 9600);
    EXPECT_EQ(counter.calls[1], 1);
    EXPECT_NEAR(double(audibleEnd(second)), 3200, 200);
    EXPECT_EQ(engine.sampleTime(), 9600);
}

TEST(AudioEngine, RateIsClamped)
{
    struct Case
    {
        float set;
        float expected;
    };
    const Case cases[] = {{0.1f, 0.5f}, {0.5f, 0.5f}, {1.25f, 1.25f}, {2.0f, 2.0f}, {7.0f, 2.0f}, {-1.0f, 0.5f}};
    AudioEngine engine(AudioEngine::Output::Manual);
    EXPECT_EQ(engine.rate(), 1.0f);
    for (const Case &c : cases) {
        engine.setRate(c.set);
        EXPECT_EQ(engine.rate(), c.expected) << c.set;
    }
    engine.setRate(std::nanf(""));
    EXPECT_EQ(engine.rate(), 0.5f); // kept
}

TEST(AudioEngine, TapDeliversPlayerOutputInBlocksWithMediaTime)
{
    double now = 100.0;
    AudioEngine engine(AudioEngine::Output::Manual, [&] { return now; });
    struct Block
    {
        std::vector<float> samples;
        double time;
    };
    std::vector<Block> blocks;
    engine.installTap(1024, [&](const float *s, int n, double t) { blocks.push_back({{s, s + n}, t}); });
    engine.scheduleBuffer(ramp(3000, 0), {});
    engine.play();
    pull(engine, 1000);
    EXPECT_TRUE(blocks.empty());
    now = 101.5;
    pull(engine, 1100);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].samples, ramp(1024, 0));
    EXPECT_EQ(blocks[1].samples, ramp(1024, 1024));
    EXPECT_EQ(blocks[0].time, 101.5);

    // Paused, the player puts out silence, and the tap follows it.
    engine.pause();
    blocks.clear();
    pull(engine, 2048);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].samples, std::vector<float>(1024, 0.0f));

    engine.removeTap();
    blocks.clear();
    engine.play();
    pull(engine, 4800);
    EXPECT_TRUE(blocks.empty());
}

TEST(AudioEngine, TapSeesContentFramesWhenStretching)
{
    AudioEngine engine(AudioEngine::Output::Manual);
    int64_t tapped = 0;
    engine.installTap(1024, [&](const float *s, int n, double) {
        tapped += std::count_if(s, s + n, [](float x) { return x != 0.0f; });
    });
    engine.setRate(2.0f);
    std::vector<float> content(24000, 0.25f);
    engine.scheduleBuffer(content, {});
    engine.play();
    pull(engine, 24000);
    EXPECT_NEAR(double(tapped), 24000, 1024);
}

TEST(AudioEngine, CompletionsRunExactlyOnceUnderConcurrentRenderingAndStops)
{
    AudioEngine engine(AudioEngine::Output::Manual);
    constexpr int kBuffers = 3000;
    std::vector<std::atomic<int>> calls(kBuffers);
    std::atomic<bool> done = false;
    std::thread renderer([&] {
        std::vector<float> out(256);
        while (!done)
            engine.pull(out.data(), int(out.size()));
    });
    std::mt19937 random(7);
    engine.play();
    for (int i = 0; i < kBuffers; ++i) {
        engine.scheduleBuffer(tone(int(random() % 300)), [&calls, i] { ++calls[size_t(i)]; });
        switch (random() % 50) {
        case 0:
            engine.stop();
            engine.play();
            break;
        case 1:
            engine.setRate(random() % 2 ? 1.0f : 1.5f);
            break;
        case 2:
            engine.pause();
            engine.play();
            break;
        default:
            break;
        }
    }
    engine.stop();
    done = true;
    renderer.join();
    for (int i = 0; i < kBuffers; ++i)
        ASSERT_EQ(calls[size_t(i)].load(), 1) << i;
}
