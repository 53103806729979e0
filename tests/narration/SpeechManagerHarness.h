#pragma once

// A SpeechManager on the manual audio output with hand-driven time, and the stream steps that the
// request code performs, so tests can feed PCM the way a speech stream does.

#include "ManualTime.h"
#include "ScratchSettings.h"
#include "TestSupport.h"

#include "narration/HistoryManager.h"
#include "narration/SpeechManager.h"
#include "narration/UsageManager.h"
#include "platform/audio/AudioEngine.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace orvanta::test {

class TestSpeechManager : public SpeechManager
{
public:
    using SpeechManager::SpeechManager;

    using SpeechManager::finishStream;
    using SpeechManager::maybeStartPlayback;
    using SpeechManager::performSeekToFrame;
    using SpeechManager::playbackFinished;
    using SpeechManager::scheduleAll;
    using SpeechManager::scheduleChunk;
    using SpeechManager::setCurrentError;
    using SpeechManager::setDisplayedTotalTime;
    using SpeechManager::updateTotalTime;

    int activeBuffersCount() const { return m_activeBuffersCount; }
    int bufferGeneration() const { return m_bufferGeneration; }
    bool isTapInstalled() const { return m_isTapInstalled; }
    bool hasStartedPlayback() const { return m_hasStartedPlayback; }
    bool isStreamActive() const { return m_isStreamActive; }
    std::int64_t currentFrameOffset() const { return m_currentFrameOffset; }
    std::optional<std::int64_t> pendingSeekFrame() const { return m_pendingSeekFrame; }
    qsizetype loadedBytes() const { return m_accumulatedData.size(); }
    const QByteArray &loadedData() const { return m_accumulatedData; }
    void setCurrentTask(const NarrationTask &task) { m_currentTask = task; }

    // A request accepted, before its first byte.
    void beginStream()
    {
        setIsProcessing(true);
        m_isStreamActive = true;
        setHasContent(true);
        setIsPlaying(false);
        m_hasStartedPlayback = false;
    }
    // One received piece of at most 9600 bytes.
    void receive(const QByteArray &piece) { receivePiece(piece); }
    // Loaded and scheduled, without the receiver's start check.
    void append(const QByteArray &bytes)
    {
        m_accumulatedData.append(bytes);
        scheduleAll(bytes);
    }
    void receiveBody(const QByteArray &body)
    {
        for (qsizetype at = 0; at < body.size(); at += kAudioChunkSize)
            receive(body.mid(at, kAudioChunkSize));
    }
    // The end of a stream that no narration text goes with: nothing is recorded.
    void endStream() { finishStream(kPrebufferBytes, false, NarrationTask()); }
    // A whole narration streamed in at once and playing.
    void load(const QByteArray &pcm)
    {
        beginStream();
        receiveBody(pcm);
        endStream();
    }
};

// frames of one 16-bit sample value.
inline QByteArray pcmOf(qsizetype frames, qint16 value = 1000)
{
    QByteArray bytes(frames * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < frames; ++i) {
        bytes[2 * i] = char(value & 0xff);
        bytes[2 * i + 1] = char((value >> 8) & 0xff);
    }
    return bytes;
}

// The manager on the sound device, with the system's clock and timers.
struct DeviceRig
{
    ScratchSettings settings;
    QTemporaryDir dir;
    audio::AudioEngine engine{audio::AudioEngine::Output::Device};
    HistoryManager history{dir.path()};
    UsageManager usage;
    TestSpeechManager speech{engine, Clock::system(), Scheduler::system(), history, usage};
};

class SpeechManagerTest : public ::testing::Test
{
protected:
    TestSpeechManager &speech()
    {
        if (!m_speech) {
            m_speech = std::make_unique<TestSpeechManager>(m_engine, m_time, m_time, m_history, m_usage);
            prepare(*m_speech);
        }
        return *m_speech;
    }
    // Wires a new manager to whatever a fixture adds.
    virtual void prepare(TestSpeechManager &) {}
    void restart() { m_speech.reset(); }

    // Renders frames in device-sized slices, then delivers what the audio side handed over.
    void render(int frames)
    {
        std::vector<float> out(kSlice);
        while (frames > 0) {
            const int n = std::min(frames, kSlice);
            m_engine.pull(out.data(), n);
            frames -= n;
        }
        drainEvents();
    }
    // Renders without delivering: completions and levels stay queued.
    void renderQueued(int frames)
    {
        std::vector<float> out(std::size_t(std::max(frames, 1)));
        m_engine.pull(out.data(), frames);
    }

    static constexpr int kSlice = 480;

    ScratchSettings m_settings;
    QTemporaryDir m_dir;
    ManualTime m_time;
    audio::AudioEngine m_engine{audio::AudioEngine::Output::Manual, [this] { return m_time.mediaTime(); }};
    HistoryManager m_history{m_dir.path(), m_time};
    UsageManager m_usage{m_time, QLocale::c(), QTimeZone::utc()};
    std::unique_ptr<TestSpeechManager> m_speech;
};

} // namespace orvanta::test
