#pragma once

// The sound device behind the engine: a QAudioSink in pull mode on a thread of its own, reading from
// a device that renders the engine on every read and always answers the full amount (silence included).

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
    // Called on the output thread for every read: fill frameCount mono floats.
    using Render = std::function<void(float *out, int frameCount)>;

    explicit AudioDeviceOutput(Render render);
    ~AudioDeviceOutput();
    AudioDeviceOutput(const AudioDeviceOutput &) = delete;
    AudioDeviceOutput &operator=(const AudioDeviceOutput &) = delete;

    // Opens the default output device; false and a description of the failure in *error.
    bool start(QString *error);
    bool isRunning() const;

private:
    Render m_render;
    std::unique_ptr<QThread> m_thread;
    DeviceWorker *m_worker = nullptr;
    std::shared_ptr<std::atomic<bool>> m_running;
};

} // namespace orvanta::audio
