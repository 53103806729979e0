// The engine when its sound server goes away mid-playback and comes back: the failure is reported
// once, and the next play opens the output again. Runs against a server of its own, killed and
// restarted here.

#include "platform/audio/AudioEngine.h"

#include "PrivateSoundServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

using orvanta::audio::AudioEngine;
using orvanta::audio::kSampleRate;
using orvanta::test::PrivateSoundServer;
using orvanta::test::spinUntil;

namespace {

struct Failures
{
    std::mutex mutex;
    std::vector<QString> descriptions;

    size_t count()
    {
        std::lock_guard lock(mutex);
        return descriptions.size();
    }
    QString last()
    {
        std::lock_guard lock(mutex);
        return descriptions.empty() ? QString() : descriptions.back();
    }
};

} // namespace

TEST(AudioDeviceLoss, ReportsTheLossOnceAndReopensAtTheNextPlay)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    server.useForThisProcess();

    Failures failures;
    AudioEngine engine(AudioEngine::Output::Device);
    engine.setFailureHandler([&](const QString &description) {
        std::lock_guard lock(failures.mutex);
        failures.descriptions.push_back(description);
    });
    QString error;
    ASSERT_TRUE(engine.start(&error)) << error.toStdString();

    std::atomic<int> completions = 0;
    engine.scheduleBuffer(std::vector<float>(size_t(5 * kSampleRate), 0.25f), [&] { ++completions; });
    engine.play();
    ASSERT_TRUE(spinUntil([&] { return engine.sampleTime().value_or(0) > kSampleRate / 5; }));

    server.kill();
    ASSERT_TRUE(spinUntil([&] { return failures.count() == 1; })) << "the loss was never reported";
    EXPECT_FALSE(failures.last().isEmpty());
    EXPECT_FALSE(engine.isRunning());
    // The buffer that can no longer play still completes once, when stopped.
    engine.stop();
    EXPECT_EQ(completions.load(), 1);

    // No server: the play that tries to reopen reports why, at once.
    engine.scheduleBuffer(std::vector<float>(size_t(kSampleRate / 10), 0.25f), [&] { ++completions; });
    engine.play();
    EXPECT_EQ(failures.count(), 2u);
    EXPECT_FALSE(engine.isRunning());
    engine.stop();
    EXPECT_EQ(completions.load(), 2);

    // Back: the next play opens a new stream and plays to the end.
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    engine.scheduleBuffer(std::vector<float>(size_t(kSampleRate * 3 / 10), 0.25f), [&] { ++completions; });
    engine.play();
    EXPECT_TRUE(engine.isRunning());
    EXPECT_TRUE(spinUntil([&] { return completions.load() == 3; })) << "nothing played after the restart";
    EXPECT_EQ(failures.count(), 2u);
}
