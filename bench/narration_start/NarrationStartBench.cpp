// How long a narration takes to start: a speech reply streams from the loopback fake at real-time
// pace (9600 bytes every 200 ms). First through the manual output, pulled by a thread at the
// device's pace, then through the sound device, recorded from the default sink's monitor. For each
// it prints the time from the request being sent to the first frame out (manual) or heard (device),
// and that time minus the moment the 24000th byte was sent (the network's share): what is left is
// the engine's own overhead (receive, cut, schedule, start, render), plus on the device what the
// sound server takes to play it.

#include "FakeSpeechServer.h"
#include "ManualWakeSource.h"
#include "MemorySecretStore.h"
#include "RecordingBrowser.h"
#include "SinkMonitor.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "narration/HistoryManager.h"
#include "narration/SpeechManager.h"
#include "narration/UsageManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

using namespace orvanta;
using Clock_ = std::chrono::steady_clock;

namespace {

constexpr int kRuns = 20;
constexpr std::size_t kPieceBytes = 9600;
constexpr std::chrono::milliseconds kPacing{200}; // 9600 bytes = 0.2 s: real time
constexpr std::size_t kThresholdByte = 24000;
constexpr std::size_t kReplyBytes = 96000;
// The pulling thread wakes this often; it renders what the device would have consumed by then.
constexpr std::chrono::microseconds kPullPeriod{100};
constexpr int kMaxSlice = 240;
// Louder than this on the monitor is the reply's tone (4000) heard.
constexpr int kHeardLevel = 2000;
constexpr std::chrono::milliseconds kHeardWindow{3000};

std::int64_t nanos(Clock_::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// A constant non-zero sample, so the very first frame is told from silence.
std::string tone(std::size_t bytes)
{
    std::string pcm(bytes, '\0');
    for (std::size_t i = 0; i + 1 < bytes; i += 2) {
        pcm[i] = char(0xa0);
        pcm[i + 1] = char(0x0f); // 4000
    }
    return pcm;
}

// Renders the manual output at the device's pace and notes when sound first comes out.
class Puller
{
public:
    explicit Puller(audio::AudioEngine &engine) : m_engine(engine), m_thread([this] { run(); }) {}
    ~Puller()
    {
        m_running = false;
        m_thread.join();
    }
    void arm()
    {
        m_firstFrame = 0;
        m_armed = true;
    }
    std::int64_t firstFrame() const { return m_firstFrame; }

private:
    void run()
    {
        const auto start = Clock_::now();
        std::int64_t pulled = 0;
        std::vector<float> out(kMaxSlice);
        while (m_running) {
            const auto elapsed = std::chrono::duration<double>(Clock_::now() - start).count();
            auto due = std::int64_t(elapsed * audio::kSampleRate) - pulled;
            while (due > 0) {
                const int n = int(std::min<std::int64_t>(due, kMaxSlice));
                m_engine.pull(out.data(), n);
                pulled += n;
                due -= n;
                if (m_armed && std::any_of(out.begin(), out.begin() + n, [](float v) { return v != 0.0f; })) {
                    m_firstFrame = nanos(Clock_::now());
                    m_armed = false;
                }
            }
            std::this_thread::sleep_for(kPullPeriod);
        }
    }

    audio::AudioEngine &m_engine;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_armed{false};
    std::atomic<std::int64_t> m_firstFrame{0};
    std::thread m_thread;
};

bool spinUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Figures
{
    std::vector<double> totals;
    std::vector<double> overheads;
    bool failed = false;

    bool print(const char *output, const char *what) const
    {
        if (failed)
            return false;
        std::printf("%s: request to %s: median %.2f ms, worst %.2f ms\n", output, what, median(totals),
                    *std::max_element(totals.begin(), totals.end()));
        std::printf("%s: own overhead after the 24000th byte: median %.3f ms, worst %.3f ms\n", output,
                    median(overheads), *std::max_element(overheads.begin(), overheads.end()));
        return true;
    }
};

// Runs the narrations; firstFrame(requested) gives when sound first came out (0 while none).
Figures measure(SpeechManager &speech, test::FakeSpeechServer &server, const std::function<void()> &arm,
                const std::function<std::int64_t(std::int64_t requested)> &firstFrame)
{
    Figures figures;
    // The first narration warms up the connection machinery and is not counted.
    for (int run = -1; run < kRuns; ++run) {
        std::atomic<std::int64_t> thresholdSent{0};
        server.streamPcmInPieces(test::SpeechEndpoint::OpenAi, tone(kReplyBytes), kPieceBytes, kPacing,
                                 [&thresholdSent](std::size_t sent) {
                                     if (sent >= kThresholdByte && thresholdSent == 0)
                                         thresholdSent = nanos(Clock_::now());
                                 });
        arm();
        const std::int64_t requested = nanos(Clock_::now());
        auto task = speech.speak(QStringLiteral("Run %1 of the start benchmark").arg(run));
        std::int64_t first = 0;
        if (!spinUntil([&] { return thresholdSent != 0 && (first = firstFrame(requested)) != 0; },
                       std::chrono::seconds(10))) {
            std::fprintf(stderr, "run %d: no sound within 10 s\n", run);
            figures.failed = true;
            return figures;
        }
        speech.stop();
        if (run < 0)
            continue;
        figures.totals.push_back(double(first - requested) / 1e6);
        figures.overheads.push_back(double(first - thresholdSent) / 1e6);
    }
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    QCoreApplication app(argc, argv);
    // Nothing of the user's own settings or history is touched.
    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());

    test::FakeSpeechServer server;
    test::MemorySecretStore store;
    KeychainHelper keychain(store, QStringLiteral("bench.orvanta.narration"));
    keychain.save(QStringLiteral("sk-bench"), KeychainKey::openAIKey);
    Config config;
    config.openAiUrl = QString::fromStdString(server.baseUrl());
    config.backendUrl = config.openAiUrl;
    config.authUrl = QStringLiteral("http://127.0.0.1:9");
    test::RecordingBrowser browser;
    test::ManualWakeSource wake;
    AuthManager authManager(keychain, config, Clock::system(), Scheduler::system(), browser, wake);
    BalanceManager balance(authManager, config, Clock::system(), Scheduler::system(), browser, wake);

    HistoryManager history(scratch.path() + QStringLiteral("/History"));
    UsageManager usage;

    // Manual output: the engine's own share, without the device.
    {
        audio::AudioEngine engine(audio::AudioEngine::Output::Manual, [] { return Clock::system().mediaTime(); });
        SpeechManager speech(engine, Clock::system(), Scheduler::system(), history, usage);
        speech.setSpeechSources(keychain, authManager, balance, config);
        Puller puller(engine);
        const Figures figures = measure(speech, server, [&] { puller.arm(); },
                                        [&](std::int64_t) { return puller.firstFrame(); });
        if (!figures.print("manual output", "first frame at the output"))
            return 1;
    }

    // The sound device: the first frame heard on the default sink's monitor.
    test::SinkMonitor monitor;
    if (!monitor.start()) {
        std::printf("sound device: not measured (the default sink's monitor records nothing)\n");
        return 0;
    }
    audio::AudioEngine engine(audio::AudioEngine::Output::Device, [] { return Clock::system().mediaTime(); });
    SpeechManager speech(engine, Clock::system(), Scheduler::system(), history, usage);
    speech.setSpeechSources(keychain, authManager, balance, config);
    if (speech.currentError()) {
        std::printf("sound device: not measured (%s)\n", qPrintable(speech.currentError()->errorDescription()));
        return 0;
    }
    const Figures figures = measure(speech, server, [] {}, [&](std::int64_t requested) {
        return monitor.firstLoud(requested, kHeardLevel, kHeardWindow).value_or(0);
    });
    if (!figures.print("sound device", "first frame heard"))
        return 1;
    return 0;
}
