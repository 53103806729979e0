#pragma once

// The render side of the audio engine: plays the scheduled buffers in order, through the time-stretch
// stage when the rate is not 1, and reports which buffers have left it. Owned by the rendering thread;
// nothing here locks.

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

namespace orvanta::audio {

class AudioRenderer
{
public:
    // Sees the player's output, before the time-stretch stage: content frames, and silence where the
    // player has nothing to play.
    class Listener
    {
    public:
        virtual void playerOutput(const float *samples, int frameCount) = 0;
        virtual void playerSilence(int frameCount) = 0;

    protected:
        ~Listener() = default;
    };

    AudioRenderer();
    ~AudioRenderer();
    AudioRenderer(const AudioRenderer &) = delete;
    AudioRenderer &operator=(const AudioRenderer &) = delete;

    // Ids must rise from buffer to buffer.
    void append(std::vector<float> samples, uint64_t id);
    // Drops every buffer and the time-stretch backlog; the consumed count starts again at 0.
    void reset();

    // Writes frameCount frames to out. While not playing the output is silence and nothing moves.
    void render(float *out, int frameCount, bool playing, float rate, Listener &listener);

    // The id of the last buffer whose frames have all been output (0 before the first).
    uint64_t completedUpTo() const { return m_completedUpTo; }
    // Content frames taken from the buffers since the last reset.
    int64_t consumedFrames() const { return m_consumed; }

private:
    // Content frames fed to the stretcher at a time: enough to keep its calls few, small enough that
    // the consumed count stays close to what is heard.
    static constexpr int kMinFeedFrames = 256;
    static constexpr int kMaxFeedFrames = 4096;

    struct Buffer
    {
        std::vector<float> samples;
        uint64_t id;
        size_t position = 0;
    };
    // A buffer fed whole to the stretcher: done once the stretcher's output reaches outputFrame.
    struct Mark
    {
        uint64_t id;
        int64_t outputFrame;
    };

    int renderDirect(float *out, int frameCount, Listener &listener);
    int renderStretched(float *out, int frameCount, float rate, Listener &listener);
    void feedStretcher(int outputFramesWanted, float rate, Listener &listener);
    void completeReachedMarks();
    void completeAllMarks();
    void disengageStretcher();

    std::deque<Buffer> m_buffers;
    std::deque<Mark> m_marks;
    std::unique_ptr<soundtouch::SoundTouch> m_stretcher;
    // The stretcher holds content: it stays in the path (also at rate 1) until that content is out.
    bool m_stretching = false;
    bool m_flushed = false;
    float m_stretcherTempo = 1.0f;
    // Output frames the stretcher owes for what it was fed, and the output frames taken from it.
    double m_stretchExpected = 0;
    int64_t m_stretchReceived = 0;
    uint64_t m_completedUpTo = 0;
    int64_t m_consumed = 0;
};

} // namespace orvanta::audio
