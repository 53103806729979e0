// CPU the whole process spends per second of wall time while the floating widget shows (a) the
// idle collapsed pill with its sweeps and flashes, (b) the collapsed pill while speech plays with
// the live waveform, (c) the open card with full controls and the progress row while speech plays.
// Runs the real panel on the X display (Xvfb) with the system clock and timers; the speech plays on
// the manual output, pulled at the device's pace by a thread, so the level tap feeds the waveform.
// Each state also counts the frames the panel painted per second, and the widget's timer wake-ups
// (those of its view, view model and animations) while the panel is hidden.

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
#include <QEvent>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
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



// The system's timers, counting how often the widget's fire.
class CountingScheduler : public Scheduler
{
public:
    std::unique_ptr<Timer> createTimer() override { return std::make_unique<CountingTimer>(*this); }
    int fired = 0;

private:
    class CountingTimer : public Timer
    {
    public:
        explicit CountingTimer(CountingScheduler &owner) : m_owner(owner), m_timer(Scheduler::system().createTimer()) {}
        void start(std::chrono::milliseconds interval, bool repeating, std::function<void()> onTimeout) override
        {
            m_timer->start(interval, repeating, [this, onTimeout = std::move(onTimeout)] {
                ++m_owner.fired;
                onTimeout();
            });
        }
        void stop() override { m_timer->stop(); }
        bool isActive() const override { return m_timer->isActive(); }

    private:
        CountingScheduler &m_owner;
        std::unique_ptr<Timer> m_timer;
    };
};

// Counts the paint events of the panel: the frames it drew.
class FrameCounter : public QObject
{
public:
    explicit FrameCounter(QWidget &widget) { widget.installEventFilter(this); }
    int frames = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++frames;
        return false;
    }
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

struct Measured
{
    double cpuPercent = 0;   // of one core
    double framesPerSecond = 0;
    int wakeUps = 0;         // of the widget's timers
};

Measured measure(std::chrono::seconds span, const FrameCounter &frames, const CountingScheduler &timers)
{
    const double cpu0 = cpuSeconds();
    const int frames0 = frames.frames, fired0 = timers.fired;
    const auto wall0 = std::chrono::steady_clock::now();
    runFor(span);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    return {100.0 * (cpuSeconds() - cpu0) / wall, (frames.frames - frames0) / wall, timers.fired - fired0};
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
    CountingScheduler timers;
    FloatingWidgetViewModel viewModel(speech, capture, timers);
    FloatingWindowController controller(viewModel, Clock::system(), timers);
    const FrameCounter frames(*controller.panel());
    runFor(kSettle);
    const Measured hiddenIdle = measure(kPlayRun, frames, timers);
    controller.showWidget();
    runFor(kSettle);

    const Measured idle = measure(kIdleRun, frames, timers);

    const Puller puller(engine);
    speech.load(test::speechLikePcm(24000 * 60));
    runFor(kSettle);
    const Measured playing = measure(kPlayRun, frames, timers);

    viewModel.setForceExpanded(true);
    runFor(kSettle);
    const Measured expanded = measure(kPlayRun, frames, timers);

    // The same playback with the panel hidden: what the engine and its output cost without the widget.
    controller.hideWidget();
    runFor(kSettle);
    const Measured hiddenPlaying = measure(kPlayRun, frames, timers);

    std::printf("widget, whole process: CPU in percent of one core, frames painted per second\n");
    std::printf("  (a) idle, collapsed, sweeps running:        %.3f %%  %5.1f fps  (target < 0.1 %%)\n",
                idle.cpuPercent, idle.framesPerSecond);
    std::printf("  (b) playing, collapsed, waveform animating: %.2f %%   %5.1f fps  (target < 2 %%)\n",
                playing.cpuPercent, playing.framesPerSecond);
    std::printf("  (c) playing, full controls and progress:    %.2f %%   %5.1f fps  (target < 2.5 %%)\n",
                expanded.cpuPercent, expanded.framesPerSecond);
    std::printf("  panel hidden: idle %.3f %%, playing %.2f %%; widget timer wake-ups %d and %d (target 0)\n",
                hiddenIdle.cpuPercent, hiddenPlaying.cpuPercent, hiddenIdle.wakeUps, hiddenPlaying.wakeUps);
    return 0;
}
