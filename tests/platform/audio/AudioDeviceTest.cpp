// The engine on the real sound device: tones played into the test server's null sink arrive on its
// monitor, audible and of the right length; an idle output is corked, a pause keeps what it held.

#include "platform/audio/AudioEngine.h"

#include "ChildProcess.h"
#include "SinkMonitor.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using orvanta::audio::AudioEngine;
using orvanta::audio::kSampleRate;
using orvanta::test::spinUntil;

namespace {

constexpr double kHz = 440;
constexpr float kAmplitude = 0.5f;
constexpr int kLoud = 4000; // well above the resampler's ripple, well below the tone's peak

std::vector<float> tone(int frames)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = kAmplitude * float(std::sin(2 * std::numbers::pi * kHz * i / kSampleRate));
    return v;
}

// Records the null sink's monitor as 16-bit mono at the engine's rate.
class MonitorRecorder
{
public:
    // The monitor flows (silence) before anything plays, so the start of what follows is caught.
    bool flowing()
    {
        return m_process.started() && spinUntil([&] { return frames() >= kSampleRate / 10; });
    }
    qsizetype frames() { return m_process.output().size() / 2; }
    // Lets what the sink and the server still hold reach the monitor.
    bool recordFor(int moreFrames)
    {
        const qsizetype target = frames() + moreFrames;
        return spinUntil([&] { return frames() >= target; });
    }

    struct Span
    {
        size_t first;
        size_t last;
        int crossings;
        double rms;
        // Quiet frames inside: the server running dry for a moment on a busy machine delays what
        // follows without losing it.
        size_t gaps = 0;
        double length() const { return double(last - first + 1 - gaps); }
    };
    // The loud stretches of the recording, split where a tenth of a second is quiet.
    std::vector<Span> loudSpans()
    {
        const QByteArray bytes = m_process.output();
        std::vector<qint16> s(size_t(bytes.size() / 2));
        std::memcpy(s.data(), bytes.constData(), s.size() * 2);
        std::vector<Span> spans;
        for (size_t i = 0; i < s.size(); ++i) {
            if (std::abs(int(s[i])) <= kLoud)
                continue;
            if (spans.empty() || i - spans.back().last > size_t(kSampleRate / 10))
                spans.push_back({i, i, 0, 0});
            const size_t quiet = i - spans.back().last - (i == spans.back().first ? 0 : 1);
            if (quiet > kGapFrames)
                spans.back().gaps += quiet;
            spans.back().last = i;
        }
        for (Span &span : spans) {
            double squares = 0;
            for (size_t i = span.first; i <= span.last; ++i) {
                squares += double(s[i]) * s[i];
                if (i > span.first && (s[i - 1] < 0) != (s[i] < 0))
                    ++span.crossings;
            }
            span.rms = std::sqrt(squares / span.length()) / 32768.0;
        }
        return spans;
    }

private:
    // Longer than the tone is quiet around a zero crossing (a few frames).
    static constexpr size_t kGapFrames = 48;

    orvanta::test::ChildProcess m_process{
        QStringLiteral("parec"),
        {QStringLiteral("-d"), QStringLiteral("test.monitor"), QStringLiteral("--format=s16le"),
         QStringLiteral("--rate=24000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")}};
};

void expectTone(const MonitorRecorder::Span &span, double seconds)
{
    SCOPED_TRACE(testing::Message() << "span " << span.first << ".." << span.last << " gaps " << span.gaps << " rms "
                                    << span.rms);
    EXPECT_NEAR(span.length(), seconds * kSampleRate, 0.01 * seconds * kSampleRate + 48);
    EXPECT_NEAR(span.rms, kAmplitude / std::sqrt(2.0), 0.1);
    // The pitch is kept at every rate: 440 Hz crosses zero 880 times a second.
    EXPECT_NEAR(span.crossings, 2 * kHz * seconds, 2 * kHz * seconds * 0.05);
}

bool outputCorked()
{
    return orvanta::test::ChildProcess::run(QStringLiteral("pactl"), {QStringLiteral("list"), QStringLiteral("sink-inputs")})
        .output.contains("Corked: yes");
}

} // namespace

