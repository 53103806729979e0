#include "SpeechManagerHarness.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace std::chrono_literals;
using orvanta::test::pcmOf;
using orvanta::test::SpeechManagerTest;

TEST_F(SpeechManagerTest, AStreamStartsPlayingAtTheThirdPieceAndFinishesAfterItsLastBuffer)
{
    auto &s = speech();
    s.setCurrentError(SpeechError::networkError("earlier"));
    s.beginStream();
    s.setDisplayedTotalTime(0.3); // the estimate, shorter than the audio
    const QByteArray body = pcmOf(15000); // 30000 bytes: pieces at 9600, 19200, 28800, then 1200

    s.receive(body.mid(0, 9600));
    s.receive(body.mid(9600, 9600));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isProcessing());
    EXPECT_EQ(s.activeBuffersCount(), 2);

    s.receive(body.mid(19200, 9600));
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isProcessing());
    EXPECT_FALSE(s.currentError().has_value());
    EXPECT_TRUE(s.isTapInstalled());
    EXPECT_TRUE(s.hasStartedPlayback());
    EXPECT_EQ(m_time.activeTimerCount(), 1);
    EXPECT_DOUBLE_EQ(s.displayedTotalTime(), 0.6);

    s.receive(body.mid(28800));
    s.endStream();
    EXPECT_DOUBLE_EQ(s.totalTime(), 0.625);
    EXPECT_TRUE(s.isPlaying()); // buffers are still outstanding

    render(15000 + 2 * kSlice);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.hasContent());
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.625);
    EXPECT_DOUBLE_EQ(s.displayedTotalTime(), 0.625);
    EXPECT_FALSE(s.isTapInstalled());
    EXPECT_FALSE(s.hasStartedPlayback());
    EXPECT_EQ(m_time.activeTimerCount(), 0);
    EXPECT_EQ(s.loadedBytes(), 30000); // kept for a replay
}

TEST_F(SpeechManagerTest, AShortStreamStartsWhenItEnds)
{
    auto &s = speech();
    s.beginStream();
    s.receiveBody(pcmOf(10000)); // 20000 bytes: two pieces and 800 bytes
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.activeBuffersCount(), 3);
    s.endStream();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_FALSE(s.isProcessing());
    render(10000 + kSlice);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 10000.0 / 24000);
}

TEST_F(SpeechManagerTest, PlaybackStartsOnceTheThresholdOrWithForceAnyByteIsThere)
{
    struct Case
    {
        qsizetype loaded;
        bool force;
        bool starts;
    };
    const Case cases[] = {{23999, false, false}, {24000, false, true}, {1, true, true},
                          {0, true, false},      {0, false, false},    {23999, true, true}};
    for (const Case &c : cases) {
        restart();
        auto &s = speech();
        s.beginStream();
        s.append(QByteArray(c.loaded, '\0'));
        s.maybeStartPlayback(SpeechManager::kPrebufferBytes, c.force);
        EXPECT_EQ(s.isPlaying(), c.starts) << c.loaded << " force " << c.force;
        EXPECT_EQ(s.isProcessing(), !c.starts) << c.loaded << " force " << c.force;
        // At most once per content: a second call before the end does nothing.
        QSignalSpy spy(&s, &SpeechManager::isPlayingChanged);
        s.maybeStartPlayback(1, true);
        EXPECT_EQ(spy.count(), c.starts || c.loaded == 0 ? 0 : 1) << c.loaded << " force " << c.force;
    }
}

TEST_F(SpeechManagerTest, TotalTimeFollowsTheBytesAndTheShownDurationOnlyGrows)
{
    struct Case
    {
        double estimate;
        qint64 bytes;
        double total;
        double shown;
    };
    const Case cases[] = {{3.0, 48000, 1.0, 3.0}, {0.1, 48000, 1.0, 1.0}, {0, 48001, 48001.0 / 48000, 48001.0 / 48000}};
    auto &s = speech();
    for (const Case &c : cases) {
        s.setDisplayedTotalTime(c.estimate);
        s.updateTotalTime(c.bytes);
        EXPECT_DOUBLE_EQ(s.totalTime(), c.total) << c.bytes;
        EXPECT_DOUBLE_EQ(s.displayedTotalTime(), c.shown) << c.bytes;
    }
}

TEST_F(SpeechManagerTest, ScheduleAllCutsTheBytesIntoPiecesOfAFifthOfASecond)
{
    auto &s = speech();
    s.scheduleAll(QByteArray());
    EXPECT_EQ(s.activeBuffersCount(), 0);
    s.scheduleAll(pcmOf(12000)); // 24000 bytes: 9600, 9600, 4800
    EXPECT_EQ(s.activeBuffersCount(), 3);
    s.scheduleChunk(QByteArray(9601, '\1')); // 4800 frames; the odd byte is not played
    s.scheduleChunk(QByteArray(1, '\1')); // no frame at all, still counted and completed
    EXPECT_EQ(s.activeBuffersCount(), 5);
    m_engine.play();
    renderQueued(12000 + 4800 + kSlice);
    EXPECT_EQ(m_engine.sampleTime(), 16800);
    test::drainEvents();
    EXPECT_EQ(s.activeBuffersCount(), 0);
}

