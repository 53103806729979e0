// The engine when the sound server goes away during a narration and comes back: the narration ends
// with the engine failure instead of claiming to play, and the next one plays to its end. Runs
// against a sound server of its own, killed and restarted here.

#include "NarrationFixture.h"
#include "PrivateSoundServer.h"

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

void expectEndedByTheOutput(const TestSpeechManager &s)
{
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.isProcessing());
    EXPECT_FALSE(s.hasContent());
    EXPECT_FALSE(s.isStreamActive());
    ASSERT_TRUE(s.currentError().has_value());
    EXPECT_EQ(s.currentError()->kind(), SpeechError::Kind::AudioEngineFailure);
    EXPECT_FALSE(s.currentError()->text().isEmpty());
}

// The next narration is heard to its end on the restarted server.
void expectNextNarrationPlays(TestSpeechManager &s)
{
    s.load(pcmOf(12000, 3000)); // 0.5 s
    ASSERT_TRUE(s.isPlaying());
    ASSERT_TRUE(spinUntil([&] { return !s.isPlaying(); }, 10s)) << "the narration after the restart never ends";
    EXPECT_DOUBLE_EQ(s.currentTime(), 0.5);
    EXPECT_FALSE(s.currentError().has_value());
}

} // namespace

TEST(SpeechManagerDeviceLoss, PlaybackEndsWithTheEngineFailureAndTheNextNarrationPlays)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    server.useForThisProcess();
    DeviceRig rig;
    auto &s = rig.speech;
    ASSERT_FALSE(s.currentError().has_value()) << s.currentError()->errorDescription().toStdString();

    struct Case
    {
        const char *name;
        bool paused;
    };
    // Playing, and paused with audio held by the output.
    const Case cases[] = {{"playing", false}, {"paused", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        s.load(pcmOf(5 * 24000, 3000));
        ASSERT_TRUE(spinUntil([&] { return s.currentTime() > 0.2; }));
        if (c.paused)
            s.pausePlayback();

        server.kill();
        ASSERT_TRUE(spinUntil([&] { return s.currentError().has_value(); })) << "no error after the loss";
        expectEndedByTheOutput(s);

        ASSERT_TRUE(server.start()) << server.log().toStdString();
        expectNextNarrationPlays(s);
    }
}

TEST(SpeechManagerDeviceLoss, AStreamingNarrationStopsStreaming)
{
    PrivateSoundServer server;
    ASSERT_TRUE(server.start()) << server.log().toStdString();
    server.useForThisProcess();
    SpeechServices services(Clock::system(), Scheduler::system());
    DeviceRig rig;
    services.attach(rig.speech);
    auto &s = rig.speech;

    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    // Ten seconds at real-time pace: still streaming when the server goes.
    services.speechServer.streamPcmInPieces(SpeechEndpoint::OpenAi, sinePcm(480000), 9600, 200ms);
    auto narration = s.speak(QStringLiteral("Read while the sound server restarts"));
    ASSERT_TRUE(waitFor(narration));
    ASSERT_TRUE(spinUntil([&] { return s.isPlaying(); }));

    server.kill();
    ASSERT_TRUE(spinUntil([&] { return s.currentError().has_value(); })) << "no error after the loss";
    expectEndedByTheOutput(s);
    // The reply is dropped with the narration, and nothing half-heard goes into the history.
    EXPECT_TRUE(spinUntil([&] { return services.speechServer.unfinishedStreams() == 1; }));
    EXPECT_EQ(rig.history.sessions().size(), 0);

    ASSERT_TRUE(server.start()) << server.log().toStdString();
    expectNextNarrationPlays(s);
}
