// The engine when no sound server answers (the test runs with PULSE_SERVER pointing nowhere).

#include "platform/audio/AudioEngine.h"

#include <gtest/gtest.h>

using orvanta::audio::AudioEngine;

TEST(AudioDeviceFailure, StartReportsWhyAndTheEngineStaysUsable)
{
    ASSERT_EQ(qgetenv("PULSE_SERVER"), QByteArray("unix:/nonexistent"));
    AudioEngine engine(AudioEngine::Output::Device);
    QString error;
    EXPECT_FALSE(engine.start(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(engine.isRunning());

    int completions = 0;
    engine.scheduleBuffer(std::vector<float>(4800, 0.5f), [&] { ++completions; });
    engine.play();
    engine.stop();
    EXPECT_EQ(completions, 1);
}
