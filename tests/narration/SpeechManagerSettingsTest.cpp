#include "SpeechManagerHarness.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>

using namespace orvanta;
using orvanta::test::SpeechManagerTest;

TEST_F(SpeechManagerTest, AnEmptyStoreGivesTheDefaultsAndWritesNothing)
{
    auto &s = speech();
    EXPECT_EQ(s.selectedVoice(), QStringLiteral("marin"));
    EXPECT_EQ(s.selectedVoiceStyle(), VoiceStyle::Standard);
    EXPECT_EQ(s.widgetAppearance(), WidgetAppearance::Dark);
    EXPECT_EQ(s.widgetTheme(), WidgetTheme::Default);
    EXPECT_EQ(s.playbackSpeed(), 1.0f);
    EXPECT_EQ(m_engine.rate(), 1.0f);
    EXPECT_FALSE(s.currentError().has_value());
    EXPECT_FALSE(s.isPlaying() || s.isProcessing() || s.hasContent());
    EXPECT_EQ(s.instructions(), instructions(VoiceStyle::Standard));
    EXPECT_EQ(s.instructions().toUtf8().size(), 173);
    EXPECT_TRUE(m_engine.isRunning());
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    EXPECT_EQ(SpeechManager::availableVoices(),
              (QStringList{"marin", "cedar", "alloy", "echo", "fable", "nova", "onyx", "shimmer"}));
}

TEST_F(SpeechManagerTest, StoredSettingsAreRestoredWithTheirFallbacks)
{
    struct Case
    {
        const char *voice;
        const char *style;
        const char *appearance;
        const char *theme;
        QString expectedVoice;
        VoiceStyle expectedStyle;
        WidgetAppearance expectedAppearance;
        WidgetTheme expectedTheme;
    };
    const Case cases[] = {
        {"nova", "Bedtime Story", "Light", "Aurora", "nova", VoiceStyle::BedtimeStory, WidgetAppearance::Light,
         WidgetTheme::Aurora},
        // Unknown names fall back; a voice is used unchanged, known or not.
        {"robot-7", "bedtime story", "light", "Neon", "robot-7", VoiceStyle::Standard, WidgetAppearance::Dark,
         WidgetTheme::Default},
        {"", "Cheerful ", "Dark", "Crimson", "", VoiceStyle::Standard, WidgetAppearance::Dark, WidgetTheme::Crimson},
    };
    for (const Case &c : cases) {
        restart();
        {
            QSettings settings;
            settings.setValue(SpeechManager::kSelectedVoiceKey, QString::fromUtf8(c.voice));
            settings.setValue(SpeechManager::kSelectedVoiceStyleKey, QString::fromUtf8(c.style));
            settings.setValue(SpeechManager::kWidgetAppearanceKey, QString::fromUtf8(c.appearance));
            settings.setValue(SpeechManager::kWidgetThemeKey, QString::fromUtf8(c.theme));
        }
        auto &s = speech();
        EXPECT_EQ(s.selectedVoice(), c.expectedVoice) << c.voice;
        EXPECT_EQ(s.selectedVoiceStyle(), c.expectedStyle) << c.style;
        EXPECT_EQ(s.widgetAppearance(), c.expectedAppearance) << c.appearance;
        EXPECT_EQ(s.widgetTheme(), c.expectedTheme) << c.theme;
        // Restoring writes nothing back: an unknown string stays until the property is set.
        EXPECT_EQ(QSettings().value(SpeechManager::kWidgetThemeKey).toString(), QString::fromUtf8(c.theme));
    }
}

TEST_F(SpeechManagerTest, EverySetPublishesAndStoresAlsoWhenUnchanged)
{
    auto &s = speech();
    struct Case
    {
        const char *key;
        std::function<void()> set;
        const char *signal;
        QString stored;
    };
    const Case cases[] = {
        {SpeechManager::kSelectedVoiceKey, [&] { s.setSelectedVoice(QStringLiteral("marin")); },
         SIGNAL(selectedVoiceChanged()), "marin"},
        {SpeechManager::kSelectedVoiceStyleKey, [&] { s.setSelectedVoiceStyle(VoiceStyle::Dramatic); },
         SIGNAL(selectedVoiceStyleChanged()), "Dramatic"},
        {SpeechManager::kWidgetAppearanceKey, [&] { s.setWidgetAppearance(WidgetAppearance::Dark); },
         SIGNAL(widgetAppearanceChanged()), "Dark"},
        {SpeechManager::kWidgetThemeKey, [&] { s.setWidgetTheme(WidgetTheme::Default); },
         SIGNAL(widgetThemeChanged()), "Default"},
    };
    for (const Case &c : cases) {
        QSignalSpy spy(&s, c.signal);
        c.set();
        c.set();
        EXPECT_EQ(spy.count(), 2) << c.key;
        EXPECT_EQ(QSettings().value(c.key).toString(), c.stored) << c.key;
        // Synced at once: the file on disk already holds it.
        QFile file(QSettings().fileName());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains(QByteArray(c.key) + '=' + c.stored.toUtf8())) << c.key;
    }
    EXPECT_EQ(s.instructions(), instructions(VoiceStyle::Dramatic));
}

TEST_F(SpeechManagerTest, SpeedIsAppliedAtOnceAndNeverStored)
{
    auto &s = speech();
    QSignalSpy spy(&s, &SpeechManager::playbackSpeedChanged);
    s.setPlaybackSpeed(1.5f);
    s.setPlaybackSpeed(1.5f);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(m_engine.rate(), 1.5f);
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    restart();
    EXPECT_EQ(speech().playbackSpeed(), 1.0f);
    EXPECT_EQ(m_engine.rate(), 1.0f);
}

TEST_F(SpeechManagerTest, CycleSpeedStepsThroughTheListAndResetsStrangers)
{
    struct Case
    {
        float from;
        float to;
    };
    const Case cases[] = {{0.5f, 1.0f}, {1.0f, 1.25f}, {1.25f, 1.5f}, {1.5f, 2.0f},
                          {2.0f, 0.5f}, {1.2f, 1.0f},  {0.75f, 1.0f}, {1.2500001f, 1.0f}};
    auto &s = speech();
    for (const Case &c : cases) {
        s.setPlaybackSpeed(c.from);
        s.cycleSpeed();
        EXPECT_EQ(s.playbackSpeed(), c.to) << c.from;
        EXPECT_EQ(m_engine.rate(), s.playbackSpeed()) << c.from;
    }
}
