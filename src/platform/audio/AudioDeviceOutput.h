#pragma once

// The sound device behind the engine: one playback stream on the sound server (PulseAudio, or
// PipeWire's pulse server), driven by libpulse's threaded main loop. The stream is opened once and
// kept corked while nothing plays, with a small target latency so that a start, a pause and a stop
// are heard at once. The server asks for audio in blocks and each request renders the engine.
//
// While corked nothing is rendered. play() renders what the stream lacks and uncorks it; pause()
// corks it with what it holds, so a resume goes on from there; flush() drops what has not been heard.
// A stream that runs on after the engine stopped playing (the end of a narration, heard out) holds
// only silence: a play() drops it, and after a while it is corked.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace orvanta::audio {

class AudioDeviceOutput
{
public:
    // Fills frameCount mono floats, returns whether the engine is playing. queuedFrames is what the
    // stream holds ahead of this block and has not played (0 when unknown). Called on the output
    // thread, and inside play() for the first block.
    using Render = std::function<bool(float *out, int frameCount, std::int64_t queuedFrames)>;
    // The output stopped with an error (the server went away or dropped the stream): called once per
    // failure on the output thread, with a description. The output is closed; start() opens it again.
    using Failed = std::function<void(const QString &description)>;

    AudioDeviceOutput(Render render, Failed failed);
    ~AudioDeviceOutput();
    AudioDeviceOutput(const AudioDeviceOutput &) = delete;
    AudioDeviceOutput &operator=(const AudioDeviceOutput &) = delete;

    // Connects to the sound server and opens the stream, corked. Waits for the server, at most
    // kConnectTimeoutMs. False and a description of the failure in *error.
    bool start(QString *error);
    bool isRunning() const;

    // The engine starts playing (it calls this only when it was not).
    void play();
    void pause();
    // Drops what the stream holds and has not been heard.
    void flush();
    // Output frames written that have not yet been heard (0 when unknown or not running).
    std::int64_t delayFrames() const;

    static constexpr int kConnectTimeoutMs = 3000;

private:
    class Stream;
    Render m_render;
    Failed m_failed;
    std::unique_ptr<Stream> m_stream;
};

} // namespace orvanta::audio
