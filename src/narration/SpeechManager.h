#pragma once

// The narration engine: the published playback state every view observes, the persisted voice,
// style and widget-look settings, the audio engine the speech plays on, and the bookkeeping of the
// narration under way.
//
// Threads: all state lives on the main thread. Buffer completions and level blocks arrive on the
// audio thread and are handed over with a queued call; a completion carries the generation of
// the schedule it belongs to and is dropped when that schedule has been replaced.

#include "narration/NarrationTask.h"
#include "narration/SpeechError.h"
#include "narration/TimeFormat.h"
#include "narration/VoiceStyle.h"
#include "narration/WidgetAppearance.h"
#include "narration/WidgetTheme.h"
#include "platform/async/Task.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace orvanta {

namespace audio {
class AudioEngine;
}
class AuthManager;
class BalanceManager;
class Clock;
class Config;
class HistoryManager;
class KeychainHelper;
class Scheduler;
class Timer;
class UsageManager;

class SpeechManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isProcessing READ isProcessing NOTIFY isProcessingChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool hasContent READ hasContent NOTIFY hasContentChanged)
    Q_PROPERTY(std::optional<QUuid> currentPlayingSessionId READ currentPlayingSessionId NOTIFY
                   currentPlayingSessionIdChanged)
    Q_PROPERTY(std::optional<orvanta::SpeechError> currentError READ currentError NOTIFY currentErrorChanged)
    Q_PROPERTY(float playbackSpeed READ playbackSpeed WRITE setPlaybackSpeed NOTIFY playbackSpeedChanged)
    Q_PROPERTY(QString selectedVoice READ selectedVoice WRITE setSelectedVoice NOTIFY selectedVoiceChanged)
    Q_PROPERTY(orvanta::VoiceStyle selectedVoiceStyle READ selectedVoiceStyle WRITE setSelectedVoiceStyle NOTIFY
                   selectedVoiceStyleChanged)
    Q_PROPERTY(orvanta::WidgetAppearance widgetAppearance READ widgetAppearance WRITE setWidgetAppearance NOTIFY
                   widgetAppearanceChanged)
    Q_PROPERTY(orvanta::WidgetTheme widgetTheme READ widgetTheme WRITE setWidgetTheme NOTIFY widgetThemeChanged)
    Q_PROPERTY(double currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(double totalTime READ totalTime NOTIFY totalTimeChanged)
    Q_PROPERTY(double displayedTotalTime READ displayedTotalTime NOTIFY displayedTotalTimeChanged)
    Q_PROPERTY(float currentAudioLevel READ currentAudioLevel NOTIFY currentAudioLevelChanged)
    Q_PROPERTY(float rawAudioLevel READ rawAudioLevel NOTIFY rawAudioLevelChanged)
    Q_PROPERTY(double lastLevelTimestamp READ lastLevelTimestamp NOTIFY lastLevelTimestampChanged)

public:
    // Bytes per scheduled piece: 0.2 s of audio.
    static constexpr int kAudioChunkSize = 9600;
    // Speaking rate and word length of the duration shown before the audio arrives.
    static constexpr double kAverageWordsPerMinute = 165;
    static constexpr double kAverageCharsPerWord = 6;
    // Floors of the speed the estimate divides by and of the estimate shown, in seconds.
    static constexpr double kMinimumEstimateSpeed = 0.1;
    static constexpr double kMinimumEstimateSeconds = 0.1;
    // Least balance with which a backend narration is sent.
    static constexpr qint64 kMinimumBalanceSeconds = 60;
    // The only status whose body is played, and the one that means the balance is used up.
    static constexpr int kStreamStatus = 200;
    static constexpr int kInsufficientBalanceStatus = 402;
    // Audio a stream must deliver before it starts playing: 0.5 s.
    static constexpr double kPrebufferDurationSeconds = 0.5;
    static constexpr int kPrebufferBytes = 24000;
    // Period of the position updates.
    static constexpr std::chrono::milliseconds kProgressInterval{200};
    // Quiet time after the last seek(toFrame) before the player moves.
    static constexpr std::chrono::milliseconds kSeekDebounce{50};
    // A skip back or forward: 5 s.
    static constexpr std::int64_t kSkipFrames = 120000;
    // Frames per block of the level tap.
    static constexpr int kLevelTapFrames = 1024;
    // Weights of a new level and of the previous smoothed level.
    static constexpr float kNewLevelWeight = 0.3f;
    static constexpr float kPreviousLevelWeight = 0.7f;

    // The two speech services: path under the configured base URL and the model asked for. Both
    // requests give up after Http's 60 s without traffic.
    static constexpr char kOpenAiSpeechPath[] = "/v1/audio/speech";
    static constexpr char kOpenAiModel[] = "gpt-4o-mini-tts-2025-12-15";
    static constexpr char kBackendSpeechPath[] = "/api/tts/stream";
    static constexpr char kBackendModel[] = "gpt-4o-mini-tts";
    static constexpr char kResponseFormat[] = "pcm";

    static constexpr char kSelectedVoiceKey[] = "selectedVoice";
    static constexpr char kSelectedVoiceStyleKey[] = "selectedVoiceStyle";
    static constexpr char kWidgetAppearanceKey[] = "widgetAppearance";
    static constexpr char kWidgetThemeKey[] = "widgetTheme";

    // Starts the engine (a failure becomes currentError; the next play tries again) and restores the
    // persisted settings. An output that fails later ends what plays with the same error.
    SpeechManager(audio::AudioEngine &engine, Clock &clock, Scheduler &scheduler, HistoryManager &historyManager,
                  UsageManager &usageManager, QObject *parent = nullptr);
    ~SpeechManager() override;
    // The process-wide engine on the sound device, with the process-wide account and credentials.
    static SpeechManager &shared();

    // Where speech comes from: the stored credentials, the sign-in session and balance, and the
    // service addresses (read at each request). Required before speak(); they must outlive the engine.
    void setSpeechSources(KeychainHelper &keychain, AuthManager &authManager, BalanceManager &balanceManager,
                          const Config &config);

    // The voices offered by onboarding and settings, in order.
    static const QStringList &availableVoices();
    // The speeds cycleSpeed() steps through.
    static const std::vector<float> &speeds();

    bool isProcessing() const { return m_isProcessing; }
    bool isPlaying() const { return m_isPlaying; }
    bool hasContent() const { return m_hasContent; }
    std::optional<QUuid> currentPlayingSessionId() const { return m_currentPlayingSessionId; }
    std::optional<SpeechError> currentError() const { return m_currentError; }
    float playbackSpeed() const { return m_playbackSpeed; }
    QString selectedVoice() const { return m_selectedVoice; }
    VoiceStyle selectedVoiceStyle() const { return m_selectedVoiceStyle; }
    WidgetAppearance widgetAppearance() const { return m_widgetAppearance; }
    WidgetTheme widgetTheme() const { return m_widgetTheme; }
    double currentTime() const { return m_currentTime; }
    double totalTime() const { return m_totalTime; }
    double displayedTotalTime() const { return m_displayedTotalTime; }
    float currentAudioLevel() const { return m_currentAudioLevel; }
    float rawAudioLevel() const { return m_rawAudioLevel; }
    double lastLevelTimestamp() const { return m_lastLevelTimestamp; }

    // Every set publishes and applies the value, also when it is unchanged. The speed is not
    // stored; the other four are written to the settings on every set.
    void setPlaybackSpeed(float speed);
    void setSelectedVoice(const QString &voice);
    void setSelectedVoiceStyle(VoiceStyle style);
    void setWidgetAppearance(WidgetAppearance appearance);
    void setWidgetTheme(WidgetTheme theme);

    // The instruction text of the selected speaking style.
    QString instructions() const;

    // Narrates the text as it is: ignored when it holds only white space; otherwise it stops what
    // plays and asks the backend (when an access token is stored) or OpenAI (with the own key).
    // Finishes once the narration is refused (currentError) or under way; never fails.
    Task<void> speak(QString text);
    // False for a text that is blank or repeats the last one handed to speak().
    bool isNewText(const QString &text) const;
    // Stops what plays and plays the stored audio of a history session; a missing file plays nothing.
    void playHistorySession(const QUuid &id);
    // Stops what plays and plays the sample of one of availableVoices(); other names do nothing.
    void previewVoice(const QString &voice);
    // The resource holding a voice's sample.
    static QString voiceSamplePath(const QString &voice);

    // Playback control; main thread.
    // Performs a pending seek, then pauses, replays finished content from the start, or resumes.
    void togglePlayPause();
    void pausePlayback();
    void resumePlayback();
    // Cancels the narration and any pending seek, and empties everything.
    void stop();
    // Shows the clamped position at once; the player moves 50 ms after the last call.
    void seekToFrame(std::int64_t frame);
    // Moves the player at once to that fraction of the loaded audio.
    void seekToProgress(double fraction);
    void cycleSpeed();
    void replayFromStart();
    // The content frame now playing: where the current schedule begins plus what the player has consumed.
    std::int64_t currentFrame() const;
    // Replace the position timer and the level tap (the widget's scrubbing restarts them).
    void startProgressTimer();
    void installLevelTap();
    // Shows an error found outside the engine (the widget's empty selection, a missing permission)
    // the way the engine shows its own; playback is left as it is.
    void publishError(SpeechError error);

Q_SIGNALS:
    void isProcessingChanged();
    void isPlayingChanged();
    void hasContentChanged();
    void currentPlayingSessionIdChanged();
    void currentErrorChanged();
    void playbackSpeedChanged();
    void selectedVoiceChanged();
    void selectedVoiceStyleChanged();
    void widgetAppearanceChanged();
    void widgetThemeChanged();
    void currentTimeChanged();
    void totalTimeChanged();
    void displayedTotalTimeChanged();
    void currentAudioLevelChanged();
    void rawAudioLevelChanged();
    void lastLevelTimestampChanged();

protected:
    // Steps shared by the narration request and stream, replay and the controls; main thread.

    void setupAudioEngine();
    // Converts one piece of PCM into a player buffer and schedules it after everything scheduled.
    void scheduleChunk(QByteArrayView piece);
    // Schedules the bytes as consecutive 9600-byte pieces (the last one shorter).
    void scheduleAll(QByteArrayView data);
    // Starts playback once the loaded audio holds minBytes, or with force as soon as it holds any;
    // at most once per content.
    void maybeStartPlayback(qsizetype minBytes, bool force);
    // totalTime from the bytes received so far; the shown duration only grows.
    void updateTotalTime(qint64 receivedBytes);
    // Ends playback and keeps the content for a replay.
    void playbackFinished();
    // Restarts the schedule at the clamped frame.
    void performSeekToFrame(std::int64_t frame);
    // Performs the seek that is waiting for its debounce, if any.
    void performPendingSeek();
    // Drops every scheduled buffer; their completions no longer count.
    void clearSchedule();
    void removeLevelTap();

    // The narration's two sources, after speak() has stopped the one before; narration is its handle.
    Task<void> streamFromOpenAI(QString text, NarrationTask narration);
    Task<void> streamFromBackend(QString text, NarrationTask narration);
    // The accepted narration: sets up the requesting state, sends the request and streams its reply.
    Task<void> runNarration(QString text, bool isBackend, QString credential, double estimate,
                            NarrationTask narration);
    // Sends the request and plays its reply while it arrives; publishes its own failures.
    Task<void> streamAudio(QNetworkRequest request, QByteArray body, bool isBackend, NarrationTask narration);
    // One piece of a stream: loaded, scheduled, counted, and playback started once enough is there.
    void receivePiece(const QByteArray &piece);
    // End of a stream: forced start, then the history, usage and balance hand-off of what arrived.
    void finishStream(qsizetype prebufferBytes, bool isBackend, const NarrationTask &narration);
    // Seconds the text takes at the current speed, by its length.
    double durationEstimate(const QString &text) const;
    // Loads the bytes as the whole content and plays them from the start.
    void playPreparedData(const QByteArray &bytes);
    Task<void> playVoiceSample(QString path, NarrationTask preview);

    void setIsProcessing(bool value);
    void setIsPlaying(bool value);
    void setHasContent(bool value);
    void setCurrentPlayingSessionId(std::optional<QUuid> value);
    void setCurrentError(std::optional<SpeechError> value);
    void setCurrentTime(double value);
    void setTotalTime(double value);
    void setDisplayedTotalTime(double value);

    // Plain state (main thread).
    bool m_isTapInstalled = false;
    std::optional<std::int64_t> m_pendingSeekFrame;
    std::unique_ptr<Timer> m_seekDebounceTimer;
    int m_bufferGeneration = 0;
    std::unique_ptr<Timer> m_progressTimer;
    std::optional<NarrationTask> m_currentTask;

    // The content and its stream.
    QByteArray m_accumulatedData;
    int m_activeBuffersCount = 0;
    qint64 m_receivedByteCount = 0;
    bool m_isStreamActive = false;
    bool m_hasStartedPlayback = false;
    bool m_isSeeking = false;
    std::int64_t m_currentFrameOffset = 0;

    // The narration under way, for the repeat test and the history.
    std::optional<QString> m_lastSpokenTextNormalized;
    std::optional<QString> m_lastSpokenTextComparable;
    std::optional<QString> m_currentNarrationText;
    std::optional<QString> m_currentNarrationVoice;
    bool m_isVoicePreview = false;

    audio::AudioEngine &m_engine;
    Clock &m_clock;
    Scheduler &m_scheduler;
    HistoryManager &m_historyManager;
    UsageManager &m_usageManager;
    KeychainHelper *m_keychain = nullptr;
    AuthManager *m_authManager = nullptr;
    BalanceManager *m_balanceManager = nullptr;
    const Config *m_config = nullptr;

private:
    // Where the audio thread hands its results over. The destructor closes it before it stops the
    // engine, so a completion that is running at that moment cannot post to a dead object.
    struct Mailbox
    {
        std::mutex mutex;
        SpeechManager *owner = nullptr;
    };
    template <typename F>
    static void post(Mailbox &mailbox, F &&work);

    // Published state announces every assignment, also of an unchanged value.
    template <typename T, typename V>
    void publish(T &field, V &&value, void (SpeechManager::*changed)())
    {
        field = std::forward<V>(value);
        Q_EMIT(this->*changed)();
    }
    void startPlaybackSequence();
    // The engine reports a failed output here (through the mailbox); ends what plays.
    void watchOutput();
    void outputFailed(const QString &description);
    void bufferCompleted(int generation);
    void levelMeasured(float level, double mediaTime);
    void progressTick();
    std::int64_t clampedFrame(std::int64_t frame) const;
    void storeSetting(const char *key, const QString &value);

    bool m_isProcessing = false;
    bool m_isPlaying = false;
    bool m_hasContent = false;
    std::optional<QUuid> m_currentPlayingSessionId;
    std::optional<SpeechError> m_currentError;
    float m_playbackSpeed = 1.0f;
    QString m_selectedVoice;
    VoiceStyle m_selectedVoiceStyle = VoiceStyle::Standard;
    WidgetAppearance m_widgetAppearance = WidgetAppearance::Dark;
    WidgetTheme m_widgetTheme = WidgetTheme::Default;
    double m_currentTime = 0;
    double m_totalTime = 0;
    double m_displayedTotalTime = 0;
    float m_currentAudioLevel = 0;
    float m_rawAudioLevel = 0;
    double m_lastLevelTimestamp = 0;

    std::shared_ptr<Mailbox> m_mailbox = std::make_shared<Mailbox>();
};

} // namespace orvanta
