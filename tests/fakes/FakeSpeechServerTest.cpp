#include "FakeSpeechServer.h"
#include "TestSupport.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <QNetworkReply>
#include <QPointer>

using namespace orvanta;
using namespace std::chrono_literals;
using test::SpeechEndpoint;

namespace {

QNetworkRequest speechRequest(const test::FakeSpeechServer &server, SpeechEndpoint endpoint)
{
    auto request = Http::request(
        QUrl(QString::fromStdString(server.baseUrl()) + QLatin1String(test::FakeSpeechServer::pathOf(endpoint))));
    request.setRawHeader("Authorization", "Bearer sk-test");
    request.setRawHeader("Content-Type", "application/json");
    return request;
}

const QByteArray kBody = R"({"model":"m","input":"Hi there","voice":"nova","response_format":"pcm","instructions":"x"})";

} // namespace

TEST(FakeSpeechServer, RecordsRequestsAndAnswersAsScripted)
{
    test::FakeSpeechServer server;
    const std::string pcm = test::countingPcm(30001);
    server.streamPcm(SpeechEndpoint::OpenAi, pcm, {1, 9600, 20000});
    server.failWith(SpeechEndpoint::Backend, 402);
    server.closeMidBody(SpeechEndpoint::Backend, pcm, 12345);

    auto streamed = Http::send(speechRequest(server, SpeechEndpoint::OpenAi), "POST", kBody);
    ASSERT_TRUE(test::waitFor(streamed));
    EXPECT_EQ(streamed.result().status, 200);
    EXPECT_EQ(streamed.result().body.toStdString(), pcm);

    auto refused = Http::send(speechRequest(server, SpeechEndpoint::Backend), "POST", kBody);
    ASSERT_TRUE(test::waitFor(refused));
    EXPECT_EQ(refused.result().status, 402);
    EXPECT_EQ(refused.result().body, QByteArray(R"({"error":"Insufficient balance"})"));

    auto cut = Http::send(speechRequest(server, SpeechEndpoint::Backend), "POST", kBody);
    ASSERT_TRUE(test::waitFor(cut));
    EXPECT_EQ(cut.result().status, 200);
    EXPECT_EQ(cut.result().body.toStdString(), pcm.substr(0, 12345));

    // Nothing scripted: a second of tone.
    auto fallback = Http::send(speechRequest(server, SpeechEndpoint::OpenAi), "POST", kBody);
    ASSERT_TRUE(test::waitFor(fallback));
    EXPECT_EQ(fallback.result().body.toStdString(), test::sinePcm(test::FakeSpeechServer::kDefaultPcmBytes));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(server.requests(SpeechEndpoint::Backend).size(), 2u);
    EXPECT_EQ(requests[0].endpoint, SpeechEndpoint::OpenAi);
    EXPECT_EQ(requests[0].authorization, "Bearer sk-test");
    EXPECT_EQ(requests[0].contentType, "application/json");
    EXPECT_EQ(requests[0].body, kBody.toStdString());
    EXPECT_EQ(requests[0].field("input"), QStringLiteral("Hi there"));
    EXPECT_EQ(requests[0].field("voice"), QStringLiteral("nova"));
}

TEST(FakeSpeechServer, PacedPiecesArriveAsSeparateReads)
{
    test::FakeSpeechServer server;
    server.streamPcmInPieces(SpeechEndpoint::Backend, test::sinePcm(4 * 4800), 4800, 40ms);

    QPointer<QNetworkReply> reply = Http::start(speechRequest(server, SpeechEndpoint::Backend), "POST", kBody);
    QByteArray received;
    int reads = 0;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        received += reply->readAll();
        ++reads;
    });
    ASSERT_TRUE(test::spinUntil([&] { return reply->isFinished(); }));
    received += reply->readAll();
    EXPECT_EQ(received.size(), 4 * 4800);
    EXPECT_GE(reads, 2);
    reply->deleteLater();
}

TEST(FakeSpeechServer, SilenceRunsIntoTheTransferTimeout)
{
    test::FakeSpeechServer server;
    server.staySilent(SpeechEndpoint::OpenAi);
    const auto saved = Http::transferTimeout();
    Http::setTransferTimeout(300ms);
    auto quiet = Http::send(speechRequest(server, SpeechEndpoint::OpenAi), "POST", kBody);
    Http::setTransferTimeout(saved);
    ASSERT_TRUE(test::waitFor(quiet, 5s));
    EXPECT_THROW(quiet.result(), TransportError);
    EXPECT_EQ(server.requests().size(), 1u);
}
