#include "platform/audio/AudioEngine.h"

#include "platform/audio/AudioDeviceOutput.h"
#include "platform/audio/AudioRenderer.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <mutex>

namespace orvanta::audio {

namespace {

constexpr float kMinRate = 0.5f;
constexpr float kMaxRate = 2.0f;

} // namespace

// Two sides: the main thread's (schedule, transport, rate) under m_mutex, held only to move a few
// fields or a queue across; and the rendering side (m_renderer, the tap gathering), touched only by the
// thread that renders. Completions stay on the main side until one side claims them under the lock,
// so each runs exactly once wherever the race between the last frame and stop() falls.
class AudioEngine::Impl final : private AudioRenderer::Listener
{
public:
    Impl(Output output, MediaClock mediaClock)
        : m_output(output), m_mediaClock(mediaClock ? std::move(mediaClock) : [] { return Clock::system().mediaTime(); })
    {
        if (output == Output::Device)
            m_device = std::make_unique<AudioDeviceOutput>(
                [this](float *out, int frames, int64_t queued) { return render(out, frames, queued); },
                [this](const QString &description) { outputFailed(description); });
    }

    ~Impl()
    {
        // The device thread renders until the output is gone, so rendering never looks at m_device
        // (it is cleared here, on the main thread); pending completions are dropped with the engine.
        m_device.reset();
    }

    bool start(QString *error)
    {
        if (m_output == Output::Manual) {
            m_manualStarted = true;
            return true;
        }
        return m_device->start(error);
    }

    bool isManual() const { return m_output == Output::Manual; }
    bool isRunning() const { return m_output == Output::Manual ? m_manualStarted : m_device->isRunning(); }

    void scheduleBuffer(std::vector<float> samples, Completion completion)
    {
        std::lock_guard lock(m_mutex);
        const uint64_t id = ++m_lastId;
        m_incoming.push_back(Incoming{std::move(samples), id});
        m_completions.push_back(Pending{id, std::move(completion), std::nullopt});
    }

    void setFailureHandler(Failure failed)
    {
        std::lock_guard lock(m_failureMutex);
        m_failed = std::move(failed);
    }

    void setPlaying(bool playing)
    {
        bool wasPlaying = false;
        {
            std::lock_guard lock(m_mutex);
            wasPlaying = m_playing;
            m_playing = playing;
        }
        if (!m_device)
            return;
        if (!playing) {
            m_device->pause();
            return;
        }
        // An output that failed, or never opened, is opened again for this play.
        if (!m_device->isRunning()) {
            QString error;
            if (!m_device->start(&error)) {
                outputFailed(error);
                return;
            }
        } else if (wasPlaying) {
            // Already rendering: what the device holds is this playback's own.
            return;
        }
        m_device->play();
    }

    void stop()
    {
        std::deque<Incoming> dropped;
        std::deque<Pending> discarded;
        bool unheard = false;
        {
            std::lock_guard lock(m_mutex);
            ++m_resetEpoch;
            m_playing = false;
            m_sampleTime.reset();
            // Everything scheduled has been heard when no completion waits: what the device still
            // holds is silence after it.
            unheard = !m_completions.empty();
            dropped.swap(m_incoming);
            discarded.swap(m_completions);
        }
        if (m_device && unheard) {
            m_device->pause();
            m_device->flush();
        }
        for (Pending &p : discarded)
            if (p.completion)
                p.completion();
    }

    bool isPlaying() const
    {
        std::lock_guard lock(m_mutex);
        return m_playing;
    }

    std::optional<int64_t> sampleTime() const
    {
        std::optional<int64_t> consumed;
        float rate = 1.0f;
        {
            std::lock_guard lock(m_mutex);
            consumed = m_sampleTime;
            rate = m_rate;
        }
        if (!consumed || !m_device)
            return consumed;
        // What the device holds has been consumed but not heard yet. Asked outside m_mutex: the
        // output's lock is held while it renders, and rendering takes m_mutex.
        const int64_t unheard = std::llround(double(m_device->delayFrames()) * double(rate));
        return std::max<int64_t>(0, *consumed - unheard);
    }

    void setRate(float rate)
    {
        if (std::isnan(rate))
            return;
        std::lock_guard lock(m_mutex);
        m_rate = std::clamp(rate, kMinRate, kMaxRate);
    }

    float rate() const
    {
        std::lock_guard lock(m_mutex);
        return m_rate;
    }

    void installTap(int blockFrames, TapBlock block)
    {
        std::lock_guard lock(m_tapMutex);
        m_tap = std::move(block);
        m_tapBlock.assign(size_t(std::max(blockFrames, 1)), 0.0f);
        m_tapFill = 0;
    }

    void removeTap()
    {
        std::lock_guard lock(m_tapMutex);
        m_tap = nullptr;
        m_tapFill = 0;
    }

    // queuedFrames: what the device holds ahead of this block, not yet heard. Returns whether the
    // engine was playing.
    bool render(float *out, int frameCount, int64_t queuedFrames)
    {
        bool playing = false;
        float rate = 1.0f;
        uint64_t epoch = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_renderEpoch != m_resetEpoch) {
                m_renderEpoch = m_resetEpoch;
                m_resetPending = true;
            }
            m_handoff.swap(m_incoming);
            playing = m_playing;
            rate = m_rate;
            epoch = m_renderEpoch;
        }
        if (m_resetPending) {
            m_renderer.reset();
            m_resetPending = false;
        }
        for (Incoming &in : m_handoff)
            m_renderer.append(std::move(in.samples), in.id);
        m_handoff.clear();

