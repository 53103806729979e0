#include "platform/audio/AudioDeviceOutput.h"

#include "platform/audio/AudioEngine.h"

#include <pulse/pulseaudio.h>

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace orvanta::audio {

namespace {

// What is written ahead of what is heard, server and device together.
constexpr pa_usec_t kTargetLatencyUs = 40 * PA_USEC_PER_MSEC;
// The least the server asks for at a time: fewer wake-ups, each rendering a larger block.
constexpr pa_usec_t kMinimumRequestUs = 20 * PA_USEC_PER_MSEC;
// Silence rendered after the engine stopped playing before the stream is corked: longer than the
// stream and the device hold, so the end of what played is heard first.
constexpr int kIdleCorkMs = 250;
constexpr int kIdleCorkFrames = kSampleRate * kIdleCorkMs / 1000;
constexpr size_t kFrameBytes = sizeof(float);
// The longest a pause waits for the server to confirm where the stream stopped.
constexpr int kPauseAnswerMs = 1000;

const pa_sample_spec kSpec{PA_SAMPLE_FLOAT32NE, uint32_t(kSampleRate), 1};

QString serverError(pa_context *context)
{
    return QString::fromUtf8(pa_strerror(pa_context_errno(context)));
}

// Operations are fire-and-forget: their outcome shows in the stream's state.
void release(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

} // namespace

// One connection and its stream. Everything but the atomic flag is touched with the main loop's
// lock held: the loop's own callbacks hold it, the other threads take it.
class AudioDeviceOutput::Stream
{
public:
    Stream(const Render &render, const Failed &failed) : m_render(render), m_failed(failed) {}

    ~Stream()
    {
        if (!m_loop)
            return;
        pa_threaded_mainloop_stop(m_loop);
        release(m_corkOperation);
        if (m_stream) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_write_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        if (m_context) {
            pa_context_set_state_callback(m_context, nullptr, nullptr);
            pa_context_disconnect(m_context);
            pa_context_unref(m_context);
        }
        pa_threaded_mainloop_free(m_loop);
    }

    bool open(QString *error)
    {
        m_loop = pa_threaded_mainloop_new();
        if (!m_loop) {
            *error = QStringLiteral("The sound output could not be set up");
            return false;
        }
        pa_threaded_mainloop_set_name(m_loop, "audio output");
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        m_context = pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.isEmpty() ? "Orvanta" : name.constData());
        if (!m_context || pa_threaded_mainloop_start(m_loop) < 0) {
            *error = QStringLiteral("The sound output could not be set up");
            return false;
        }
        Locker lock(m_loop);
        pa_context_set_state_callback(m_context, &Stream::contextChanged, this);
        pa_time_event *timeout = pa_context_rttime_new(
            m_context, pa_rtclock_now() + pa_usec_t(kConnectTimeoutMs) * PA_USEC_PER_MSEC, &Stream::timedOut, this);
        const bool opened = connect(error);
        if (timeout)
            pa_threaded_mainloop_get_api(m_loop)->time_free(timeout);
        if (opened)
            m_running = true;
        return opened;
    }

    bool isRunning() const { return m_running.load(); }

    void play()
    {
        Locker lock(m_loop);
        if (!m_running)
            return;
        if (!m_corked) {
            // Running on after the engine stopped, which it does only once what played has been
            // heard: the stream holds silence, dropped for the new audio to be heard at once.
            release(pa_stream_flush(m_stream, nullptr, nullptr));
            m_idleFrames = 0;
            return;
        }
        m_idleFrames = 0;
        m_corked = false;
        // The server asked for this while corked; written first so the stream starts full.
        const size_t writable = pa_stream_writable_size(m_stream);
        if (writable != size_t(-1))
            write(writable);
        if (!m_corked)
            release(pa_stream_cork(m_stream, 0, nullptr, nullptr));
    }

    void pause()
    {
        Locker lock(m_loop);
        if (!m_running || m_corked)
            return;
        cork();
        // The interpolated position runs ahead of a server that is slow to play; what the stream
        // holds once it has really stopped is asked for, so that the position while paused is exact.
        if (pa_threaded_mainloop_in_thread(m_loop))
            return;
        const pa_usec_t deadline = pa_rtclock_now() + pa_usec_t(kPauseAnswerMs) * PA_USEC_PER_MSEC;
        if (!await(m_corkOperation, deadline))
            return;
        pa_operation *timing = pa_stream_update_timing_info(m_stream, &Stream::answered, this);
        if (!await(timing, deadline))
            return;
        const pa_timing_info *info = pa_stream_get_timing_info(m_stream);
        if (info && !info->write_index_corrupt && !info->read_index_corrupt && m_corked)
            m_heldFrames = std::max<std::int64_t>(0, info->write_index - info->read_index) / std::int64_t(kFrameBytes);
    }

    void flush()
    {
        Locker lock(m_loop);
        if (m_running) {
            release(pa_stream_flush(m_stream, nullptr, nullptr));
            m_heldFrames.reset();
        }
    }

    std::int64_t delayFrames() const
    {
        Locker lock(m_loop);
        return m_running ? queuedFrames() : 0;
    }

private:
    class Locker
    {
    public:
        explicit Locker(pa_threaded_mainloop *loop) : m_loop(loop) { pa_threaded_mainloop_lock(m_loop); }
        ~Locker() { pa_threaded_mainloop_unlock(m_loop); }
        Locker(const Locker &) = delete;
        Locker &operator=(const Locker &) = delete;

    private:
        pa_threaded_mainloop *m_loop;
    };

    bool connect(QString *error)
    {
        if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            *error = QStringLiteral("Could not connect to the sound server: %1").arg(serverError(m_context));
            return false;
        }
        for (;;) {
            const pa_context_state_t state = pa_context_get_state(m_context);
            if (state == PA_CONTEXT_READY)
                break;
            if (!PA_CONTEXT_IS_GOOD(state)) {
                *error = QStringLiteral("Could not connect to the sound server: %1").arg(serverError(m_context));
                return false;
            }
            if (m_timedOut) {
                *error = QStringLiteral("The sound server did not answer");
                return false;
            }
            pa_threaded_mainloop_wait(m_loop);
        }

        m_stream = pa_stream_new(m_context, "Speech", &kSpec, nullptr);
        if (!m_stream) {
            *error = QStringLiteral("Could not open the sound output: %1").arg(serverError(m_context));
            return false;
        }
        pa_stream_set_state_callback(m_stream, &Stream::streamChanged, this);
        pa_stream_set_write_callback(m_stream, &Stream::writeRequested, this);
        pa_buffer_attr attr{};
        attr.maxlength = uint32_t(-1);
        attr.tlength = uint32_t(pa_usec_to_bytes(kTargetLatencyUs, &kSpec));
        attr.prebuf = uint32_t(-1);
        attr.minreq = uint32_t(pa_usec_to_bytes(kMinimumRequestUs, &kSpec));
        attr.fragsize = uint32_t(-1);
        const auto flags = pa_stream_flags_t(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY
                                             | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
            *error = QStringLiteral("Could not open the sound output: %1").arg(serverError(m_context));
            return false;
        }
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(m_stream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state)) {
                *error = QStringLiteral("Could not open the sound output: %1").arg(serverError(m_context));
                return false;
            }
            if (m_timedOut) {
                *error = QStringLiteral("The sound server did not open the output");
                return false;
            }
            pa_threaded_mainloop_wait(m_loop);
        }
    }

    // What has been written and not yet played, device included; 0 while unknown (just after a flush).
    std::int64_t queuedFrames() const
    {
        if (m_corked && m_heldFrames)
            return *m_heldFrames;
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(m_stream, &latency, &negative) < 0 || negative)
            return 0;
        return std::int64_t(latency * pa_usec_t(kSampleRate) / PA_USEC_PER_SEC);
    }

    void cork()
    {
        if (m_corked)
            return;
        m_corked = true;
        m_heldFrames.reset();
        release(m_corkOperation);
        m_corkOperation = pa_stream_cork(m_stream, 1, &Stream::answered, this);
    }

    // Waits, the loop's lock held, until the server has answered the operation (which it releases),
    // the connection has failed or the deadline has passed. Returns whether it was answered.
    bool await(pa_operation *&operation, pa_usec_t deadline)
    {
        if (!operation)
            return false;
        m_waitedTooLong = false;
        pa_time_event *timer = pa_context_rttime_new(m_context, deadline, &Stream::waitedTooLong, this);
        while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && m_running && !m_waitedTooLong)
            pa_threaded_mainloop_wait(m_loop);
        if (timer)
            pa_threaded_mainloop_get_api(m_loop)->time_free(timer);
        const bool answered = pa_operation_get_state(operation) == PA_OPERATION_DONE;
        release(operation);
        operation = nullptr;
        return answered;
    }

    // Renders up to bytes into the stream; stops early once it corks an idle stream.
    void write(size_t bytes)
    {
        while (bytes >= kFrameBytes && !m_corked) {
            void *data = nullptr;
            size_t size = bytes - bytes % kFrameBytes;
            if (pa_stream_begin_write(m_stream, &data, &size) < 0 || !data)
                return;
            size -= size % kFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(m_stream);
                return;
            }
            const int frames = int(size / kFrameBytes);
            const bool playing = m_render(static_cast<float *>(data), frames, queuedFrames());
            if (pa_stream_write(m_stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= size;
            if (playing) {
                m_idleFrames = 0;
            } else {
                m_idleFrames += frames;
                if (m_idleFrames >= kIdleCorkFrames) {
                    // What it holds is silence: dropped, so that the next play starts with its own audio.
                    cork();
                    release(pa_stream_flush(m_stream, nullptr, nullptr));
                }
            }
        }
    }

    // Reported once, from the loop's thread; the owner reopens with a new connection.
    void fail(const QString &description)
    {
        if (m_running.exchange(false) && m_failed)
            m_failed(description);
    }

    static void contextChanged(pa_context *context, void *self)
    {
        auto *s = static_cast<Stream *>(self);
        const pa_context_state_t state = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(state))
            s->fail(QStringLiteral("The sound server connection was lost: %1").arg(serverError(context)));
        pa_threaded_mainloop_signal(s->m_loop, 0);
    }

    static void streamChanged(pa_stream *stream, void *self)
    {
        auto *s = static_cast<Stream *>(self);
        if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            s->fail(QStringLiteral("The sound output was closed: %1").arg(serverError(s->m_context)));
        pa_threaded_mainloop_signal(s->m_loop, 0);
    }

    static void writeRequested(pa_stream *, size_t bytes, void *self)
    {
        auto *s = static_cast<Stream *>(self);
        // A corked stream is filled by play(), with what plays then rather than with silence now.
        if (!s->m_corked && s->m_running)
            s->write(bytes);
    }

    static void answered(pa_stream *, int, void *self)
    {
        pa_threaded_mainloop_signal(static_cast<Stream *>(self)->m_loop, 0);
    }

    static void waitedTooLong(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
    {
        auto *s = static_cast<Stream *>(self);
        s->m_waitedTooLong = true;
        pa_threaded_mainloop_signal(s->m_loop, 0);
    }

    static void timedOut(pa_mainloop_api *, pa_time_event *, const struct timeval *, void *self)
    {
        auto *s = static_cast<Stream *>(self);
        s->m_timedOut = true;
        pa_threaded_mainloop_signal(s->m_loop, 0);
    }

    const Render &m_render;
    const Failed &m_failed;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    std::atomic<bool> m_running = false;
    bool m_corked = true;
    bool m_timedOut = false;
    bool m_waitedTooLong = false;
    int m_idleFrames = 0;
    // The last cork asked for, until a pause has waited for it.
    pa_operation *m_corkOperation = nullptr;
    // What a pause found held once the server had stopped; unknown while playing.
    std::optional<std::int64_t> m_heldFrames;
};

AudioDeviceOutput::AudioDeviceOutput(Render render, Failed failed)
    : m_render(std::move(render)), m_failed(std::move(failed))
{
}

AudioDeviceOutput::~AudioDeviceOutput() = default;

bool AudioDeviceOutput::start(QString *error)
{
    if (isRunning())
        return true;
    // A connection that failed is dropped whole; the next one starts from nothing.
    m_stream.reset();
    auto stream = std::make_unique<Stream>(m_render, m_failed);
    QString failure;
    if (!stream->open(&failure)) {
        if (error)
            *error = failure;
        return false;
    }
    m_stream = std::move(stream);
    return true;
}

bool AudioDeviceOutput::isRunning() const
{
    return m_stream && m_stream->isRunning();
}

void AudioDeviceOutput::play()
{
    if (m_stream)
        m_stream->play();
}

void AudioDeviceOutput::pause()
{
    if (m_stream)
        m_stream->pause();
}

void AudioDeviceOutput::flush()
{
    if (m_stream)
        m_stream->flush();
}

std::int64_t AudioDeviceOutput::delayFrames() const
{
    return m_stream ? m_stream->delayFrames() : 0;
}

} // namespace orvanta::audio
