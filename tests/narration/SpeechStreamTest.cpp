// The stream of a speech reply: pieces and the start of playback, the end-of-stream hand-off to
// the history, the usage count and the balance, the failures of a request, and narrations that
// are replaced while they wait or stream.

#include "DroppingHttpServer.h"
#include "NarrationFixture.h"

#include "narration/NarrationText.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

QByteArray bytesOf(const std::string &s)
{
    return QByteArray::fromStdString(s);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What a stream looked like from the outside: totalTime after each piece, and the bytes loaded
// when playback started.
struct StreamLog {
    explicit StreamLog(TestSpeechManager &s)
    {
        QObject::connect(&s, &SpeechManager::totalTimeChanged, &s, [this, &s] {
            if (s.isStreamActive() && s.totalTime() > 0)
                totals.push_back(s.totalTime());
        });
        QObject::connect(&s, &SpeechManager::isPlayingChanged, &s, [this, &s] {
            if (s.isPlaying() && !startedAt) {
                startedAt = s.loadedBytes();
                streamActiveAtStart = s.isStreamActive();
            }
        });
    }
    std::vector<double> totals;
    std::optional<qsizetype> startedAt;
    bool streamActiveAtStart = false;
};

} // namespace

class SpeechStream : public NarrationTest {
protected:
    void SetUp() override { services.keychain.save(QString::fromLatin1(kOwnKey), KeychainKey::openAIKey); }

    bool streamEnded()
    {
        return spinUntil([&] { return !speech().isStreamActive(); });
    }
    bool failed()
    {
        return spinUntil([&] { return speech().currentError().has_value() && !speech().isProcessing(); });
    }
};

TEST_F(SpeechStream, PiecesAreCutAtTheSameBytesHoweverTheBodyArrives)
{
    const std::string body = countingPcm(30000);
    std::vector<std::size_t> everyByteAtFirst;
    for (std::size_t at = 1; at < 300; ++at)
        everyByteAtFirst.push_back(at);
    std::vector<std::size_t> everyThousand;
    for (std::size_t at = 1000; at < body.size(); at += 1000)
        everyThousand.push_back(at);
    const std::vector<std::size_t> cases[]
        = { {}, everyByteAtFirst, everyThousand, { 1, 9599, 9601, 19199, 28801, 29999 }, { 28800 } };

    const QString text = QStringLiteral("Thirty thousand bytes");
    int narrations = 0;
    for (const auto &splits : cases) {
        restart();
        m_history.clearAll();
        server.streamPcm(SpeechEndpoint::OpenAi, body, splits, 1ms);
        auto &s = speech();
        s.setSelectedVoice(QStringLiteral("fable"));
        speak(text);
        StreamLog log(s);
        ASSERT_TRUE(streamEnded()) << splits.size();
        ++narrations;

        EXPECT_EQ(log.totals, (std::vector<double> { 0.2, 0.4, 0.6, 0.625 })) << splits.size();
        EXPECT_DOUBLE_EQ(s.totalTime(), 0.625);
        EXPECT_EQ(log.startedAt, 28800) << splits.size();
        EXPECT_TRUE(log.streamActiveAtStart);
        EXPECT_EQ(s.loadedData(), bytesOf(body));
        EXPECT_FALSE(s.currentError().has_value());

        ASSERT_EQ(m_history.sessions().size(), 1);
        const NarrationSession session = m_history.sessions().at(0);
        EXPECT_EQ(session.text, text);
        EXPECT_EQ(session.voice, QStringLiteral("fable"));
        EXPECT_DOUBLE_EQ(session.durationSeconds, 0.625);
        EXPECT_EQ(fileBytes(m_history.audioFilePath(session.id)), bytesOf(body));
        EXPECT_EQ(m_usage.allTime().narrations, narrations);

        render(15000 + 2 * kSlice);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_TRUE(s.hasContent());
        EXPECT_DOUBLE_EQ(s.currentTime(), 0.625);
    }
    EXPECT_EQ(m_usage.allTime().characters, narrations * characterCount(text));
}

