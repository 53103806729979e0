#pragma once

// The program's own audio engine: a player of scheduled mono float buffers, a time-stretch stage
// for the playback rate (pitch kept), a level tap on the player's output, and an output that is
// either the sound device (rendered on its own thread) or a manual render driven by pull().
//
// Threads: every method but pull() is called from the main thread. Rendering runs on the output
// thread (or in pull() on the caller's thread). Buffer completions and tap blocks are called on the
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

    explicit AudioEngine(Output output, MediaClock mediaClock = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine &) = delete;
    AudioEngine &operator=(const AudioEngine &) = delete;

    // Opens the output. Returns false and the system's description of the failure in *error.
    // The manual output always starts. The device output suspends itself after a second without
    // playing (an idle program costs no CPU) and wakes on play(); it holds roughly 0.3 s ahead of what
    // is heard, so pause() and stop() take effect on the device after that.
    bool start(QString *error);
    bool isRunning() const;

    // Appends a buffer to the schedule. Its completion runs exactly once: when its last frame has
    // left the time-stretch stage, or when stop() discards it. A zero-frame buffer completes too.
    void scheduleBuffer(std::vector<float> samples, Completion completion);

    void play();
    void pause();
    // Discards every scheduled buffer (running their completions), clears the time-stretch backlog
    // and forgets the sample time.
    void stop();
    bool isPlaying() const;

    // Content frames consumed by the player since the last play() after stop(): absent before the
    // first render and after stop(), frozen while paused.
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
