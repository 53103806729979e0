// A narration from the text to the end of its stream: the repeat test, the choice of source, the
// two speech requests and the stream receiver's hand-over to the player, the history, the usage
// count and the balance.

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "narration/ApiKeyFormat.h"
#include "narration/HistoryManager.h"
#include "narration/HttpStatusText.h"
#include "narration/NarrationText.h"
#include "narration/PcmAudio.h"
#include "narration/SpeechManager.h"
#include "narration/SpeechStreamReceiver.h"
#include "narration/TTSRequest.h"
#include "narration/UsageManager.h"
#include "platform/config/Config.h"
#include "platform/net/Http.h"

#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <exception>
#include <memory>

namespace orvanta {

namespace {

static_assert(SpeechStreamReceiver::kPieceBytes == SpeechManager::kAudioChunkSize);

struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

void SpeechManager::setSpeechSources(
    KeychainHelper &keychain, AuthManager &authManager, BalanceManager &balanceManager, const Config &config)
{
    m_keychain = &keychain;
    m_authManager = &authManager;
    m_balanceManager = &balanceManager;
    m_config = &config;
}

bool SpeechManager::isNewText(const QString &text) const
{
    const QString normalized = normalizedText(text);
    if (normalized.isEmpty())
        return false;
    if (m_lastSpokenTextNormalized == normalized)
        return false;
    return m_lastSpokenTextComparable != comparableText(text);
}

Task<void> SpeechManager::speak(QString text)
{
    Q_ASSERT_X(m_keychain, "SpeechManager::speak", "setSpeechSources() was not called");
    if (text.isEmpty() || !m_keychain)
        co_return;
    QString normalized = normalizedText(text);
    // Blank text leaves whatever plays alone.
    if (normalized.isEmpty())
        co_return;
    m_lastSpokenTextNormalized = std::move(normalized);
    m_lastSpokenTextComparable = comparableText(text);
    m_currentNarrationText = text;
    m_currentNarrationVoice = m_selectedVoice;
    m_isVoicePreview = false;
    stop();
    // The handle exists from here on, so a speak() or stop() while this one still waits for its
    // token cancels it as surely as one that streams.
    const NarrationTask narration;
    m_currentTask = narration;
    const KeychainValue access = co_await m_keychain->fetch(KeychainKey::accessToken);
    if (narration.isCancelled())
        co_return;
    // A keyring that cannot be read says nothing about the session: this narration alone is refused.
    if (access.isUnavailable()) {
        setCurrentError(SpeechError::notSignedIn());
        co_return;
    }
    // Without the authentication service a stored session cannot be used; the own key still can.
    if (access.isPresent() && m_config->isAuthConfigured())
        co_await streamFromBackend(text, narration);
    else
        co_await streamFromOpenAI(text, narration);
}

double SpeechManager::durationEstimate(const QString &text) const
{
    const double wordsPerSecond = kAverageWordsPerMinute / 60;
    const double speed = std::max(double(m_playbackSpeed), kMinimumEstimateSpeed);
    return double(characterCount(text)) / kAverageCharsPerWord / wordsPerSecond / speed;
}

Task<void> SpeechManager::streamFromOpenAI(QString text, NarrationTask narration)
{
    const KeychainValue stored = co_await m_keychain->fetch(KeychainKey::openAIKey);
    const std::optional<QString> key = stored.value();
    if (narration.isCancelled())
        co_return;
    if (!key || !ApiKeyFormat::isValid(*key)) {
        setCurrentError(SpeechError::apiKeyMissing());
        co_return;
    }
    setCurrentError(std::nullopt);
    detach(runNarration(text, false, *key, durationEstimate(text), narration));
}

Task<void> SpeechManager::streamFromBackend(QString text, NarrationTask narration)
{
    // Sign-in state first, balance second, token last: a signed-out user never causes a refresh,
    // and an empty balance is reported without one.
    if (!m_authManager->state().isSignedIn()) {
        setCurrentError(SpeechError::notSignedIn());
        co_return;
    }
    const qint64 balanceSeconds = m_balanceManager->balanceSeconds();
    const qint64 minutesRemaining = m_balanceManager->minutesRemaining();
    if (balanceSeconds < kMinimumBalanceSeconds) {
        setCurrentError(SpeechError::insufficientBalance(int(minutesRemaining)));
        co_return;
    }
    std::optional<QString> token;
    try {
        token = co_await m_authManager->getValidAccessToken();
    } catch (...) {
        // Whatever failed, the user needs to sign in again to narrate.
    }
    if (narration.isCancelled())
        co_return;
    if (!token || !Http::isHeaderSafe(*token)) {
        setCurrentError(SpeechError::notSignedIn());
        co_return;
    }
    setCurrentError(std::nullopt);
    detach(runNarration(text, true, *token, durationEstimate(text), narration));
}

Task<void> SpeechManager::runNarration(
    QString text, bool isBackend, QString credential, double estimate, NarrationTask narration)
{
    setIsProcessing(true);
    m_isStreamActive = true;
    setHasContent(true);
    setIsPlaying(false);
    m_hasStartedPlayback = false;
    setDisplayedTotalTime(std::max(estimate, kMinimumEstimateSeconds));

    // Voice and style as they are now: a voice chosen since speak() is what is sent.
    const TTSRequest body { QLatin1String(isBackend ? kBackendModel : kOpenAiModel), text, m_selectedVoice,
        QLatin1String(kResponseFormat), instructions() };
    const QString base = isBackend ? m_config->backendUrl : m_config->openAiUrl;
    QNetworkRequest request
        = Http::request(QUrl(base + QLatin1String(isBackend ? kBackendSpeechPath : kOpenAiSpeechPath)));
    Http::setBearer(request, credential);
    request.setRawHeader("Content-Type", QByteArrayLiteral("application/json"));

    QString failure;
    try {
        co_await streamAudio(request, body.toJson(), isBackend, narration);
        co_return;
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (narration.isCancelled())
        co_return;
    setCurrentError(SpeechError::networkError(failure));
    setIsProcessing(false);
    m_isStreamActive = false;
    if (m_activeBuffersCount == 0)
        playbackFinished();
}

Task<void> SpeechManager::streamAudio(QNetworkRequest request, QByteArray body, bool isBackend, NarrationTask narration)
{
    // A child of the engine, so it goes with the engine at the latest.
    const std::unique_ptr<SpeechStreamReceiver, DeleteLater> receiver(
        new SpeechStreamReceiver(Http::start(request, "POST", body), this));
    // A superseded narration drops its connection at once instead of at its next piece.
    narration.onCancel([guard = QPointer<SpeechStreamReceiver>(receiver.get())] {
        if (guard)
            guard->abort();
    });

    std::optional<int> status;
    try {
        status = co_await receiver->waitForResponse();
    } catch (const SpeechError &) {
        // No head: no connection, a time-out, no HTTP, or aborted.
    }
    if (narration.isCancelled())
        co_return;
    if (!status) {
        setCurrentError(SpeechError::invalidResponse());
        setIsProcessing(false);
        co_return;
    }
    if (*status == kInsufficientBalanceStatus) {
        setCurrentError(SpeechError::insufficientBalance(int(m_balanceManager->minutesRemaining())));
        setIsProcessing(false);
        co_return;
    }
    if (*status != kStreamStatus) {
        setCurrentError(SpeechError::apiError(*status, httpStatusText(*status)));
        setIsProcessing(false);
        co_return;
    }
    for (;;) {
        const std::optional<QByteArray> piece = co_await receiver->nextPiece();
        if (narration.isCancelled())
            co_return;
        if (!piece)
            break;
        receivePiece(*piece);
    }
    finishStream(kPrebufferBytes, isBackend, narration);
}

void SpeechManager::receivePiece(const QByteArray &piece)
{
    m_accumulatedData.append(piece);
    scheduleChunk(piece);
    m_receivedByteCount += piece.size();
    updateTotalTime(m_receivedByteCount);
    maybeStartPlayback(kPrebufferBytes, false);
}

void SpeechManager::finishStream(qsizetype prebufferBytes, bool isBackend, const NarrationTask &narration)
{
    m_isStreamActive = false;
    maybeStartPlayback(prebufferBytes, true);
    if (narration.isCancelled())
        return;
    if (m_accumulatedData.isEmpty()) {
        // Nothing arrived, so no start will end processing: end it here.
        setIsProcessing(false);
        if (narration.isCancelled())
            return;
    }
    if (!m_isVoicePreview && m_currentNarrationText && m_currentNarrationVoice && !m_accumulatedData.isEmpty()) {
        // Copies: a slot of the history or the counters may start the next narration.
        const QString text = *m_currentNarrationText;
        const QString voice = *m_currentNarrationVoice;
        const QByteArray audio = m_accumulatedData;
        const double duration = pcm::seconds(pcm::frameCount(audio.size()));
        m_historyManager.addSession(text, voice, audio, duration);
        if (narration.isCancelled())
            return;
        m_usageManager.recordNarration(characterCount(text));
        if (narration.isCancelled())
            return;
        if (isBackend) {
            m_balanceManager->deductUsage(duration);
            if (narration.isCancelled())
                return;
        }
    }
    if (m_activeBuffersCount == 0)
        playbackFinished();
}

} // namespace orvanta
