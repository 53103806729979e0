// CPU the whole process spends per second of wall time while the floating widget shows (a) the
// idle collapsed pill with its sweeps and flashes, (b) the collapsed pill while speech plays with
// the live waveform, (c) the open card with full controls and the progress row while speech plays.
// Runs the real panel on the X display (Xvfb) with the system clock and timers; the speech plays on
// the manual output, pulled at the device's pace by a thread, so the level tap feeds the waveform.

#include "NoKeyboard.h"
#include "SpeechLikePcm.h"
#include "narration/HistoryManager.h"
#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "narration/UsageManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/clock/Clock.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/FloatingWindowController.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

using namespace orvanta;

namespace {

constexpr std::chrono::seconds kIdleRun{27}; // three sweeps and their flashes
constexpr std::chrono::seconds kPlayRun{10};
constexpr std::chrono::seconds kSettle{2};
constexpr std::chrono::milliseconds kPullPeriod{20};

// Played like a real stream's device: whatever the wall clock says has been heard by now.
class Puller
{
public:
    explicit Puller(audio::AudioEngine &engine) : m_engine(engine), m_thread([this] { run(); }) {}
    ~Puller()
    {
        m_stop = true;
        m_thread.join();
    }

private:
    void run()
    {
        const auto start = std::chrono::steady_clock::now();
        std::int64_t pulled = 0;
        std::vector<float> out(4800);
        while (!m_stop) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::int64_t due = std::int64_t(elapsed * 24000) - pulled;
            while (due > 0) {
                const int n = int(std::min<std::int64_t>(due, std::int64_t(out.size())));
                m_engine.pull(out.data(), n);
                pulled += n;
                due -= n;
            }
            std::this_thread::sleep_for(kPullPeriod);
        }
    }

    audio::AudioEngine &m_engine;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};



// The engine with its stream steps reachable, as a narration drives them.
class BenchSpeechManager : public SpeechManager
{
public:
    using SpeechManager::SpeechManager;
    void load(const QByteArray &pcm)
    {
        setIsProcessing(true);
        m_isStreamActive = true;
        setHasContent(true);
        for (qsizetype at = 0; at < pcm.size(); at += kAudioChunkSize)
            receivePiece(pcm.mid(at, kAudioChunkSize));
        finishStream(kPrebufferBytes, false, NarrationTask());
    }
};

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The event loop, idle when nothing is due, for the span.
void runFor(std::chrono::milliseconds span)
{
    QEventLoop loop;
    QTimer::singleShot(span, &loop, &QEventLoop::quit);
    loop.exec();
}

// Percent of one core over the span.
double measure(std::chrono::seconds span)
{
    const double cpu0 = cpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    runFor(span);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return 100.0 * (cpuSeconds() - cpu0) / wall;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "widget_bench needs an X display (run it under Xvfb)\n");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);

    QTemporaryDir dir;
    audio::AudioEngine engine(audio::AudioEngine::Output::Manual, [] { return Clock::system().mediaTime(); });
    HistoryManager history(dir.path());
    UsageManager usage;
    BenchSpeechManager speech(engine, Clock::system(), Scheduler::system(), history, usage);
    test::NoKeyboard keyboard;
    TextCaptureManager capture(keyboard);
    FloatingWidgetViewModel viewModel(speech, capture, Scheduler::system());
    FloatingWindowController controller(viewModel, Clock::system(), Scheduler::system());
    runFor(kSettle);
    const double hiddenIdle = measure(kPlayRun);
    controller.showWidget();
    runFor(kSettle);

    const double idle = measure(kIdleRun);

    const Puller puller(engine);
    speech.load(test::speechLikePcm(24000 * 60));
    runFor(kSettle);
    const double playing = measure(kPlayRun);

    viewModel.setForceExpanded(true);
    runFor(kSettle);
    const double expanded = measure(kPlayRun);

    // The same playback with the panel hidden: what the engine and its output cost without the widget.
    controller.hideWidget();
    runFor(kSettle);
    const double hiddenPlaying = measure(kPlayRun);

    std::printf("widget CPU, percent of one core (whole process):\n");
    std::printf("  (a) idle, collapsed, sweeps running:        %.3f %%  (target < 0.2 %%)\n", idle);
    std::printf("  (b) playing, collapsed, waveform animating: %.2f %%  (target < 3 %%)\n", playing);
    std::printf("  (c) playing, full controls and progress:    %.2f %%  (target < 3 %%)\n", expanded);
    std::printf("  for reference, panel hidden: idle %.3f %%, playing %.2f %%\n", hiddenIdle, hiddenPlaying);
    return 0;
}
