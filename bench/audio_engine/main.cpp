// Speed and memory of the audio engine.
//
//   audio_engine_bench            all figures: each speed in a child process of its own (so that each
//                                 peak resident size is its own), then 10 s on the sound device
//   audio_engine_bench render R   one hour at speed R through the manual output
//   audio_engine_bench device     10 s at speed 1 through the sound device
//
// One hour of 16-bit PCM is received into one growing byte array, as the narration keeps it, converted
// piece by piece into float buffers of 0.2 s, all scheduled, and then rendered on this thread.

#include "platform/audio/AudioEngine.h"

#include <QCoreApplication>
#include <QProcess>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <numbers>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <vector>

using orvanta::audio::AudioEngine;
using orvanta::audio::kSampleRate;

namespace {

constexpr int kSeconds = 3600;
constexpr int kChunkBytes = 9600; // what the stream receiver schedules at a time
constexpr int kPullFrames = 480;  // 20 ms, about what the sound server asks for
constexpr double kRawBytes = double(kSeconds) * kSampleRate * 2;
constexpr int kDeviceSeconds = 10;
constexpr int kIdleSettleSeconds = 2;
constexpr int kIdleSeconds = 5;
const float kRates[] = {0.5f, 1.0f, 1.25f, 1.5f, 2.0f};

double threadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

double processCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double peakResidentBytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) * 1024.0;
}

// Something with the shape of speech: a voiced tone whose pitch wanders, in syllables and pauses.
// One minute of it is made once and repeated.
class SpeechLikeSignal
{
public:
    SpeechLikeSignal() : m_pattern(size_t(kPatternSeconds) * kSampleRate)
    {
        double phase = 0;
        uint32_t noise = 1;
        for (size_t i = 0; i < m_pattern.size(); ++i) {
            const double t = double(i) / kSampleRate;
            const double pitch = 120 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
            phase += 2 * std::numbers::pi * pitch / kSampleRate;
            const double syllable = std::max(0.0, std::sin(2 * std::numbers::pi * 4 * t));
            const double pause = std::fmod(t, 3.0) < 2.6 ? 1.0 : 0.0;
            noise = noise * 1103515245u + 12345u;
            const double hiss = (double(noise >> 16 & 0x7fff) / 32768.0 - 0.5) * 0.02;
            const double v =
                syllable * pause * (0.5 * std::sin(phase) + 0.25 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase))
                + hiss;
            m_pattern[i] = qint16(std::lround(std::clamp(v, -1.0, 1.0) * 20000));
        }
    }

    void fill(char *bytes, int frames)
    {
        for (int i = 0; i < frames; ++i) {
            std::memcpy(bytes + 2 * i, &m_pattern[m_position], 2);
            m_position = (m_position + 1) % m_pattern.size();
        }
    }

private:
    static constexpr int kPatternSeconds = 60;
    std::vector<qint16> m_pattern;
    size_t m_position = 0;
};

std::vector<float> toFloat(const char *bytes, int byteCount)
{
    std::vector<float> f(static_cast<size_t>(byteCount / 2));
    for (size_t i = 0; i < f.size(); ++i) {
        qint16 s;
        std::memcpy(&s, bytes + 2 * i, 2);
        f[i] = float(s) / 32768.0f;
    }
    return f;
}

// Receives and schedules the hour; returns the number of buffers.
int receiveAndSchedule(AudioEngine &engine, QByteArray &received, std::atomic<int> &completions, int seconds)
{
    SpeechLikeSignal signal;
    char chunk[kChunkBytes];
    const int chunks = seconds * kSampleRate * 2 / kChunkBytes;
    for (int i = 0; i < chunks; ++i) {
        signal.fill(chunk, kChunkBytes / 2);
        received.append(chunk, kChunkBytes);
        engine.scheduleBuffer(toFloat(chunk, kChunkBytes), [&completions] { ++completions; });
    }
    return chunks;
}

int renderOne(float rate)
{
    const double baseline = peakResidentBytes();
    QByteArray received;
    std::atomic<int> completions = 0;
    AudioEngine engine(AudioEngine::Output::Manual);
    QString error;
    engine.start(&error);
    engine.setRate(rate);
    const int buffers = receiveAndSchedule(engine, received, completions, kSeconds);

    std::vector<float> out(kPullFrames);
    int64_t frames = 0;
    engine.play();
    const double cpuStart = threadCpuSeconds();
    while (completions.load() < buffers) {
        engine.pull(out.data(), kPullFrames);
        frames += kPullFrames;
    }
    const double cpu = threadCpuSeconds() - cpuStart;
    const double heard = double(frames) / kSampleRate;
    const double peak = peakResidentBytes();
    std::printf("%5.2f  %9.0f  %8.2f  %9.0fx  %13.2fx  %12.2fx\n", double(rate), heard, cpu, heard / cpu,
                (peak - baseline) / kRawBytes, peak / kRawBytes);
    return 0;
}

int deviceRun()
{
    QByteArray received;
    std::atomic<int> completions = 0;
    AudioEngine engine(AudioEngine::Output::Device);
    QString error;
    if (!engine.start(&error)) {
        std::printf("device: not measured (%s)\n", qPrintable(error));
        return 0;
    }
    const int buffers = receiveAndSchedule(engine, received, completions, kDeviceSeconds);
    const double cpuStart = processCpuSeconds();
    const auto wallStart = std::chrono::steady_clock::now();
    engine.play();
    while (completions.load() < buffers)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const double cpu = processCpuSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    std::printf("device, speed 1: %d s of audio in %.2f s, CPU %.3f s = %.2f%% of one core per second of audio\n",
                kDeviceSeconds, wall, cpu, 100.0 * cpu / kDeviceSeconds);

    // Paused, the output corks its stream at once: nothing is rendered until the next play.
    engine.pause();
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSettleSeconds));
    const double idleStart = processCpuSeconds();
    std::this_thread::sleep_for(std::chrono::seconds(kIdleSeconds));
    std::printf("device, paused: %.3f%% of one core\n", 100.0 * (processCpuSeconds() - idleStart) / kIdleSeconds);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("render"))
        return renderOne(args[2].toFloat());
    if (args.size() >= 2 && args[1] == QLatin1String("device"))
        return deviceRun();

    std::printf("one hour of 24 kHz PCM (%.1f MB raw), manual output, pulled in %d-frame blocks\n", kRawBytes / 1e6,
                kPullFrames);
    // Real time is the time the output takes to hear. The work's memory is the peak resident size above
    // the process's size before it (libraries, Qt); the whole process's peak is shown beside it.
    std::printf("speed  heard (s)  CPU (s)  real time  work peak / raw  process / raw\n");
    std::fflush(stdout);
    for (float rate : kRates) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(app.applicationFilePath(), {QStringLiteral("render"), QString::number(double(rate))});
        child.waitForFinished(-1);
    }
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(), {QStringLiteral("device")});
    child.waitForFinished(-1);
    return 0;
}
