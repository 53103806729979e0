#include "DroppingHttpServer.h"
#include "FakeHttpServer.h"
#include "TestSupport.h"
#include "platform/net/Http.h"

#include <gtest/gtest.h>

#include <QTcpServer>

using namespace orvanta;
using namespace std::chrono_literals;

namespace {

QUrl urlOf(const test::FakeHttpServer &server, const char *path)
{
    return QUrl(QString::fromStdString(server.baseUrl()) + QString::fromLatin1(path));
}

} // namespace

TEST(Http, ErrorStatusesAreResponsesNotTransportFailures)
{
    test::FakeHttpServer server;
    server.enqueue("GET", "/a", test::ScriptedResponse::json(401, R"({"e":1})"));
    server.enqueue("POST", "/b", test::ScriptedResponse::json(200, R"({"ok":true})"));

    auto get = Http::send(Http::request(urlOf(server, "/a")), "GET");
    ASSERT_TRUE(test::waitFor(get));
    EXPECT_EQ(get.result().status, 401);
    EXPECT_EQ(get.result().body, QByteArray(R"({"e":1})"));

    auto request = Http::request(urlOf(server, "/b?x=1"));
    request.setRawHeader("Content-Type", "application/json");
    auto post = Http::send(request, "POST", R"({"k":"v"})");
    ASSERT_TRUE(test::waitFor(post));
    EXPECT_EQ(post.result().status, 200);
    const auto recorded = server.requests("POST", "/b");
    ASSERT_EQ(recorded.size(), 1u);
    EXPECT_EQ(recorded[0].body, R"({"k":"v"})");
    EXPECT_EQ(recorded[0].queryValue("x"), "1");
    EXPECT_EQ(recorded[0].header("content-type"), "application/json");
}

TEST(Http, NoConnectionAndSilenceAreTransportErrors)
{
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    auto refused = Http::send(Http::request(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort))), "GET");
    ASSERT_TRUE(test::waitFor(refused));
    EXPECT_THROW(refused.result(), TransportError);

    test::FakeHttpServer server;
    test::ScriptedResponse silent;
    silent.silent = true;
    server.enqueue("GET", "/quiet", silent);
    const auto saved = Http::transferTimeout();
    Http::setTransferTimeout(300ms);
    auto quiet = Http::send(Http::request(urlOf(server, "/quiet")), "GET");
    Http::setTransferTimeout(saved);
    ASSERT_TRUE(test::waitFor(quiet, 5s));
    try {
        quiet.result();
        FAIL() << "expected a transport error";
    } catch (const TransportError &e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
}

TEST(Http, ARequestWhoseConnectionClosesBeforeTheReplyIsNotSentAgain)
{
    struct Case
    {
        const char *method;
        QByteArray body;
        bool streamed;
    };
    const std::vector<Case> cases = {
        {"POST", R"({"input":"billed once"})", false},
        {"POST", R"({"input":"billed once"})", true},
        {"POST", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + (c.streamed ? " streamed" : "") + (c.body.isEmpty() ? " empty" : ""));
        test::DroppingHttpServer server(1);
        const QUrl url(QString::fromStdString(server.baseUrl()) + QStringLiteral("/speech"));
        bool failed = false;
        if (c.streamed) {
            QNetworkReply *reply = Http::start(Http::request(url), c.method, c.body);
            ASSERT_TRUE(test::spinUntil([&] { return reply->isFinished(); }));
            failed = Http::statusOf(reply) == 0;
            delete reply;
        } else {
            auto sent = Http::send(Http::request(url), c.method, c.body);
            ASSERT_TRUE(test::waitFor(sent));
            try {
                sent.result();
            } catch (const TransportError &) {
                failed = true;
            }
        }
        EXPECT_TRUE(failed);
        // Nothing else arrives later either.
        test::drainEvents();
        EXPECT_EQ(server.requestCount(), 1u);
    }
}
