// The engine when no sound server answers (the test runs with PULSE_SERVER pointing nowhere).

#include "SpeechManagerHarness.h"

using namespace orvanta;

TEST(SpeechManagerWithoutSound, PublishesTheEngineFailureAndStaysUsable)
{
    ASSERT_EQ(qgetenv("PULSE_SERVER"), QByteArray("unix:/nonexistent"));
    test::DeviceRig rig;
    auto &s = rig.speech;

    ASSERT_TRUE(s.currentError().has_value());
    EXPECT_EQ(s.currentError()->kind(), SpeechError::Kind::AudioEngineFailure);
    EXPECT_FALSE(s.currentError()->text().isEmpty());
    EXPECT_TRUE(s.currentError()->errorDescription().startsWith(QStringLiteral("Audio engine failed: ")));

    // Settings and controls go on working; nothing can be heard.
    s.setWidgetTheme(WidgetTheme::Ocean);
    EXPECT_EQ(s.widgetTheme(), WidgetTheme::Ocean);
    s.load(test::pcmOf(2400));
    s.stop();
    EXPECT_FALSE(s.hasContent());
}

TEST(SpeechManagerWithoutSound, ANarrationEndsWithTheEngineFailureInsteadOfPlayingForever)
{
    test::DeviceRig rig;
    auto &s = rig.speech;
    s.setCurrentError(std::nullopt);

    // The play tries to open the output again, fails, and the narration ends with why.
    s.load(test::pcmOf(24000));
    ASSERT_TRUE(test::spinUntil([&] { return !s.isPlaying(); }, std::chrono::seconds(5)));
    EXPECT_FALSE(s.hasContent());
    ASSERT_TRUE(s.currentError().has_value());
    EXPECT_EQ(s.currentError()->kind(), SpeechError::Kind::AudioEngineFailure);
    EXPECT_FALSE(s.currentError()->text().isEmpty());
}
