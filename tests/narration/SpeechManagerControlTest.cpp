#include "SpeechManagerHarness.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace std::chrono_literals;
using orvanta::test::pcmOf;
using orvanta::test::SpeechManagerTest;

TEST_F(SpeechManagerTest, PauseKeepsTheTapAndTheScheduleAndResumeGoesOnFromThere)
{
    auto &s = speech();
    s.load(pcmOf(24000));
    render(4800);
    s.togglePlayPause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isTapInstalled());
    EXPECT_EQ(m_time.activeTimerCount(), 0);
    EXPECT_EQ(s.activeBuffersCount(), 4);
    render(4800);
    EXPECT_EQ(s.currentFrame(), 4800);

    s.setCurrentError(SpeechError::invalidResponse());
    s.togglePlayPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.currentError().has_value());
    EXPECT_EQ(m_time.activeTimerCount(), 1);
    render(2400);
    EXPECT_EQ(s.currentFrame(), 7200);
}

TEST_F(SpeechManagerTest, ToggleAfterTheEndReplaysFromTheStart)
{
    auto &s = speech();
    s.load(pcmOf(12000));
    render(12000 + kSlice);
    ASSERT_FALSE(s.isPlaying());
    ASSERT_DOUBLE_EQ(s.currentTime(), 0.5);
    const int generation = s.bufferGeneration();

    s.togglePlayPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);
    EXPECT_EQ(s.activeBuffersCount(), 3);
    EXPECT_EQ(s.bufferGeneration(), generation);
    EXPECT_TRUE(s.hasStartedPlayback());
    EXPECT_TRUE(s.isTapInstalled());
    render(2400);
    m_time.advance(200ms);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.1);
    render(9600 + kSlice);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SpeechManagerTest, PausedWhileTheStreamLaggedResumesWhereItWas)
{
    auto &s = speech();
    s.beginStream();
    s.receiveBody(pcmOf(14400));
    render(14400 + 2 * kSlice); // played everything that arrived
    ASSERT_EQ(s.activeBuffersCount(), 0);
    s.togglePlayPause(); // pause
    ASSERT_FALSE(s.isPlaying());

    s.togglePlayPause(); // resume, not a replay from 0:00
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.activeBuffersCount(), 0);
    EXPECT_EQ(s.currentFrame(), 14400);
    s.receive(pcmOf(4800));
    render(4800);
    EXPECT_EQ(s.currentFrame(), 19200);
    m_time.advance(200ms);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.8);
}

TEST_F(SpeechManagerTest, ToggleWithNothingLoadedRunsThePlayer)
{
    auto &s = speech();
    s.togglePlayPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.isTapInstalled());
    EXPECT_EQ(m_time.activeTimerCount(), 1);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(m_time.activeTimerCount(), 0);
}

TEST_F(SpeechManagerTest, SeeksShowTheClampedPositionAtOnceAndMoveThePlayerAfterTheQuietTime)
{
    struct Case
    {
        std::vector<std::int64_t> frames; // 10 ms apart
        std::vector<double> previews;
        std::int64_t performed;
    };
    const Case cases[] = {
        {{-5}, {0.0}, 0},
        {{24000, 36000, 12000}, {1.0, 1.5, 0.5}, 12000},
        {{96000}, {2.0}, 48000}, // past the end: clamped, and the end finishes playback
    };
    for (const Case &c : cases) {
        restart();
        auto &s = speech();
        s.load(pcmOf(48000)); // 2 s
        const int generation = s.bufferGeneration();
        for (std::size_t i = 0; i < c.frames.size(); ++i) {
            if (i > 0)
                m_time.advance(10ms);
            s.seekToFrame(c.frames[i]);
            EXPECT_DOUBLE_EQ(s.currentTime(), c.previews[i]);
        }
        EXPECT_EQ(s.bufferGeneration(), generation); // nothing performed yet
        m_time.advance(49ms);
        EXPECT_EQ(s.bufferGeneration(), generation);
        m_time.advance(1ms);
        EXPECT_EQ(s.bufferGeneration(), generation + 1); // exactly one seek, with the last frame
        EXPECT_EQ(s.currentFrameOffset(), c.performed);
        EXPECT_FALSE(s.pendingSeekFrame().has_value());
        EXPECT_EQ(s.isPlaying(), c.performed < 48000);
        m_time.advance(1s);
        EXPECT_EQ(s.bufferGeneration(), generation + 1);
    }
}

TEST_F(SpeechManagerTest, StopDuringTheQuietTimeDropsThePendingSeek)
{
    auto &s = speech();
    s.load(pcmOf(48000));
    s.seekToFrame(24000);
    m_time.advance(20ms);
    s.stop();
    const int generation = s.bufferGeneration();
    EXPECT_FALSE(s.pendingSeekFrame().has_value());
    m_time.advance(100ms);
    EXPECT_EQ(s.bufferGeneration(), generation);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);
}

TEST_F(SpeechManagerTest, ToggleDuringTheQuietTimeSeeksFirst)
{
    auto &s = speech();
    s.load(pcmOf(48000));
    render(2400);
    s.seekToFrame(30000);
    s.togglePlayPause();
    EXPECT_EQ(s.currentFrameOffset(), 30000);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.pendingSeekFrame().has_value());
    const int generation = s.bufferGeneration();
    m_time.advance(100ms);
    EXPECT_EQ(s.bufferGeneration(), generation);

    // The seek waits while paused and plays from the new frame on resume.
    s.togglePlayPause();
    render(2400);
    EXPECT_EQ(s.currentFrame(), 32400);
}

