// Scheduling of PCM on the player, the start and end of playback, the position timer and the
// level tap.

#include "narration/PcmAudio.h"
#include "narration/SpeechManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/clock/Clock.h"

#include <QMetaObject>

#include <algorithm>
#include <utility>

namespace orvanta {

template <typename F>
void SpeechManager::post(Mailbox &mailbox, F &&work)
{
    const std::lock_guard lock(mailbox.mutex);
    if (mailbox.owner)
        QMetaObject::invokeMethod(mailbox.owner, std::forward<F>(work), Qt::QueuedConnection);
}

void SpeechManager::watchOutput()
{
    m_engine.setFailureHandler([mailbox = m_mailbox, this](const QString &description) {
        post(*mailbox, [this, description] { outputFailed(description); });
    });
}

void SpeechManager::outputFailed(const QString &description)
{
    // Reported before a later play opened the output again: that failure is over.
    if (m_engine.isRunning())
        return;
    // Nothing loaded: the next play opens the output again, and says so if it cannot.
    if (!m_hasContent && !m_isProcessing)
        return;
    // What is scheduled can no longer be heard; the narration ends here rather than waiting forever.
    stop();
    setCurrentError(SpeechError::audioEngineFailure(description));
}

void SpeechManager::scheduleChunk(QByteArrayView piece)
{
    const int generation = m_bufferGeneration;
    ++m_activeBuffersCount;
    // The completion runs on the audio thread (or inside AudioEngine::stop()); the count and
    // everything after it live on the main thread.
    m_engine.scheduleBuffer(pcm::floatSamples(piece), [mailbox = m_mailbox, this, generation] {
        post(*mailbox, [this, generation] { bufferCompleted(generation); });
    });
}

void SpeechManager::scheduleAll(QByteArrayView data)
{
    for (qsizetype offset = 0; offset < data.size(); offset += kAudioChunkSize)
        scheduleChunk(data.sliced(offset, std::min<qsizetype>(kAudioChunkSize, data.size() - offset)));
}

void SpeechManager::bufferCompleted(int generation)
{
    // A buffer of a schedule that stop() or a seek replaced never touches the count.
    if (generation != m_bufferGeneration)
        return;
    if (--m_activeBuffersCount != 0)
        return;
    if (m_isStreamActive || m_isSeeking)
        return;
    playbackFinished();
}

void SpeechManager::maybeStartPlayback(qsizetype minBytes, bool force)
{
    if (m_hasStartedPlayback)
        return;
    const qsizetype loaded = m_accumulatedData.size();
    if (loaded >= minBytes || (force && loaded > 0))
        startPlaybackSequence();
}

void SpeechManager::startPlaybackSequence()
{
    // Play, the timer, the tap unless installed, the error cleared: what a resume does.
    resumePlayback();
    m_hasStartedPlayback = true;
    setDisplayedTotalTime(std::max(m_displayedTotalTime, m_totalTime));
    setIsProcessing(false);
}

void SpeechManager::updateTotalTime(qint64 receivedBytes)
{
    setTotalTime(double(receivedBytes) / pcm::kBytesPerFrame / pcm::kFramesPerSecond);
    setDisplayedTotalTime(std::max(m_displayedTotalTime, m_totalTime));
}

void SpeechManager::playbackFinished()
{
    setIsPlaying(false);
    m_progressTimer.reset();
    removeLevelTap();
    m_engine.stop();
    m_hasStartedPlayback = false;
    setCurrentTime(m_totalTime);
    setDisplayedTotalTime(std::max(m_displayedTotalTime, m_totalTime));
}

void SpeechManager::startProgressTimer()
{
    m_progressTimer = m_scheduler.createTimer();
    m_progressTimer->start(kProgressInterval, true, [this] { progressTick(); });
}

void SpeechManager::progressTick()
{
    // Read and published in the tick itself: a position taken before playbackFinished() can never
    // be written after it and move the time back.
    setCurrentTime(pcm::seconds(currentFrame()));
}

std::int64_t SpeechManager::currentFrame() const
{
    return m_currentFrameOffset + m_engine.sampleTime().value_or(0);
}

void SpeechManager::removeLevelTap()
{
    if (m_isTapInstalled) {
        m_engine.removeTap();
        m_isTapInstalled = false;
    }
}

void SpeechManager::installLevelTap()
{
    removeLevelTap();
    m_engine.installTap(kLevelTapFrames,
                        [mailbox = m_mailbox, this](const float *samples, int frameCount, double mediaTime) {
                            const float level = pcm::audioLevel(samples, frameCount);
                            post(*mailbox, [this, level, mediaTime] { levelMeasured(level, mediaTime); });
                        });
    m_isTapInstalled = true;
}

void SpeechManager::levelMeasured(float level, double mediaTime)
{
    publish(m_rawAudioLevel, level, &SpeechManager::rawAudioLevelChanged);
    publish(m_lastLevelTimestamp, mediaTime, &SpeechManager::lastLevelTimestampChanged);
    if (m_isPlaying) {
        publish(m_currentAudioLevel, level * kNewLevelWeight + m_currentAudioLevel * kPreviousLevelWeight,
                &SpeechManager::currentAudioLevelChanged);
    }
}

} // namespace orvanta
