// How soon the sound device follows the controls: the narration engine on the default sound device,
// what it plays recorded from the sink's monitor. For 20 runs (or the first argument) each it measures from the start of
// playback (isPlaying turning true) to the first frame heard, for a new engine, 10 s after a
// narration ended and right after one ended; and from pausePlayback(), stop() and a seek into silence to
// the last frame heard. The audio is history sessions: a loud and a quiet constant level, and a
// loud stretch followed by silence.

#include "SinkMonitor.h"

#include "narration/HistoryManager.h"
#include "narration/SpeechManager.h"
#include "narration/UsageManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/clock/Clock.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace orvanta;
using test::SinkMonitor;
using test::nowNs;
using namespace std::chrono_literals;

namespace {

// Runs and idle time, unless given as arguments (audio_response_bench RUNS IDLE_SECONDS).
constexpr int kDefaultRuns = 20;
constexpr int kDefaultIdleSeconds = 10;
constexpr int kLoud = 8000;   // the loud level; the quiet one is a fifth of it
constexpr int kHeard = 4000;  // louder than this is the loud level heard
constexpr int kSilent = 400;  // quieter than this is silence
constexpr auto kPlayBeforeControl = 500ms;
constexpr auto kWindow = 1000ms;
constexpr auto kSettle = 300ms;
constexpr double kStartTarget = 50;
constexpr double kStopTarget = 30;

QByteArray level(int frames, int value)
{
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i) {
        pcm[2 * i] = char(value & 0xff);
        pcm[2 * i + 1] = char((value >> 8) & 0xff);
    }
    return pcm;
}

void runEvents(std::chrono::milliseconds duration)
{
    const std::int64_t until = nowNs() + std::chrono::nanoseconds(duration).count();
    while (nowNs() < until) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(1ms);
    }
}

bool runEventsUntil(const std::function<bool()> &done, std::chrono::milliseconds timeout = 10s)
{
    const std::int64_t until = nowNs() + std::chrono::nanoseconds(timeout).count();
    while (!done()) {
        if (nowNs() > until)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

struct Series
{
    std::string name;
    double target;
    std::vector<double> ms;

    void print() const
    {
        if (ms.empty()) {
            std::printf("%-34s not measured\n", name.c_str());
            return;
        }
        std::vector<double> v = ms;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
        std::printf("%-34s median %6.1f ms, worst %6.1f ms, %zu runs (target < %.0f ms)\n", name.c_str(), median,
                    v.back(), n, target);
    }
};

// The engine and the manager on the sound device, made together as at the program's start.
struct Player
{
    explicit Player(HistoryManager &history, UsageManager &usage)
        : engine(audio::AudioEngine::Output::Device), speech(engine, Clock::system(), Scheduler::system(), history, usage)
    {
        QObject::connect(&speech, &SpeechManager::isPlayingChanged, [this] {
            if (speech.isPlaying() && startedNs == 0)
                startedNs = nowNs();
        });
    }
    // Plays a session; returns when playback started (0 if it did not).
    std::int64_t play(const QUuid &id)
    {
        startedNs = 0;
        speech.playHistorySession(id);
        return startedNs;
    }

    audio::AudioEngine engine;
    SpeechManager speech;
    std::int64_t startedNs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("Orvanta"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvanta"));
    QCoreApplication app(argc, argv);
    const int kRuns = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRuns;
    const auto kIdle = std::chrono::seconds(argc > 2 ? std::max(0, std::atoi(argv[2])) : kDefaultIdleSeconds);
    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    HistoryManager history(scratch.path() + QStringLiteral("/History"));
    UsageManager usage;

    const auto addSession = [&](const QString &name, const QByteArray &pcm) {
        history.addSession(name, QStringLiteral("marin"), pcm, double(pcm.size()) / 2 / audio::kSampleRate);
        for (const NarrationSession &s : history.sessions())
            if (s.text == name)
                return s.id;
        return QUuid();
    };
    const QUuid loud = addSession(QStringLiteral("loud"), level(3 * audio::kSampleRate, kLoud));
    const QUuid quiet = addSession(QStringLiteral("quiet"), level(audio::kSampleRate * 3 / 10, kLoud / 5));
    const QUuid loudThenSilent = addSession(QStringLiteral("loud then silent"),
                                            level(3 * audio::kSampleRate, kLoud) + level(3 * audio::kSampleRate, 0));

    SinkMonitor monitor;
    if (!monitor.start()) {
        std::fprintf(stderr, "the default sink's monitor records nothing (is a sound server running?)\n");
        return 1;
    }

    Series fresh{"start, new engine", kStartTarget, {}};
    Series idle{"start, after " + std::to_string(kIdle.count()) + " s idle", kStartTarget, {}};
    Series following{"start, right after a narration", kStartTarget, {}};
    Series pause{"pausePlayback to silence", kStopTarget, {}};
    Series stop{"stop to silence", kStopTarget, {}};
    Series seek{"seek into silence to silence", kStopTarget, {}};

    const auto heardAfter = [&](std::int64_t started, Series &series) {
        const auto heard = started ? monitor.firstLoud(started, kHeard, 2000ms) : std::nullopt;
        // The recording places frames to within a few milliseconds, early or late: a sound heard at
        // once can show as slightly before its start.
        if (heard)
            series.ms.push_back(std::max(0.0, double(*heard - started) / 1e6));
        else
            std::fprintf(stderr, "%s: nothing heard\n", series.name.c_str());
    };
    const auto silentAfter = [&](const std::function<void()> &control, Series &series) {
        const std::int64_t at = nowNs();
        control();
        const auto last = monitor.lastLoud(at, kSilent, kWindow);
        series.ms.push_back(last ? std::max(0.0, double(*last - at) / 1e6) : 0.0);
    };

    for (int run = 0; run < kRuns; ++run) {
        Player player(history, usage);
        if (player.speech.currentError()) {
            std::fprintf(stderr, "%s\n", qPrintable(player.speech.currentError()->errorDescription()));
            return 1;
        }
        heardAfter(player.play(loud), fresh);
        player.speech.stop();
        runEvents(kSettle);
    }

    Player player(history, usage);
    for (int run = 0; run < kRuns; ++run) {
        // A narration to its end, then the next one at once.
        player.play(quiet);
        runEventsUntil([&] { return !player.speech.isPlaying(); });
        heardAfter(player.play(loud), following);

        runEvents(kPlayBeforeControl);
        silentAfter([&] { player.speech.pausePlayback(); }, pause);
        player.speech.stop();

        player.play(loud);
        runEvents(kPlayBeforeControl);
        silentAfter([&] { player.speech.stop(); }, stop);

        player.play(loudThenSilent);
        runEvents(kPlayBeforeControl);
        silentAfter([&] { player.speech.seekToProgress(0.75); }, seek);
        player.speech.stop();
        runEvents(kSettle);
    }

    for (int run = 0; run < kRuns; ++run) {
        // A narration to its end, then nothing for a while.
        player.play(quiet);
        runEventsUntil([&] { return !player.speech.isPlaying(); });
        runEvents(kIdle);
        heardAfter(player.play(loud), idle);
        player.speech.stop();
    }

    std::printf("sound device response, %d runs each (recorded from the default sink's monitor)\n", kRuns);
    for (const Series *s : {&fresh, &idle, &following, &pause, &stop, &seek})
        s->print();
    return 0;
}