TEST_F(SpeechManagerTest, TwoQuickSkipsMoveBySkipOnce)
{
    auto &s = speech();
    s.load(pcmOf(24000 * 20));
    render(24000);
    s.seekToFrame(s.currentFrame() + SpeechManager::kSkipFrames);
    m_time.advance(20ms);
    s.seekToFrame(s.currentFrame() + SpeechManager::kSkipFrames);
    m_time.advance(50ms);
    EXPECT_EQ(s.currentFrameOffset(), 24000 + SpeechManager::kSkipFrames);
    EXPECT_DOUBLE_EQ(s.currentTime(), 6.0);
}

TEST_F(SpeechManagerTest, SeekWhilePausedStaysPausedAndResumesFromTheNewFrame)
{
    auto &s = speech();
    s.load(pcmOf(48000));
    render(4800);
    s.pausePlayback();
    s.performSeekToFrame(24000);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.activeBuffersCount(), 5);
    render(4800);
    EXPECT_EQ(s.currentFrame(), 24000); // nothing played while paused

    s.togglePlayPause(); // buffers are outstanding: a resume, not a replay
    render(4800);
    EXPECT_EQ(s.currentFrame(), 28800);
}

TEST_F(SpeechManagerTest, SeekToProgressMovesAtOnceToThatFraction)
{
    struct Case
    {
        double fraction;
        std::int64_t frame;
        bool playing;
    };
    const Case cases[] = {{0.5, 120000, true}, {0.0, 0, true},     {1.0, 240000, false}, {1.7, 240000, false},
                          {-1, 0, true},       {NAN, 0, true},     {0.33333, 79999, true}};
    for (const Case &c : cases) {
        restart();
        auto &s = speech();
        s.load(pcmOf(240000)); // 480000 bytes, 10 s
        s.seekToProgress(c.fraction);
        EXPECT_EQ(s.currentFrameOffset(), c.frame) << c.fraction;
        EXPECT_EQ(s.isPlaying(), c.playing) << c.fraction;
        EXPECT_DOUBLE_EQ(s.currentTime(), double(c.frame) / 24000) << c.fraction;
    }
}

TEST_F(SpeechManagerTest, ASeekToTheEndOfOddLengthContentEndsAfterItsLastHalfFrame)
{
    auto &s = speech();
    s.load(pcmOf(4800) + QByteArray(1, '\x7f'));
    s.performSeekToFrame(1 << 20);
    EXPECT_EQ(s.currentFrameOffset(), 4800);
    EXPECT_TRUE(s.isPlaying()); // the odd byte is scheduled as an empty buffer
    render(kSlice);
    EXPECT_FALSE(s.isPlaying());

    s.stop();
    s.performSeekToFrame(100); // empty content: frame 0, and finished
    EXPECT_EQ(s.currentFrameOffset(), 0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SpeechManagerTest, StopEmptiesEverythingButTheErrorSpeedAndLevels)
{
    auto &s = speech();
    s.setPlaybackSpeed(1.25f);
    s.load(pcmOf(48000, 4000));
    render(4800);
    m_time.advance(200ms);
    s.setCurrentError(SpeechError::apiKeyMissing());
    const float level = s.rawAudioLevel();
    ASSERT_GT(level, 0.0f);
    const NarrationTask narration;
    s.setCurrentTask(narration);

    s.stop();
    EXPECT_TRUE(narration.isCancelled());
    EXPECT_FALSE(s.isPlaying() || s.isProcessing() || s.hasContent());
    EXPECT_EQ(s.currentTime(), 0);
    EXPECT_EQ(s.totalTime(), 0);
    EXPECT_EQ(s.displayedTotalTime(), 0);
    EXPECT_FALSE(s.currentPlayingSessionId().has_value());
    EXPECT_EQ(s.currentError(), SpeechError::apiKeyMissing());
    EXPECT_EQ(s.playbackSpeed(), 1.25f);
    EXPECT_EQ(s.rawAudioLevel(), level);
    EXPECT_EQ(s.loadedBytes(), 0);
    EXPECT_EQ(s.activeBuffersCount(), 0);
    EXPECT_FALSE(s.isTapInstalled());
    EXPECT_FALSE(s.isStreamActive());
    EXPECT_EQ(m_time.activeTimerCount(), 0);
    EXPECT_FALSE(m_engine.sampleTime().has_value());

    // The old schedule's completions and a later render change nothing.
    QSignalSpy anything(&s, &SpeechManager::isPlayingChanged);
    render(48000);
    EXPECT_EQ(anything.count(), 0);
    EXPECT_EQ(s.activeBuffersCount(), 0);
}

TEST_F(SpeechManagerTest, APublishedErrorIsAnnouncedEachTimeAndLeavesPlaybackAlone)
{
    auto &s = speech();
    s.load(pcmOf(24000));
    render(4800);
    ASSERT_TRUE(s.isPlaying());
    QSignalSpy errors(&s, &SpeechManager::currentErrorChanged);
    QSignalSpy playing(&s, &SpeechManager::isPlayingChanged);

    s.publishError(SpeechError::noTextSelected());
    s.publishError(SpeechError::noTextSelected());
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(s.currentError(), SpeechError::noTextSelected());
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.hasContent());
    EXPECT_EQ(playing.count(), 0);
    render(2400);
    EXPECT_EQ(s.currentFrame(), 7200);

    s.publishError(SpeechError::accessibilityPermissionMissing());
    EXPECT_EQ(s.currentError(), SpeechError::accessibilityPermissionMissing());
}