        {
            // Held while rendering, so that once removeTap() returns the tap is never called again.
            std::lock_guard tapLock(m_tapMutex);
            m_renderer.render(out, frameCount, playing, rate, *this);
        }

        {
            std::lock_guard lock(m_mutex);
            // A stop() since the top of this render has already run every completion and reset the time.
            if (epoch == m_resetEpoch) {
                // A buffer is done once its last frame has been heard: rendered, and played out of
                // what the device holds. The manual output is heard as it is pulled.
                m_outputFrames += frameCount;
                const int64_t heard = isManual() ? m_outputFrames : m_outputFrames - frameCount - queuedFrames;
                const uint64_t done = m_renderer.completedUpTo();
                for (Pending &p : m_completions) {
                    if (p.id > done)
                        break;
                    if (!p.heardAt)
                        p.heardAt = m_outputFrames;
                }
                while (!m_completions.empty() && m_completions.front().heardAt
                       && *m_completions.front().heardAt <= heard) {
                    m_claimed.push_back(std::move(m_completions.front().completion));
                    m_completions.pop_front();
                }
                if (playing)
                    m_sampleTime = m_renderer.consumedFrames();
            }
        }
        for (Completion &c : m_claimed)
            if (c)
                c();
        m_claimed.clear();
        return playing;
    }

private:
    void outputFailed(const QString &description)
    {
        Failure failed;
        {
            std::lock_guard lock(m_failureMutex);
            failed = m_failed;
        }
        if (failed)
            failed(description);
    }

    struct Incoming
    {
        std::vector<float> samples;
        uint64_t id;
    };
    struct Pending
    {
        uint64_t id;
        Completion completion;
        // Output frame after which the buffer's last frame is heard, once it has been rendered.
        std::optional<int64_t> heardAt;
    };

    void playerOutput(const float *samples, int frameCount) override
    {
        if (!m_tap)
            return;
        while (frameCount > 0) {
            const int n = std::min(frameCount, int(m_tapBlock.size()) - m_tapFill);
            std::copy(samples, samples + n, m_tapBlock.begin() + m_tapFill);
            samples += n;
            frameCount -= n;
            tapFilled(n);
        }
    }

    void playerSilence(int frameCount) override
    {
        if (!m_tap)
            return;
        while (frameCount > 0) {
            const int n = std::min(frameCount, int(m_tapBlock.size()) - m_tapFill);
            std::fill_n(m_tapBlock.begin() + m_tapFill, n, 0.0f);
            frameCount -= n;
            tapFilled(n);
        }
    }

    void tapFilled(int frames)
    {
        m_tapFill += frames;
        if (m_tapFill == int(m_tapBlock.size())) {
            m_tapFill = 0;
            m_tap(m_tapBlock.data(), int(m_tapBlock.size()), m_mediaClock());
        }
    }

    const Output m_output;
    const MediaClock m_mediaClock;
    bool m_manualStarted = false;

    // Main side.
    mutable std::mutex m_mutex;
    std::deque<Incoming> m_incoming;
    std::deque<Pending> m_completions;
    uint64_t m_lastId = 0;
    uint64_t m_resetEpoch = 0;
    bool m_playing = false;
    float m_rate = 1.0f;
    std::optional<int64_t> m_sampleTime;

    // Rendering side.
    AudioRenderer m_renderer;
    uint64_t m_renderEpoch = 0;
    // Frames rendered to the output since it was made (under m_mutex).
    int64_t m_outputFrames = 0;
    bool m_resetPending = false;
    std::deque<Incoming> m_handoff;
    std::vector<Completion> m_claimed;

    // The tap: installed from the main thread, fed while rendering.
    std::mutex m_tapMutex;
    TapBlock m_tap;
    std::vector<float> m_tapBlock;
    int m_tapFill = 0;

    std::mutex m_failureMutex;
    Failure m_failed;

    std::unique_ptr<AudioDeviceOutput> m_device;
};

AudioEngine::AudioEngine(Output output, MediaClock mediaClock) : d(std::make_unique<Impl>(output, std::move(mediaClock)))
{
}

AudioEngine::~AudioEngine() = default;

bool AudioEngine::start(QString *error)
{
    return d->start(error);
}

bool AudioEngine::isRunning() const
{
    return d->isRunning();
}

void AudioEngine::scheduleBuffer(std::vector<float> samples, Completion completion)
{
    d->scheduleBuffer(std::move(samples), std::move(completion));
}

void AudioEngine::setFailureHandler(Failure failed)
{
    d->setFailureHandler(std::move(failed));
}

void AudioEngine::play()
{
    d->setPlaying(true);
}

void AudioEngine::pause()
{
    d->setPlaying(false);
}

void AudioEngine::stop()
{
    d->stop();
}

bool AudioEngine::isPlaying() const
{
    return d->isPlaying();
}

std::optional<int64_t> AudioEngine::sampleTime() const
{
    return d->sampleTime();
}

void AudioEngine::setRate(float rate)
{
    d->setRate(rate);
}

float AudioEngine::rate() const
{
    return d->rate();
}

void AudioEngine::installTap(int blockFrames, TapBlock block)
{
    d->installTap(blockFrames, std::move(block));
}

void AudioEngine::removeTap()
{
    d->removeTap();
}

void AudioEngine::pull(float *out, int frameCount)
{
    if (frameCount > 0 && d->isManual())
        d->render(out, frameCount, 0);
}

} // namespace orvanta::audio