TEST_F(SpeechStream, ShortAndOddBodiesPlayWhatArrivedAndCountWholeFrames)
{
    struct Case {
        std::size_t bytes;
        qsizetype startedAt;
        bool startedWhileStreaming;
        double duration;
    };
    const Case cases[] = {
        { 20000, 20000, false, 10000.0 / 24000 },
        { 9600, 9600, false, 0.2 },
        { 1, 1, false, 0.0 },
        { 28800, 28800, true, 0.6 },
        { 30001, 28800, true, 0.625 },
    };
    for (const Case &c : cases) {
        restart();
        m_history.clearAll();
        const std::string body = countingPcm(c.bytes);
        server.streamPcm(SpeechEndpoint::OpenAi, body);
        auto &s = speech();
        speak(QStringLiteral("Short"));
        StreamLog log(s);
        ASSERT_TRUE(streamEnded()) << c.bytes;
        EXPECT_EQ(log.startedAt, c.startedAt) << c.bytes;
        EXPECT_EQ(log.streamActiveAtStart, c.startedWhileStreaming) << c.bytes;
        EXPECT_TRUE(s.isPlaying()) << c.bytes;
        EXPECT_FALSE(s.isProcessing()) << c.bytes;
        ASSERT_EQ(m_history.sessions().size(), 1) << c.bytes;
        EXPECT_DOUBLE_EQ(m_history.sessions().at(0).durationSeconds, c.duration) << c.bytes;
        // The file keeps every byte, also one that makes no whole frame.
        EXPECT_EQ(fileBytes(m_history.audioFilePath(m_history.sessions().at(0).id)), bytesOf(body)) << c.bytes;
        render(int(c.bytes / 2) + 2 * kSlice);
        EXPECT_FALSE(s.isPlaying()) << c.bytes;
    }
}

TEST_F(SpeechStream, AConnectionLostAfterTheHeadEndsTheBodyAsIfComplete)
{
    const std::string pcm = sinePcm(48000);
    server.closeMidBody(SpeechEndpoint::OpenAi, pcm, 30000);
    auto &s = speech();
    speak(QStringLiteral("Cut short"));
    ASSERT_TRUE(streamEnded());
    EXPECT_FALSE(s.currentError().has_value()) << errorText();
    EXPECT_DOUBLE_EQ(s.totalTime(), 0.625);
    ASSERT_EQ(m_history.sessions().size(), 1);
    EXPECT_EQ(fileBytes(m_history.audioFilePath(m_history.sessions().at(0).id)), bytesOf(pcm.substr(0, 30000)));
    EXPECT_EQ(m_usage.allTime().narrations, 1);
}

TEST_F(SpeechStream, AnEmptyReplyEndsProcessingAndRecordsNothing)
{
    server.streamPcm(SpeechEndpoint::OpenAi, std::string());
    auto &s = speech();
    speak(QStringLiteral("Nothing comes back"));
    ASSERT_TRUE(streamEnded());
    EXPECT_TRUE(spinUntil([&] { return !s.isProcessing(); }));
    EXPECT_FALSE(s.isPlaying());
    EXPECT_FALSE(s.currentError().has_value());
    EXPECT_TRUE(m_history.sessions().isEmpty());
    EXPECT_EQ(m_usage.allTime().narrations, 0);
}

