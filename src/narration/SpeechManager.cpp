// Construction, published state and the persisted settings of the narration engine.

#include "narration/SpeechManager.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "narration/HistoryManager.h"
#include "narration/UsageManager.h"
#include "platform/audio/AudioEngine.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"

#include <QSettings>

#include <utility>

namespace orvanta {

namespace {

constexpr char kDefaultVoice[] = "marin";

} // namespace

SpeechManager::SpeechManager(audio::AudioEngine &engine, Clock &clock, Scheduler &scheduler,
                             HistoryManager &historyManager, UsageManager &usageManager, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_historyManager(historyManager)
    , m_usageManager(usageManager)
{
    m_mailbox->owner = this;

    // Restoring writes nothing back: an unknown stored string stays until the property is next set.
    const QSettings settings;
    const QVariant voice = settings.value(QLatin1String(kSelectedVoiceKey));
    m_selectedVoice = voice.isValid() ? voice.toString() : QString::fromLatin1(kDefaultVoice);
    m_selectedVoiceStyle = fromRawValue<VoiceStyle>(settings.value(QLatin1String(kSelectedVoiceStyleKey)).toString())
                               .value_or(VoiceStyle::Standard);
    m_widgetAppearance = fromRawValue<WidgetAppearance>(
                             settings.value(QLatin1String(kWidgetAppearanceKey)).toString())
                             .value_or(WidgetAppearance::Dark);
    m_widgetTheme = fromRawValue<WidgetTheme>(settings.value(QLatin1String(kWidgetThemeKey)).toString())
                        .value_or(WidgetTheme::Default);

    setupAudioEngine();
}

SpeechManager::~SpeechManager()
{
    // A narration or preview still waiting lets go of the engine before it goes.
    if (m_currentTask)
        m_currentTask->cancel();
    {
        const std::lock_guard lock(m_mailbox->mutex);
        m_mailbox->owner = nullptr;
    }
    // What the audio thread queued before dies with the object.
    m_engine.setFailureHandler({});
    m_engine.removeTap();
    m_engine.stop();
}

SpeechManager &SpeechManager::shared()
{
    // Kept until the process ends, like the device it plays on.
    static auto *engine = new audio::AudioEngine(audio::AudioEngine::Output::Device,
                                                 [] { return Clock::system().mediaTime(); });
    static auto *manager = [] {
        auto *m = new SpeechManager(*engine, Clock::system(), Scheduler::system(), HistoryManager::shared(),
                                    UsageManager::shared());
        m->setSpeechSources(KeychainHelper::shared(), AuthManager::shared(), BalanceManager::shared(),
                            Config::instance());
        return m;
    }();
    return *manager;
}

const QStringList &SpeechManager::availableVoices()
{
    static const QStringList voices{
        QStringLiteral("marin"), QStringLiteral("cedar"), QStringLiteral("alloy"), QStringLiteral("echo"),
        QStringLiteral("fable"), QStringLiteral("nova"),  QStringLiteral("onyx"),  QStringLiteral("shimmer"),
    };
    return voices;
}

const std::vector<float> &SpeechManager::speeds()
{
    static const std::vector<float> list{0.5f, 1.0f, 1.25f, 1.5f, 2.0f};
    return list;
}

void SpeechManager::setupAudioEngine()
{
    m_engine.setRate(m_playbackSpeed);
    watchOutput();
    if (m_engine.isRunning())
        return;
    QString error;
    if (!m_engine.start(&error))
        setCurrentError(SpeechError::audioEngineFailure(error));
}

QString SpeechManager::instructions() const
{
    return orvanta::instructions(m_selectedVoiceStyle);
}

void SpeechManager::storeSetting(const char *key, const QString &value)
{
    QSettings settings;
    settings.setValue(QLatin1String(key), value);
    settings.sync();
}

// Each set publishes first, then acts on the value read back.

void SpeechManager::setPlaybackSpeed(float speed)
{
    publish(m_playbackSpeed, speed, &SpeechManager::playbackSpeedChanged);
    m_engine.setRate(m_playbackSpeed);
}

void SpeechManager::setSelectedVoice(const QString &voice)
{
    publish(m_selectedVoice, voice, &SpeechManager::selectedVoiceChanged);
    storeSetting(kSelectedVoiceKey, m_selectedVoice);
}

void SpeechManager::setSelectedVoiceStyle(VoiceStyle style)
{
    publish(m_selectedVoiceStyle, style, &SpeechManager::selectedVoiceStyleChanged);
    storeSetting(kSelectedVoiceStyleKey, rawValue(m_selectedVoiceStyle));
}

void SpeechManager::setWidgetAppearance(WidgetAppearance appearance)
{
    publish(m_widgetAppearance, appearance, &SpeechManager::widgetAppearanceChanged);
    storeSetting(kWidgetAppearanceKey, rawValue(m_widgetAppearance));
}

void SpeechManager::setWidgetTheme(WidgetTheme theme)
{
    publish(m_widgetTheme, theme, &SpeechManager::widgetThemeChanged);
    storeSetting(kWidgetThemeKey, rawValue(m_widgetTheme));
}

void SpeechManager::setIsProcessing(bool value)
{
    publish(m_isProcessing, value, &SpeechManager::isProcessingChanged);
}

void SpeechManager::setIsPlaying(bool value)
{
    publish(m_isPlaying, value, &SpeechManager::isPlayingChanged);
}

void SpeechManager::setHasContent(bool value)
{
    publish(m_hasContent, value, &SpeechManager::hasContentChanged);
}

void SpeechManager::setCurrentPlayingSessionId(std::optional<QUuid> value)
{
    publish(m_currentPlayingSessionId, std::move(value), &SpeechManager::currentPlayingSessionIdChanged);
}

void SpeechManager::setCurrentError(std::optional<SpeechError> value)
{
    publish(m_currentError, std::move(value), &SpeechManager::currentErrorChanged);
}

void SpeechManager::publishError(SpeechError error)
{
    setCurrentError(std::move(error));
}

void SpeechManager::setCurrentTime(double value)
{
    publish(m_currentTime, value, &SpeechManager::currentTimeChanged);
}

void SpeechManager::setTotalTime(double value)
{
    publish(m_totalTime, value, &SpeechManager::totalTimeChanged);
}

void SpeechManager::setDisplayedTotalTime(double value)
{
    publish(m_displayedTotalTime, value, &SpeechManager::displayedTotalTimeChanged);
}

} // namespace orvanta
