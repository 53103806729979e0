#pragma once

// The sound device behind the engine: a QAudioSink in pull mode on a thread of its own, reading from
// a device that renders the engine on every read and always answers the full amount (silence included).
// When the engine has not played for a while the sink is suspended, so an idle program costs nothing;
// wake() resumes it.

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace orvanta::audio {

class DeviceWorker;

class AudioDeviceOutput
{
public:
    // Called on the output thread for every read: fills frameCount mono floats, returns whether the
    // engine is playing.
    using Render = std::function<bool(float *out, int frameCount)>;
    using IsPlaying = std::function<bool()>;

    AudioDeviceOutput(Render render, IsPlaying isPlaying);
    ~AudioDeviceOutput();
    AudioDeviceOutput(const AudioDeviceOutput &) = delete;
    AudioDeviceOutput &operator=(const AudioDeviceOutput &) = delete;

    // Opens the default output device; false and a description of the failure in *error.
    bool start(QString *error);
    bool isRunning() const;
    // The engine is about to play: resumes a suspended sink. Does not wait.
    void wake();

private:
    Render m_render;
    IsPlaying m_isPlaying;
    std::unique_ptr<QThread> m_thread;
    DeviceWorker *m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_running;
};

} // namespace orvanta::audio