TEST_F(SpeechStream, OnlyTheBackendDeductsAndEachNarrationCountsOnce)
{
    services.signIn(5400, 90);
    const QString text = QStringLiteral("Two seconds of speech");

    server.streamPcmInPieces(SpeechEndpoint::Backend, sinePcm(96000), 9600, 1ms);
    speak(text);
    ASSERT_TRUE(streamEnded());
    drainEvents();
    EXPECT_EQ(services.balance->balanceSeconds(), 5398);
    EXPECT_EQ(services.balance->minutesRemaining(), 89);
    EXPECT_EQ(m_usage.allTime().narrations, 1);
    EXPECT_EQ(m_usage.allTime().characters, characterCount(text));
    ASSERT_EQ(server.requests(SpeechEndpoint::Backend).size(), 1u);

    // Without the stored token the own key is used; the balance is left as it is.
    services.keychain.remove(KeychainKey::accessToken);
    server.streamPcm(SpeechEndpoint::OpenAi, sinePcm(96000));
    speak(text);
    ASSERT_TRUE(streamEnded());
    drainEvents();
    EXPECT_EQ(services.balance->balanceSeconds(), 5398);
    EXPECT_EQ(m_usage.allTime().narrations, 2);
    EXPECT_EQ(m_history.sessions().size(), 2);
    ASSERT_EQ(server.requests(SpeechEndpoint::OpenAi).size(), 1u);
}

TEST_F(SpeechStream, RefusedRepliesShowTheirStatusAndLoadNothing)
{
    const std::string access = services.signIn(5400, 90);
    struct Case {
        SpeechEndpoint endpoint;
        int status;
        const char *text;
    };
    const Case cases[] = {
        { SpeechEndpoint::OpenAi, 401, "API error (401): unauthorized" },
        { SpeechEndpoint::OpenAi, 404, "API error (404): not found" },
        { SpeechEndpoint::OpenAi, 500, "API error (500): internal server error" },
        { SpeechEndpoint::OpenAi, 402, "Low balance (90 min remaining). Add more minutes to continue." },
        // An expired session shows as the status, not as a sign-in request.
        { SpeechEndpoint::Backend, 401, "API error (401): unauthorized" },
        { SpeechEndpoint::Backend, 402, "Low balance (90 min remaining). Add more minutes to continue." },
        { SpeechEndpoint::Backend, 503, "API error (503): service unavailable" },
    };
    for (const Case &c : cases) {
        restart();
        if (c.endpoint == SpeechEndpoint::Backend)
            services.keychain.save(QString::fromStdString(access), KeychainKey::accessToken);
        else
            services.keychain.remove(KeychainKey::accessToken);
        server.failWith(c.endpoint, c.status);
        auto &s = speech();
        speak(QStringLiteral("Refused"));
        const double estimate = s.displayedTotalTime();
        ASSERT_TRUE(failed()) << c.status;
        EXPECT_EQ(errorText(), c.text);
        EXPECT_FALSE(s.isPlaying());
        EXPECT_TRUE(s.hasContent());
        EXPECT_TRUE(s.isStreamActive());
        EXPECT_DOUBLE_EQ(s.displayedTotalTime(), estimate);
        EXPECT_EQ(s.loadedBytes(), 0);
    }
    EXPECT_TRUE(m_history.sessions().isEmpty());
    EXPECT_EQ(m_usage.allTime().narrations, 0);
    EXPECT_EQ(services.balance->balanceSeconds(), 5400);
}

TEST_F(SpeechStream, NoResponseHeadIsAnInvalidResponse)
{
    // A port where nothing listens.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const QString unreachable = QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort());
    probe.close();

    // A server that answers in another protocol and hangs up.
    QTcpServer stranger;
    ASSERT_TRUE(stranger.listen(QHostAddress::LocalHost));
    QObject::connect(&stranger, &QTcpServer::newConnection, &stranger, [&] {
        QTcpSocket *socket = stranger.nextPendingConnection();
        socket->write("SSH-2.0-OpenSSH_9.2\r\n");
        socket->disconnectFromHost();
    });
    const QString notHttp = QStringLiteral("http://127.0.0.1:%1").arg(stranger.serverPort());

    // A service that takes the request and drops the connection: the request is billed at most once.
    DroppingHttpServer dropping(1);

    struct Case {
        const char *name;
        QString url;
        bool silent;
    };
    const Case cases[] = {
        { "no connection", unreachable, false },
        { "not HTTP", notHttp, false },
        { "silent", QString::fromStdString(server.baseUrl()), true },
        { "dropped", QString::fromStdString(dropping.baseUrl()), false },
    };
    Http::setTransferTimeout(300ms);
    for (const Case &c : cases) {
        restart();
        services.speechConfig.openAiUrl = c.url;
        if (c.silent)
            server.staySilent(SpeechEndpoint::OpenAi);
        auto &s = speech();
        speak(QStringLiteral("Anyone there?"));
        ASSERT_TRUE(failed()) << c.name;
        EXPECT_EQ(s.currentError(), SpeechError::invalidResponse()) << c.name;
        EXPECT_EQ(errorText(), "Received invalid response from server");
        EXPECT_TRUE(s.hasContent()) << c.name;
        EXPECT_EQ(s.loadedBytes(), 0) << c.name;
    }
    EXPECT_TRUE(m_history.sessions().isEmpty());
    drainEvents();
    EXPECT_EQ(dropping.requestCount(), 1u);
}

