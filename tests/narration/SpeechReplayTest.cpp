// Audio loaded without a request: a history session replayed from its file, a voice's sample.

#include "NarrationFixture.h"

#include "platform/decode/AudioDecoder.h"

#include <QFile>
#include <QSignalSpy>
#include <QThreadPool>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Lets every sample decode that was started run to its end and reach the main thread.
void finishDecodes()
{
    QThreadPool::globalInstance()->waitForDone();
    drainEvents();
}

} // namespace

class SpeechReplay : public NarrationTest {
protected:
    // A history session whose file holds the bytes.
    QUuid storedSession(const QByteArray &bytes)
    {
        m_history.addSession(QStringLiteral("Earlier"), QStringLiteral("marin"), pcmOf(1), 0);
        const QUuid id = m_history.sessions().at(0).id;
        QFile file(m_history.audioFilePath(id));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return id;
    }
};

TEST_F(SpeechReplay, ReplaysASessionFromItsFileAndRecordsNothingNew)
{
    const QUuid id = storedSession(pcmOf(48000)); // 2 s
    auto &s = speech();
    s.load(pcmOf(1000, 5));
    s.setCurrentError(SpeechError::networkError(QStringLiteral("before")));

    s.playHistorySession(id);
    EXPECT_EQ(s.currentPlayingSessionId(), id);
    EXPECT_DOUBLE_EQ(s.totalTime(), 2.0);
    EXPECT_DOUBLE_EQ(s.displayedTotalTime(), 2.0);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_TRUE(s.hasContent());
    EXPECT_FALSE(s.isProcessing());
    EXPECT_FALSE(s.currentError().has_value());
    EXPECT_EQ(s.activeBuffersCount(), 10); // 0.2 s each
    EXPECT_TRUE(s.isTapInstalled());
    EXPECT_EQ(s.loadedData(), pcmOf(48000));

    render(48000 + 2 * kSlice);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 2.0);
    EXPECT_EQ(m_history.sessions().size(), 1);
    EXPECT_EQ(m_usage.allTime().narrations, 0);

    // Played to its end, it starts again from the beginning.
    s.togglePlayPause();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);
    s.togglePlayPause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.currentPlayingSessionId(), id);
}

TEST_F(SpeechReplay, AMissingFilePlaysNothingAndAnOddOneItsWholeFrames)
{
    auto &s = speech();
    const QUuid odd = storedSession(pcmOf(48000) + QByteArray(1, '\x7f'));
    s.playHistorySession(odd);
    EXPECT_DOUBLE_EQ(s.totalTime(), 2.0);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.loadedBytes(), 96001);

    const QUuid gone = storedSession(pcmOf(100));
    m_history.deleteAudioFile(m_history.sessions().at(0));
    QSignalSpy ids(&s, &SpeechManager::currentPlayingSessionIdChanged);
    s.playHistorySession(gone);
    EXPECT_FALSE(s.currentPlayingSessionId().has_value());
    EXPECT_GE(ids.count(), 2); // set, then cleared again
    EXPECT_FALSE(s.hasContent());
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.loadedBytes(), 0);
}

TEST_F(SpeechReplay, APreviewPlaysTheDecodedSampleAndRecordsNothing)
{
    const QByteArray sample = AudioDecoder::decodeFile(SpeechManager::voiceSamplePath(QStringLiteral("nova")));
    ASSERT_GT(sample.size(), 0);
    auto &s = speech();
    s.playHistorySession(storedSession(pcmOf(100)));

    s.previewVoice(QStringLiteral("nova"));
    EXPECT_FALSE(s.currentPlayingSessionId().has_value());
    EXPECT_FALSE(s.hasContent()); // stopped, the sample still decoding
    ASSERT_TRUE(spinUntil([&] { return s.isPlaying(); }));
    EXPECT_EQ(s.loadedData(), sample);
    EXPECT_DOUBLE_EQ(s.totalTime(), double(sample.size() / 2) / 24000);
    EXPECT_DOUBLE_EQ(s.currentTime(), 0);

    render(int(sample.size() / 2) + 2 * kSlice);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.hasContent());
    EXPECT_EQ(m_history.sessions().size(), 1);
    EXPECT_EQ(m_usage.allTime().narrations, 0);
}

TEST_F(SpeechReplay, APreviewThatIsStoppedOrReplacedNeverPlays)
{
    services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey);
    auto &s = speech();

    s.previewVoice(QStringLiteral("marin"));
    s.stop();
    finishDecodes();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.hasContent());

    // A narration started while the sample decodes keeps its own audio only.
    const std::string body = countingPcm(30000);
    server.streamPcm(SpeechEndpoint::OpenAi, body);
    s.previewVoice(QStringLiteral("marin"));
    auto task = s.speak(QStringLiteral("A narration instead"));
    ASSERT_TRUE(waitFor(task));
    finishDecodes();
    ASSERT_TRUE(spinUntil([&] { return !s.isStreamActive(); }));
    finishDecodes();
    EXPECT_EQ(s.loadedData(), QByteArray::fromStdString(body));
    ASSERT_EQ(m_history.sessions().size(), 1);
    EXPECT_EQ(m_history.sessions().at(0).text, QStringLiteral("A narration instead"));

    // The later of two previews is the one heard.
    s.previewVoice(QStringLiteral("marin"));
    s.previewVoice(QStringLiteral("cedar"));
    finishDecodes();
    EXPECT_TRUE(s.isPlaying());
    EXPECT_EQ(s.loadedData(), AudioDecoder::decodeFile(SpeechManager::voiceSamplePath(QStringLiteral("cedar"))));
}

TEST_F(SpeechReplay, PreviewNamesOutsideTheVoicesDoNothing)
{
    auto &s = speech();
    s.load(pcmOf(48000));
    for (const char *name : { "../voices/marin", "Marin", "", "marin.mp3", "nova/../marin", ":/voices/marin" }) {
        s.previewVoice(QString::fromLatin1(name));
        EXPECT_TRUE(s.isPlaying()) << name;
        EXPECT_EQ(s.loadedBytes(), 96000) << name;
    }
    finishDecodes();
    EXPECT_EQ(s.loadedData(), pcmOf(48000));
}
