// The engine on the real sound device: a tone played into the test server's null sink arrives on its
// monitor, audible and of the right length.

#include "platform/audio/AudioEngine.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

using orvanta::audio::AudioEngine;
using orvanta::audio::kSampleRate;

namespace {

std::vector<float> tone(int frames, double hz, float amplitude)
{
    std::vector<float> v(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
        v[size_t(i)] = amplitude * float(std::sin(2 * std::numbers::pi * hz * i / kSampleRate));
    return v;
}

// Records the null sink's monitor as 16-bit mono at the engine's rate.
class MonitorRecorder
{
public:
    MonitorRecorder()
    {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput,
                         [this] { m_bytes += m_process.readAllStandardOutput(); });
        m_process.start(QStringLiteral("parec"), {QStringLiteral("-d"), QStringLiteral("test.monitor"),
                                                  QStringLiteral("--format=s16le"), QStringLiteral("--rate=24000"),
                                                  QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    }
    ~MonitorRecorder()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool started() { return m_process.waitForStarted(); }
    qsizetype frames() const { return m_bytes.size() / 2; }
    std::vector<qint16> samples() const
    {
        std::vector<qint16> s(size_t(m_bytes.size() / 2));
        std::memcpy(s.data(), m_bytes.constData(), s.size() * 2);
        return s;
    }

private:
    QProcess m_process;
    QByteArray m_bytes;
};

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
    constexpr double kHz = 440;
    constexpr float kAmplitude = 0.5f;
    constexpr int kLoud = 4000; // well above the resampler's ripple, well below the tone's peak

    for (const Case &c : cases) {
        SCOPED_TRACE(c.rate);
        MonitorRecorder recorder;
        ASSERT_TRUE(recorder.started());
        // The monitor flows (silence) before anything plays, so the start of the tone is caught.
        ASSERT_TRUE(orvanta::test::spinUntil([&] { return recorder.frames() >= kSampleRate / 10; }));

        AudioEngine engine(AudioEngine::Output::Device);
        QString error;
        ASSERT_TRUE(engine.start(&error)) << error.toStdString();
        EXPECT_TRUE(engine.isRunning());
        std::atomic<int> completions = 0;
        std::atomic<bool> onOutputThread = false;
        engine.setRate(c.rate);
        engine.scheduleBuffer(tone(c.contentFrames, kHz, kAmplitude), [&] {
            onOutputThread = QThread::currentThread() != QCoreApplication::instance()->thread();
            ++completions;
        });
        engine.play();
        ASSERT_TRUE(orvanta::test::spinUntil([&] { return completions.load() == 1; }));
        // What the sink and the server still hold reaches the monitor within their latency.
        const qsizetype atCompletion = recorder.frames();
        ASSERT_TRUE(orvanta::test::spinUntil([&] { return recorder.frames() >= atCompletion + kSampleRate / 2; }));
        engine.stop();
        EXPECT_EQ(completions.load(), 1);
        EXPECT_TRUE(onOutputThread.load());

        const std::vector<qint16> s = recorder.samples();
        size_t first = s.size(), last = 0;
        for (size_t i = 0; i < s.size(); ++i) {
            if (std::abs(int(s[i])) > kLoud) {
                first = std::min(first, i);
                last = i;
            }
        }
        ASSERT_LT(first, last) << "nothing audible arrived";
        const double heard = double(last - first + 1);
        EXPECT_NEAR(heard, kSampleRate, kSampleRate * 0.03);

        double squares = 0;
        int crossings = 0;
        for (size_t i = first; i <= last; ++i) {
            squares += double(s[i]) * s[i];
            if (i > first && (s[i - 1] < 0) != (s[i] < 0))
                ++crossings;
        }
        const double rms = std::sqrt(squares / heard) / 32768.0;
        EXPECT_NEAR(rms, kAmplitude / std::sqrt(2.0), 0.1);
        // The pitch is kept at every rate: 440 Hz crosses zero 880 times a second.
        EXPECT_NEAR(crossings, 2 * kHz, 2 * kHz * 0.05);
    }
}