TEST(AudioDevice, PlaysIntoTheSoundServer)
{
    struct Case
    {
        float rate;
        int contentFrames;
    };
    // Both last one second when heard.
    const Case cases[] = {{1.0f, kSampleRate}, {2.0f, 2 * kSampleRate}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        MonitorRecorder recorder;
        ASSERT_TRUE(recorder.flowing());

        std::atomic<int> completions = 0;
        std::atomic<bool> onOutputThread = false;
        AudioEngine engine(AudioEngine::Output::Device);
        QString error;
        ASSERT_TRUE(engine.start(&error)) << error.toStdString();
        EXPECT_TRUE(engine.isRunning());
        engine.setRate(c.rate);
        engine.scheduleBuffer(tone(c.contentFrames), [&] {
            onOutputThread = QThread::currentThread() != QCoreApplication::instance()->thread();
            ++completions;
        });
        engine.play();
        ASSERT_TRUE(spinUntil([&] { return completions.load() == 1; }));
        ASSERT_TRUE(recorder.recordFor(kSampleRate / 2));
        engine.stop();
        EXPECT_EQ(completions.load(), 1);
        EXPECT_TRUE(onOutputThread.load());

        const auto spans = recorder.loudSpans();
        ASSERT_EQ(spans.size(), 1u);
        expectTone(spans[0], 1.0);
    }
}

TEST(AudioDevice, IdleOutputIsCorkedAndPauseKeepsWhatItHeld)
{
    MonitorRecorder recorder;
    ASSERT_TRUE(recorder.flowing());
    std::atomic<int> completions = 0;
    AudioEngine engine(AudioEngine::Output::Device);
    QString error;
    ASSERT_TRUE(engine.start(&error)) << error.toStdString();
    EXPECT_TRUE(outputCorked());

    // The end of a narration: stopped once everything was rendered, its tail is still heard and the
    // output corks itself afterwards.
    engine.scheduleBuffer(tone(kSampleRate * 3 / 10), [&] { ++completions; });
    engine.play();
    // The server takes the uncork in its own time.
    EXPECT_TRUE(spinUntil([] { return !outputCorked(); }));
    ASSERT_TRUE(spinUntil([&] { return completions.load() == 1; }));
    engine.stop();
    ASSERT_TRUE(spinUntil(outputCorked));

    // Paused halfway, the output corks with what it holds; the resume plays it, so the two parts
    // add up to the whole tone.
    engine.scheduleBuffer(tone(kSampleRate / 2), [&] { ++completions; });
    engine.play();
    ASSERT_TRUE(spinUntil([&] { return engine.sampleTime().value_or(0) >= kSampleRate / 4; }));
    engine.pause();
    EXPECT_TRUE(outputCorked());
    const std::int64_t heardAtPause = *engine.sampleTime();
    ASSERT_TRUE(recorder.recordFor(kSampleRate / 4));
    EXPECT_EQ(engine.sampleTime(), heardAtPause) << "the position moved while paused";
    engine.play();
    ASSERT_TRUE(spinUntil([&] { return completions.load() == 2; }));
    ASSERT_TRUE(recorder.recordFor(kSampleRate / 2));
    engine.stop();

    const auto spans = recorder.loudSpans();
    ASSERT_EQ(spans.size(), 3u);
    expectTone(spans[0], 0.3);
    EXPECT_NEAR(spans[1].length() + spans[2].length(), 0.5 * kSampleRate, 0.01 * 0.5 * kSampleRate + 96);
    // What had been heard at the pause is what the monitor recorded before it (give or take a block).
    EXPECT_NEAR(double(heardAtPause), spans[1].length(), 0.02 * kSampleRate);
}

namespace {

// What a start, a pause or a stop may take to be heard; the output's buffer alone would be 40 ms.
constexpr std::chrono::milliseconds kPrompt{25};
// How far off the recording may place a frame.
constexpr std::chrono::milliseconds kPlacement{5};
constexpr float kLevel = 0.25f;
constexpr int kHeard = 4000; // the level heard, not the quiet one
constexpr int kSilent = 400;

std::vector<float> level(int frames, float value = kLevel)
{
    return std::vector<float>(size_t(frames), value);
}

std::int64_t ns(std::chrono::milliseconds ms)
{
    return std::chrono::nanoseconds(ms).count();
}

} // namespace

