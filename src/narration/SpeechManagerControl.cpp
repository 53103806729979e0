// Playback control: play and pause, stop, seeks, speed and replay.

#include "narration/PcmAudio.h"
#include "narration/SpeechManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/clock/Clock.h"

#include <algorithm>
#include <cmath>

namespace orvanta {

void SpeechManager::pausePlayback()
{
    m_engine.pause();
    setIsPlaying(false);
    m_progressTimer.reset();
}

void SpeechManager::resumePlayback()
{
    m_engine.play();
    setIsPlaying(true);
    startProgressTimer();
    if (!m_isTapInstalled)
        installLevelTap();
    setCurrentError(std::nullopt);
}

void SpeechManager::togglePlayPause()
{
    if (m_seekDebounceTimer)
        m_seekDebounceTimer->stop();
    performPendingSeek();
    if (m_isPlaying) {
        pausePlayback();
        return;
    }
    // Only content that has played to its end starts again from 0:00. A stream that is still
    // running with nothing left to play (the player starved, then paused) goes on where it was.
    if (m_hasContent && m_activeBuffersCount == 0 && !m_isStreamActive && !m_accumulatedData.isEmpty()) {
        replayFromStart();
        return;
    }
    resumePlayback();
}

void SpeechManager::stop()
{
    if (m_seekDebounceTimer)
        m_seekDebounceTimer->stop();
    m_pendingSeekFrame.reset();
    if (m_currentTask) {
        m_currentTask->cancel();
        m_currentTask.reset();
    }
    m_isSeeking = false;
    clearSchedule();
    m_progressTimer.reset();
    removeLevelTap();
    m_accumulatedData.clear();
    m_receivedByteCount = 0;
    m_hasStartedPlayback = false;
    m_currentFrameOffset = 0;
    setCurrentTime(0);
    setTotalTime(0);
    setDisplayedTotalTime(0);
    m_isStreamActive = false;
    setIsPlaying(false);
    setIsProcessing(false);
    setHasContent(false);
    setCurrentPlayingSessionId(std::nullopt);
}

std::int64_t SpeechManager::clampedFrame(std::int64_t frame) const
{
    return std::clamp<std::int64_t>(frame, 0, pcm::frameCount(m_accumulatedData.size()));
}

void SpeechManager::seekToFrame(std::int64_t frame)
{
    m_pendingSeekFrame = frame;
    setCurrentTime(pcm::seconds(clampedFrame(frame)));
    if (!m_seekDebounceTimer)
        m_seekDebounceTimer = m_scheduler.createTimer();
    // Restarting the timer drops the earlier deadline: only the last of a burst of seeks is performed.
    m_seekDebounceTimer->start(kSeekDebounce, false, [this] { performPendingSeek(); });
}

void SpeechManager::performPendingSeek()
{
    if (!m_pendingSeekFrame)
        return;
    const std::int64_t frame = *m_pendingSeekFrame;
    m_pendingSeekFrame.reset();
    performSeekToFrame(frame);
}

void SpeechManager::clearSchedule()
{
    // Completions of the old schedule carry the old generation and are dropped when they arrive.
    ++m_bufferGeneration;
    m_activeBuffersCount = 0;
    m_engine.stop();
}

void SpeechManager::performSeekToFrame(std::int64_t frame)
{
    m_isSeeking = true;
    const std::int64_t target = clampedFrame(frame);
    clearSchedule();
    m_currentFrameOffset = target;
    setCurrentTime(pcm::seconds(target));
    const QByteArrayView remainder = QByteArrayView(m_accumulatedData).sliced(target * pcm::kBytesPerFrame);
    if (!remainder.isEmpty()) {
        scheduleAll(remainder);
        if (m_isPlaying)
            m_engine.play();
    } else {
        playbackFinished();
    }
    m_isSeeking = false;
}

void SpeechManager::seekToProgress(double fraction)
{
    // Finite fractions outside 0..1 land on the clamped ends anyway; this keeps the conversion defined.
    if (!std::isfinite(fraction))
        fraction = fraction > 0 ? 1.0 : 0.0;
    fraction = std::clamp(fraction, 0.0, 1.0);
    const auto frame = std::int64_t(double(m_accumulatedData.size()) * 0.5 * fraction);
    performSeekToFrame(frame);
}

void SpeechManager::cycleSpeed()
{
    const auto &list = speeds();
    const auto it = std::find(list.begin(), list.end(), m_playbackSpeed);
    const float next = it == list.end() ? 1.0f : list[std::size_t(it - list.begin() + 1) % list.size()];
    setPlaybackSpeed(next);
}

void SpeechManager::replayFromStart()
{
    m_engine.stop();
    m_currentFrameOffset = 0;
    setCurrentTime(0);
    scheduleAll(m_accumulatedData);
    resumePlayback();
    m_hasStartedPlayback = true;
}

} // namespace orvanta