TEST_F(SpeechStream, ANewNarrationDropsTheOneItReplaces)
{
    const std::string first = sinePcm(480000); // 10 s, at twice real time
    const std::string second = countingPcm(30000);
    server.streamPcmInPieces(SpeechEndpoint::OpenAi, first, 9600, 100ms);
    server.streamPcm(SpeechEndpoint::OpenAi, second);
    auto &s = speech();

    speak(QStringLiteral("The first text"));
    ASSERT_TRUE(spinUntil([&] { return s.loadedBytes() >= 9600; }));
    speak(QStringLiteral("The second text"));
    ASSERT_TRUE(streamEnded());
    // The first reply was dropped, not read to its end.
    ASSERT_TRUE(spinUntil([&] { return server.unfinishedStreams() == 1; }));
    drainEvents();

    EXPECT_EQ(s.loadedData(), bytesOf(second));
    EXPECT_FALSE(s.currentError().has_value());
    ASSERT_EQ(m_history.sessions().size(), 1);
    EXPECT_EQ(m_history.sessions().at(0).text, QStringLiteral("The second text"));
    EXPECT_EQ(fileBytes(m_history.audioFilePath(m_history.sessions().at(0).id)), bytesOf(second));
    EXPECT_EQ(m_usage.allTime().narrations, 1);
}

TEST_F(SpeechStream, AStoppedNarrationPublishesNothingWhenItsAnswerComes)
{
    server.streamPcmAfter(SpeechEndpoint::OpenAi, 200ms, countingPcm(30000));
    auto &s = speech();
    speak(QStringLiteral("Never mind"));
    ASSERT_TRUE(requestsArrived(1));
    s.stop();
    // The server finds the connection gone when it answers.
    ASSERT_TRUE(spinUntil([&] { return server.unfinishedStreams() == 1; }));
    drainEvents();
    EXPECT_FALSE(s.currentError().has_value()) << errorText();
    EXPECT_FALSE(s.isProcessing());
    EXPECT_FALSE(s.hasContent());
    EXPECT_EQ(s.loadedBytes(), 0);
    EXPECT_TRUE(m_history.sessions().isEmpty());
    EXPECT_EQ(m_usage.allTime().narrations, 0);
}

TEST_F(SpeechStream, ANarrationReplacedWhileWaitingForItsTokenSendsNothing)
{
    services.signIn();
    // Both narrations wait for the same refresh of this token.
    services.keychain.save(QString::fromStdString(services.tokenExpiringIn(30)), KeychainKey::accessToken);
    auto &s = speech();
    auto first = s.speak(QStringLiteral("The first text"));
    ASSERT_FALSE(first.isDone());
    auto second = s.speak(QStringLiteral("The second text"));
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    ASSERT_TRUE(streamEnded());
    drainEvents();

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("input"), QStringLiteral("The second text"));
    EXPECT_EQ(requests[0].authorization,
        "Bearer " + services.keychain.get(KeychainKey::accessToken).value_or(QString()).toStdString());
    EXPECT_FALSE(s.currentError().has_value()) << errorText();
    ASSERT_EQ(m_history.sessions().size(), 1);
    EXPECT_EQ(m_history.sessions().at(0).text, QStringLiteral("The second text"));
}
