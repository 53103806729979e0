#pragma once

// The program's own audio engine: a player of scheduled mono float buffers, a time-stretch stage
// for the playback rate (pitch kept), a level tap on the player's output, and an output that is
// either the sound device (rendered on its own thread) or a manual render driven by pull().
//
// Threads: every method but pull() is called from the main thread. Rendering runs on the output
// thread (the first block after play() inside play(); in pull() on the caller's thread). Buffer completions and tap blocks are called on the
// rendering thread, except completions of buffers discarded by stop(), which run inside stop().
// Destroying the engine stops the output first and drops pending completions without running them
// (their owners are usually going away too).

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvanta::audio {

inline constexpr int kSampleRate = 24000;

class AudioEngine
{
public:
    enum class Output { Device, Manual };

    using Completion = std::function<void()>;
    // samples: frameCount mono floats of the player's output; mediaTime: the media clock at the block.
    using TapBlock = std::function<void(const float *samples, int frameCount, double mediaTime)>;
    // Returns the media clock in seconds (monotonic).
    using MediaClock = std::function<double()>;
    // The device output stopped with an error, or could not be opened again by play(); called with
    // the system's description on the output thread (inside play() for the latter).
    using Failure = std::function<void(const QString &description)>;

    explicit AudioEngine(Output output, MediaClock mediaClock = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine &) = delete;
    AudioEngine &operator=(const AudioEngine &) = delete;

    // Opens the output. Returns false and the system's description of the failure in *error.
    // The manual output always starts. The device output keeps its stream corked while nothing plays
    // and holds about 40 ms ahead of what is heard, so a start, pause() and stop() are heard at once.
    // A device output that failed (or never opened) is opened again by the next play().
    bool start(QString *error);
    bool isRunning() const;

    // Appends a buffer to the schedule. Its completion runs exactly once: when its last frame has
    // left the time-stretch stage and been heard (on the device: played out of what the device holds;
    // on the manual output: pulled), or when stop() discards it. A zero-frame buffer completes too.
    void scheduleBuffer(std::vector<float> samples, Completion completion);

    void setFailureHandler(Failure failed);

    void play();
    // Keeps what the device holds for the next play().
    void pause();
    // Discards every scheduled buffer (running their completions), clears the time-stretch backlog
    // and forgets the sample time. What the device holds and has not played is dropped.
    void stop();
    bool isPlaying() const;

    // Content frames heard since the last play() after stop(): those consumed by the player less
    // what the device still holds. Absent before the first render and after stop(), frozen while paused.
    std::optional<int64_t> sampleTime() const;

    // Playback rate 0.5 to 2 (clamped), applied at the next render.
    void setRate(float rate);
    float rate() const;

    // Calls block with blockFrames frames of the player's output at a time while installed (silence
    // while paused or starved). Once removeTap() or another installTap() returns, the old block is
    // never called again.
    void installTap(int blockFrames, TapBlock block);
    void removeTap();

    // Manual output only (ignored on the device output): renders frameCount frames into out
    // (silence where nothing plays).
    void pull(float *out, int frameCount);

private:
    class Impl;
    std::unique_ptr<Impl> d;
};

} // namespace orvanta::audio
