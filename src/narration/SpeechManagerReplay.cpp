// Audio loaded without a speech request: a history session's file and a voice's sample.

#include "narration/HistoryManager.h"
#include "narration/PcmAudio.h"
#include "narration/SpeechManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/decode/AudioDecoder.h"

#include <QFile>

namespace orvanta {

QString SpeechManager::voiceSamplePath(const QString &voice)
{
    return QStringLiteral(":/voices/") + voice + QStringLiteral(".mp3");
}

void SpeechManager::playHistorySession(const QUuid &id)
{
    stop();
    m_isVoicePreview = true;
    m_currentNarrationText.reset();
    setCurrentPlayingSessionId(id);
    // Only the id names the file; the session record itself is not needed.
    QFile file(m_historyManager.audioFilePath(id));
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        setCurrentPlayingSessionId(std::nullopt);
        return;
    }
    playPreparedData(bytes);
}

void SpeechManager::previewVoice(const QString &voice)
{
    // The name becomes part of a resource path: only the voices offered are looked up.
    if (!availableVoices().contains(voice))
        return;
    stop();
    m_isVoicePreview = true;
    m_currentNarrationText.reset();
    const QString path = voiceSamplePath(voice);
    if (!QFile::exists(path))
        return;
    // Current like a narration, so a stop() or anything newer keeps the decoded sample from playing.
    const NarrationTask preview;
    m_currentTask = preview;
    detach(playVoiceSample(path, preview));
}

Task<void> SpeechManager::playVoiceSample(QString path, NarrationTask preview)
{
    QByteArray pcm;
    try {
        pcm = co_await AudioDecoder::decodeFileInBackground(path);
    } catch (...) {
        // A sample that does not decode plays nothing; nothing is shown.
        co_return;
    }
    if (preview.isCancelled())
        co_return;
    playPreparedData(pcm);
}

void SpeechManager::playPreparedData(const QByteArray &bytes)
{
    m_accumulatedData = bytes;
    m_receivedByteCount = bytes.size();
    setHasContent(true);
    m_isStreamActive = false;
    setTotalTime(pcm::seconds(pcm::frameCount(bytes.size())));
    setDisplayedTotalTime(m_totalTime);
    setCurrentTime(0);
    m_currentFrameOffset = 0;
    scheduleAll(bytes);
    m_engine.play();
    m_hasStartedPlayback = true;
    setIsPlaying(true);
    startProgressTimer();
    // Always anew: a tap left installed is replaced.
    installLevelTap();
    setCurrentError(std::nullopt);
}

} // namespace orvanta