TEST_F(SpeechManagerTest, WhileTheStreamRunsAnEmptyPlayerDoesNotEndPlayback)
{
    auto &s = speech();
    s.beginStream();
    s.receiveBody(pcmOf(14400)); // three pieces: playing
    render(14400 + 4 * kSlice); // the player runs dry: the stream lags
    EXPECT_EQ(s.activeBuffersCount(), 0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.hasStartedPlayback());

    s.receive(pcmOf(4800));
    s.endStream();
    EXPECT_TRUE(s.isPlaying()); // one buffer still to play
    render(4800 + kSlice);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.8);

    // A stream that ends with nothing outstanding ends playback at once.
    s.stop();
    s.beginStream();
    s.receiveBody(pcmOf(14400));
    render(14400 + kSlice);
    EXPECT_TRUE(s.isPlaying());
    s.endStream();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.6);
}

TEST_F(SpeechManagerTest, CompletionsOfAStoppedScheduleNeverTouchTheNextOne)
{
    auto &s = speech();
    s.load(pcmOf(24000));
    renderQueued(24000 + kSlice); // every completion of the old schedule is waiting for the main thread
    s.stop();
    s.beginStream();
    s.receiveBody(pcmOf(14400));
    const int outstanding = s.activeBuffersCount();
    QSignalSpy playing(&s, &SpeechManager::isPlayingChanged);
    test::drainEvents();
    EXPECT_EQ(s.activeBuffersCount(), outstanding);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(playing.count(), 0);

    // After a plain stop, nothing is published either.
    renderQueued(2400);
    s.stop();
    QSignalSpy time(&s, &SpeechManager::currentTimeChanged);
    test::drainEvents();
    EXPECT_EQ(s.activeBuffersCount(), 0);
    EXPECT_EQ(time.count(), 0);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(SpeechManagerTest, AnEndQueuedBeforeASeekDoesNotEndTheSeek)
{
    auto &s = speech();
    s.load(pcmOf(24000));
    renderQueued(24000 + kSlice); // the last completion, which would end playback, is queued
    s.seekToProgress(0.5);
    test::drainEvents();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.activeBuffersCount(), 3); // the remainder from 0.5 s
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.5);
    render(12000 + kSlice);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 1.0);
}

TEST_F(SpeechManagerTest, TheTimerPublishesThePlayersPositionFiveTimesASecond)
{
    auto &s = speech();
    s.load(pcmOf(96000)); // 4 s
    render(4800);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);
    m_time.advance(199ms);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);
    m_time.advance(1ms);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.2);
    EXPECT_EQ(s.currentFrame(), 4800);

    // After a seek: the new offset plus what the player has played since.
    s.performSeekToFrame(48000);
    EXPECT_DOUBLE_EQ(s.currentTime(), 2.0);
    render(2400);
    m_time.advance(200ms);
    EXPECT_DOUBLE_EQ(s.currentTime(), 2.1);
}

TEST_F(SpeechManagerTest, TheEndPositionStaysAtTheEnd)
{
    auto &s = speech();
    s.load(pcmOf(12000));
    render(6000);
    renderQueued(6000 + kSlice); // the end is queued, the timer not yet stopped
    m_time.advance(200ms); // a tick before the end is delivered
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.5);
    test::drainEvents();
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.5);
    EXPECT_FALSE(s.isPlaying());
    QSignalSpy time(&s, &SpeechManager::currentTimeChanged);
    m_time.advance(1s);
    EXPECT_EQ(time.count(), 0);
    EXPECT_DOUBLE_EQ(s.currentTime(), s.totalTime());
}

TEST_F(SpeechManagerTest, TheTapPublishesRawAndSmoothedLevels)
{
    auto &s = speech();
    s.load(pcmOf(48000, 1638)); // 0.05 of full scale: level 0.4
    m_time.advance(10ms);
    render(1024);
    EXPECT_NEAR(s.rawAudioLevel(), 0.4f, 1e-3);
    EXPECT_NEAR(s.currentAudioLevel(), 0.12f, 1e-3);
    EXPECT_DOUBLE_EQ(s.lastLevelTimestamp(), m_time.mediaTime());

    m_time.advance(10ms);
    render(1024);
    EXPECT_NEAR(s.currentAudioLevel(), 0.12f * 0.7f + 0.12f, 1e-3);
    EXPECT_DOUBLE_EQ(s.lastLevelTimestamp(), m_time.mediaTime());

    // Paused: the tap goes on (silence), the smoothed level holds.
    const float smoothed = s.currentAudioLevel();
    s.pausePlayback();
    render(1024);
    EXPECT_EQ(s.rawAudioLevel(), 0.0f);
    EXPECT_EQ(s.currentAudioLevel(), smoothed);
}

TEST_F(SpeechManagerTest, ReinstallingTheTapOrTimerLeavesOneOfEach)
{
    auto &s = speech();
    s.load(pcmOf(48000));
    s.installLevelTap();
    s.installLevelTap();
    s.startProgressTimer();
    s.startProgressTimer();
    EXPECT_EQ(m_time.activeTimerCount(), 1);
    QSignalSpy levels(&s, &SpeechManager::rawAudioLevelChanged);
    render(1024);
    EXPECT_EQ(levels.count(), 1);
    QSignalSpy ticks(&s, &SpeechManager::currentTimeChanged);
    m_time.advance(200ms);
    EXPECT_EQ(ticks.count(), 1);
}