TEST(AudioDevice, StartsPausesAndStopsAreHeardAtOnce)
{
    using orvanta::test::nowNs;
    orvanta::test::SinkMonitor monitor;
    ASSERT_TRUE(monitor.start("test"));

    const auto playing = [](AudioEngine &engine) {
        engine.scheduleBuffer(level(2 * kSampleRate), {});
        engine.play();
        ASSERT_TRUE(spinUntil([&] { return engine.sampleTime().value_or(0) > kSampleRate / 4; }));
    };
    const auto startHalfASecond = [](AudioEngine &e) {
        e.scheduleBuffer(level(kSampleRate / 2), {});
        e.play();
    };
    // A short quiet sound played until its last frame is heard, then the engine stopped.
    const auto playQuietlyToTheEnd = [](AudioEngine &e) {
        std::atomic<bool> done = false;
        e.scheduleBuffer(level(kSampleRate / 5, kLevel / 5), [&] { done = true; });
        e.play();
        ASSERT_TRUE(spinUntil([&] { return done.load(); }));
        e.stop();
    };
    struct Case
    {
        const char *name;
        std::function<void(AudioEngine &)> setUp;
        std::function<void(AudioEngine &)> control;
        bool sounds; // the control starts sound (else it silences it)
    };
    const Case cases[] = {
        {"start of a new output", [](AudioEngine &) {}, startHalfASecond, true},
        {"start right after the last audio was heard", playQuietlyToTheEnd, startHalfASecond, true},
        {"start once the output corked itself after the last audio",
         [&](AudioEngine &e) {
             playQuietlyToTheEnd(e);
             ASSERT_TRUE(spinUntil(outputCorked));
         },
         startHalfASecond, true},
        {"pause", playing, [](AudioEngine &e) { e.pause(); }, false},
        {"stop", playing, [](AudioEngine &e) { e.stop(); }, false},
        {"seek into silence",
         playing,
         [](AudioEngine &e) {
             e.stop();
             e.scheduleBuffer(level(kSampleRate, 0.0f), {});
             e.play();
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AudioEngine engine(AudioEngine::Output::Device);
        QString error;
        ASSERT_TRUE(engine.start(&error)) << error.toStdString();
        c.setUp(engine);
        const std::int64_t at = nowNs();
        c.control(engine);
        if (c.sounds) {
            const auto heard = monitor.firstLoud(at, kHeard, std::chrono::milliseconds(1000));
            ASSERT_TRUE(heard.has_value()) << "nothing heard";
            EXPECT_LT(*heard - at, ns(kPrompt)) << "heard after " << double(*heard - at) / 1e6 << " ms";
        } else {
            // Nothing loud after the control at all counts as silent at once.
            const auto last = monitor.lastLoud(at, kSilent, std::chrono::milliseconds(1000));
            const std::int64_t silentAfter = last ? *last - at : 0;
            EXPECT_LT(silentAfter, ns(kPrompt)) << "silent after " << double(silentAfter) / 1e6 << " ms";
        }
        engine.stop();
    }
}

TEST(AudioDevice, ABufferCompletesOnceItsEndHasBeenHeard)
{
    using orvanta::test::nowNs;
    orvanta::test::SinkMonitor monitor;
    ASSERT_TRUE(monitor.start("test"));
    AudioEngine engine(AudioEngine::Output::Device);
    QString error;
    ASSERT_TRUE(engine.start(&error)) << error.toStdString();

    std::atomic<std::int64_t> completedAt = 0;
    const std::int64_t start = nowNs();
    engine.scheduleBuffer(level(kSampleRate * 3 / 10), [&] { completedAt = nowNs(); });
    engine.play();
    ASSERT_TRUE(spinUntil([&] { return completedAt.load() != 0; }));
    const auto end = monitor.lastLoud(start, kSilent, std::chrono::milliseconds(1000));
    ASSERT_TRUE(end.has_value()) << "nothing heard";
    EXPECT_LE(*end, completedAt + ns(kPlacement)) << "completed " << double(*end - completedAt) / 1e6
                                                  << " ms before its end was heard";
    // The next block the output asks for notices it.
    EXPECT_LT(completedAt - *end, ns(std::chrono::milliseconds(60)));
    engine.stop();
}

TEST(AudioDevice, TheEngineGoesAwayWhileTheOutputRenders)
{
    // The output thread keeps asking for audio until the output is closed inside the engine's
    // destructor; nothing it touches meanwhile may be torn down under it (run under ThreadSanitizer).
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        std::atomic<int> completions = 0;
        std::atomic<int> taps = 0;
        {
            AudioEngine engine(AudioEngine::Output::Device);
            QString error;
            ASSERT_TRUE(engine.start(&error)) << error.toStdString();
            engine.installTap(1024, [&](const float *, int, double) { ++taps; });
            for (int i = 0; i < 10; ++i)
                engine.scheduleBuffer(tone(kSampleRate / 5), [&] { ++completions; });
            engine.play();
            ASSERT_TRUE(spinUntil([&] { return engine.sampleTime().value_or(0) > kSampleRate / 10 && taps > 0; }));
        }
        // What had not been heard is dropped with the engine, not completed.
        EXPECT_LT(completions.load(), 10);
    }
}
