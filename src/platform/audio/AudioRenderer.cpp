#include "platform/audio/AudioRenderer.h"

#include "platform/audio/AudioEngine.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace orvanta::audio {

AudioRenderer::AudioRenderer() : m_stretcher(std::make_unique<soundtouch::SoundTouch>())
{
    m_stretcher->setSampleRate(kSampleRate);
    m_stretcher->setChannels(1);
    m_stretcher->setTempo(m_stretcherTempo);
}

AudioRenderer::~AudioRenderer() = default;

void AudioRenderer::append(std::vector<float> samples, uint64_t id)
{
    m_buffers.push_back(Buffer{std::move(samples), id});
}

void AudioRenderer::reset()
{
    m_buffers.clear();
    m_marks.clear();
    disengageStretcher();
    m_consumed = 0;
}

void AudioRenderer::render(float *out, int frameCount, bool playing, float rate, Listener &listener)
{
    int done = 0;
    if (playing) {
        if (!m_stretching && rate == 1.0f)
            done = renderDirect(out, frameCount, listener);
        else
            done = renderStretched(out, frameCount, rate, listener);
    }
    if (done < frameCount) {
        std::fill(out + done, out + frameCount, 0.0f);
        listener.playerSilence(frameCount - done);
    }
}

int AudioRenderer::renderDirect(float *out, int frameCount, Listener &listener)
{
    int done = 0;
    while (!m_buffers.empty()) {
        Buffer &b = m_buffers.front();
        const size_t remaining = b.samples.size() - b.position;
        if (remaining == 0) {
            m_completedUpTo = b.id;
            m_buffers.pop_front(); // frees the played samples at once
            continue;
        }
        if (done == frameCount)
            break;
        const int n = int(std::min<size_t>(remaining, size_t(frameCount - done)));
        const float *from = b.samples.data() + b.position;
        std::memcpy(out + done, from, size_t(n) * sizeof(float));
        listener.playerOutput(from, n);
        b.position += size_t(n);
        done += n;
        m_consumed += n;
    }
    return done;
}

int AudioRenderer::renderStretched(float *out, int frameCount, float rate, Listener &listener)
{
    if (!m_stretching) {
        m_stretching = true;
        m_flushed = false;
        m_stretchExpected = 0;
        m_stretchReceived = 0;
    }
    if (rate != m_stretcherTempo) {
        m_stretcherTempo = rate;
        m_stretcher->setTempo(rate);
    }
    int done = 0;
    while (done < frameCount) {
        const int ready = int(m_stretcher->numSamples());
        if (ready > 0) {
            const int got = int(m_stretcher->receiveSamples(out + done, uint(std::min(ready, frameCount - done))));
            m_stretchReceived += got;
            done += got;
            completeReachedMarks();
            continue;
        }
        if (!m_buffers.empty()) {
            feedStretcher(frameCount - done, rate, listener);
            continue;
        }
        // Starved (the end, or a stream that lags): push the tail out rather than hold it back.
        if (!m_flushed && m_stretchReceived < std::llround(m_stretchExpected)) {
            m_stretcher->flush();
            m_flushed = true;
            continue;
        }
        completeAllMarks();
        disengageStretcher();
        break;
    }
    return done;
}

void AudioRenderer::feedStretcher(int outputFramesWanted, float rate, Listener &listener)
{
    Buffer &b = m_buffers.front();
    const size_t remaining = b.samples.size() - b.position;
    if (remaining > 0) {
        const int wanted = std::clamp(int(std::ceil(double(outputFramesWanted) * rate)), kMinFeedFrames, kMaxFeedFrames);
        const int n = int(std::min<size_t>(remaining, size_t(wanted)));
        const float *from = b.samples.data() + b.position;
        m_stretcher->putSamples(from, uint(n));
        listener.playerOutput(from, n);
        b.position += size_t(n);
        m_consumed += n;
        m_stretchExpected += double(n) / double(rate);
        m_flushed = false;
    }
    if (b.position == b.samples.size()) {
        m_marks.push_back(Mark{b.id, std::llround(m_stretchExpected)});
        m_buffers.pop_front();
        completeReachedMarks();
    }
}

void AudioRenderer::completeReachedMarks()
{
    while (!m_marks.empty() && m_stretchReceived >= m_marks.front().outputFrame) {
        m_completedUpTo = m_marks.front().id;
        m_marks.pop_front();
    }
}

void AudioRenderer::completeAllMarks()
{
    if (!m_marks.empty())
        m_completedUpTo = m_marks.back().id;
    m_marks.clear();
}

void AudioRenderer::disengageStretcher()
{
    m_stretcher->clear();
    m_stretching = false;
    m_flushed = false;
    m_stretchExpected = 0;
    m_stretchReceived = 0;
}

} // namespace orvanta::audio
