// A narration from each speech source, streamed from the fake and played on the real sound device;
// what reaches the sound server is recorded from the default sink's monitor.

#include "ChildProcess.h"
#include "NarrationFixture.h"

#include <cstdlib>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

// Records the default sink's output as 24 kHz mono 16-bit PCM.
class MonitorRecording {
public:
    bool started()
    {
        return m_process.started() && spinUntil([&] { return read() > 0; });
    }

    // Frames recorded so far that are louder than near silence.
    qsizetype audibleFrames()
    {
        const QByteArray data = m_process.output();
        qsizetype count = 0;
        for (qsizetype i = 0; i + 1 < data.size(); i += 2) {
            const auto sample = qint16(quint8(data[i]) | (quint8(data[i + 1]) << 8));
            if (std::abs(int(sample)) > kAudibleSample)
                ++count;
        }
        return count;
    }

private:
    static constexpr int kAudibleSample = 1000;

    qsizetype read() { return m_process.output().size(); }

    ChildProcess m_process { QStringLiteral("parec"),
        { QStringLiteral("-d"), QStringLiteral("@DEFAULT_MONITOR@"), QStringLiteral("--format=s16le"),
            QStringLiteral("--rate=24000"), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20") } };
};

} // namespace

TEST(NarrationOnTheDevice, EachSourcePlaysThroughTheSoundServer)
{
    // The engine goes before the account objects it refers to.
    SpeechServices services(Clock::system(), Scheduler::system());
    DeviceRig rig;
    services.attach(rig.speech);
    auto &s = rig.speech;
    ASSERT_FALSE(s.currentError().has_value()) << s.currentError()->errorDescription().toStdString();

    MonitorRecording monitor;
    ASSERT_TRUE(monitor.started()) << "parec records nothing";
    const qsizetype before = monitor.audibleFrames();

    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    services.speechServer.streamPcmInPieces(SpeechEndpoint::OpenAi, sinePcm(48000), 4800, 50ms);
    auto openAi = s.speak(QStringLiteral("From the own key"));
    ASSERT_TRUE(waitFor(openAi));
    ASSERT_TRUE(spinUntil([&] { return s.isPlaying(); }))
        << (s.currentError() ? s.currentError()->errorDescription().toStdString() : "");
    ASSERT_TRUE(spinUntil([&] { return !s.isPlaying() && !s.isStreamActive(); }, 10s));
    const qsizetype afterOpenAi = monitor.audibleFrames();

    services.signIn();
    services.speechServer.streamPcmInPieces(SpeechEndpoint::Backend, sinePcm(48000, 660), 4800, 50ms);
    auto backend = s.speak(QStringLiteral("From the account"));
    ASSERT_TRUE(waitFor(backend));
    ASSERT_TRUE(spinUntil([&] { return s.isPlaying(); }))
        << (s.currentError() ? s.currentError()->errorDescription().toStdString() : "");
    ASSERT_TRUE(spinUntil([&] { return !s.isPlaying() && !s.isStreamActive(); }, 10s));

    // Each second of tone reaches the sink (the tail may still be on its way).
    EXPECT_TRUE(spinUntil([&] { return monitor.audibleFrames() - afterOpenAi > 12000; }, 5s));
    EXPECT_GT(afterOpenAi - before, 0);
    EXPECT_GT(monitor.audibleFrames() - before, 24000);
    ASSERT_EQ(services.speechServer.requests().size(), 2u);
    EXPECT_EQ(rig.history.sessions().size(), 2);
}
