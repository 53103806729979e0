// The engine on the real sound device: completions and levels come from the output thread.

#include "SpeechManagerHarness.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace std::chrono_literals;

TEST(SpeechManagerOnTheDevice, PlaysANarrationToItsEnd)
{
    test::DeviceRig rig;
    auto &s = rig.speech;
    ASSERT_FALSE(s.currentError().has_value()) << s.currentError()->errorDescription().toStdString();

    std::vector<double> positions;
    QObject::connect(&s, &SpeechManager::currentTimeChanged, [&] { positions.push_back(s.currentTime()); });
    QSignalSpy levels(&s, &SpeechManager::rawAudioLevelChanged);
    s.load(test::pcmOf(24000, 3000)); // 1 s
    ASSERT_TRUE(s.isPlaying());

    EXPECT_TRUE(test::spinUntil([&] { return !s.isPlaying(); }, 10s));
    EXPECT_DOUBLE_EQ(s.currentTime(), 1.0);
    EXPECT_TRUE(s.hasContent());
    EXPECT_GT(levels.count(), 0);
    EXPECT_GT(s.lastLevelTimestamp(), 0);
    // The timer saw the position move on the way.
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](double t) { return t > 0 && t < 1.0; }));
}
