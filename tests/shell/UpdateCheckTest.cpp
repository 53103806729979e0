#include "shell/UpdateCheck.h"
#include "shell/Appcast.h"
#include "shell/VersionNumber.h"

#include "FakeHttpServer.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

using namespace orvanta;
using Kind = UpdateCheckResult::Kind;

namespace {

// One item per version; attributes on the enclosure, as feeds are usually written.
std::string feed(const std::vector<std::string> &items)
{
    std::string xml = R"(<?xml version="1.0" encoding="utf-8"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle">
<channel><title>Orvanta</title>)";
    for (const auto &item : items)
        xml += item;
    return xml + "</channel></rss>";
}

std::string item(const std::string &version, const std::string &download = "https://orvanta.app/download/x.tar.gz",
                 const std::string &notes = "https://orvanta.app/releases")
{
    return "<item><title>Orvanta " + version + "</title><sparkle:releaseNotesLink>" + notes +
        "</sparkle:releaseNotesLink><enclosure url=\"" + download + "\" sparkle:version=\"" + version +
        "\" sparkle:shortVersionString=\"" + version + "\" length=\"1\" type=\"application/octet-stream\"/></item>";
}

struct FeedServer
{
    test::FakeHttpServer server;

    QUrl url() const { return QUrl(QString::fromStdString(server.baseUrl() + "/appcast.xml")); }

    void answer(int status, std::string body, std::string type = "application/rss+xml")
    {
        test::ScriptedResponse r;
        r.status = status;
        r.body = std::move(body);
        r.contentType = std::move(type);
        server.enqueue("GET", "/appcast.xml", r);
    }

    UpdateCheckResult check(const QString &current = "1.2.0", qint64 cap = UpdateCheck::kMaxFeedBytes)
    {
        Task<UpdateCheckResult> task = UpdateCheck::run(url(), current, cap);
        EXPECT_TRUE(test::waitFor(task));
        return task.result();
    }
};

} // namespace

TEST(VersionNumber, ComparesPartByPartAsNumbers)
{
    struct Case
    {
        const char *a;
        const char *b;
        int expected;
    };
    const Case cases[] = {
        {"0.10", "0.9", 1},
        {"1.2", "1.2.0", 0},
        {"1.2.1", "1.2", 1},
        {"2", "10", -1},
        {"1.02", "1.2", 0},
        {"1.2-beta", "1.2", -1},
        {"1.2-beta", "1.2-rc", -1},
        {"1.3-beta", "1.2", 1},
        {"99999999999999999999.1", "99999999999999999999.0", 1},
        {" 1.0 ", "1.0", 0},
        {"", "0", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(VersionNumber::compare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(VersionNumber::compare(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
}

TEST(Appcast, ReadsVersionsFromEnclosureOrItemElements)
{
    const std::string xml = feed({
        item("1.3.0"),
        // Versions as elements of the item, and the item's link as the download.
        "<item><sparkle:version>140</sparkle:version><sparkle:shortVersionString>1.4</sparkle:shortVersionString>"
        "<link>https://orvanta.app/1.4</link></item>",
        // Only a display version: it is the version too.
        "<item><enclosure url=\"https://orvanta.app/1.5.tar.gz\" sparkle:shortVersionString=\"1.5\"/></item>",
        // No version at all, and a build for another system: both left out.
        "<item><title>News</title><link>https://orvanta.app/news</link></item>",
        "<item><enclosure url=\"https://orvanta.app/mac.zip\" sparkle:version=\"9.0\" sparkle:os=\"macos\"/></item>",
    });
    QString error;
    const auto items = Appcast::parse(QByteArray::fromStdString(xml), &error);
    ASSERT_TRUE(items) << qPrintable(error);
    ASSERT_EQ(items->size(), 3);
    EXPECT_EQ(items->at(0).version, "1.3.0");
    EXPECT_EQ(items->at(0).releaseNotes, QUrl("https://orvanta.app/releases"));
    EXPECT_EQ(items->at(0).download, QUrl("https://orvanta.app/download/x.tar.gz"));
    EXPECT_EQ(items->at(1).version, "140");
    EXPECT_EQ(items->at(1).shortVersion, "1.4");
    EXPECT_EQ(items->at(1).download, QUrl("https://orvanta.app/1.4"));
    EXPECT_EQ(items->at(2).version, "1.5");
    EXPECT_EQ(items->at(2).shortVersion, "1.5");
}

TEST(Appcast, RefusesWhatIsNoReadableFeed)
{
    const char *documents[] = {
        "",
        "not xml at all",
        "<html><body>Moved</body></html>",
        R"(<rss xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel><item>)",
        R"(<rss><channel><item><sparkle:version>1</sparkle:version></item></channel></rss>)", // undeclared prefix
        R"(<rss><channel></channel></rss><rss/>)",
    };
    for (const char *doc : documents) {
        QString error;
        EXPECT_FALSE(Appcast::parse(doc, &error)) << doc;
        EXPECT_FALSE(error.isEmpty()) << doc;
    }
}

TEST(UpdateCheck, DecidesAgainstTheLoopbackFeed)
{
    struct Case
    {
        const char *name;
        int status;
        std::string body;
        Kind kind;
        const char *version; // of the offered item
        const char *inReason; // part of the failure reason
    };
    const Case cases[] = {
        {"newer", 200, feed({item("1.1.0"), item("1.10.0"), item("1.9.0")}), Kind::updateAvailable, "1.10.0", ""},
        {"equal", 200, feed({item("1.2.0")}), Kind::upToDate, "1.2.0", ""},
        {"older", 200, feed({item("1.1.9"), item("0.9")}), Kind::upToDate, "1.1.9", ""},
        {"malformed", 200, feed({item("1.3.0")}).substr(0, 120), Kind::failed, "", "could not be read"},
        {"server error", 500, "oops", Kind::failed, "", "status 500"},
        {"not found", 404, "", Kind::failed, "", "status 404"},
        {"no versions", 200, feed({}), Kind::failed, "", "no versions"},
        {"insecure download", 200, feed({item("2.0", "http://orvanta.app/x.tar.gz")}), Kind::failed, "",
         "no secure (https) download"},
        {"file download", 200, feed({item("2.0", "file:///tmp/x")}), Kind::failed, "", "no secure (https) download"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FeedServer feedServer;
        feedServer.answer(c.status, c.body);
        const UpdateCheckResult result = feedServer.check("1.2.0");
        EXPECT_EQ(result.kind, c.kind) << qPrintable(result.reason);
        if (c.kind != Kind::failed) {
            EXPECT_EQ(result.item.version, c.version);
        }
        EXPECT_TRUE(result.reason.contains(c.inReason)) << qPrintable(result.reason);
        ASSERT_EQ(feedServer.server.requestCount(), 1u);
        EXPECT_EQ(feedServer.server.requests().front().path, "/appcast.xml");
    }
}

TEST(UpdateCheck, InsecureReleaseNotesAreDroppedButTheUpdateStays)
{
    FeedServer feedServer;
    feedServer.answer(200, feed({item("3.0", "https://orvanta.app/3.0.tar.gz", "http://evil.example/notes")}));
    const UpdateCheckResult result = feedServer.check("1.0");
    EXPECT_EQ(result.kind, Kind::updateAvailable);
    EXPECT_TRUE(result.item.releaseNotes.isEmpty());
    EXPECT_EQ(result.item.download, QUrl("https://orvanta.app/3.0.tar.gz"));
}

TEST(UpdateCheck, StopsReadingAtTheSizeCap)
{
    struct Case
    {
        const char *name;
        bool chunked; // no length announced: the cap is found while reading
    };
    for (const Case c : {Case{"announced length", false}, Case{"chunked", true}}) {
        SCOPED_TRACE(c.name);
        FeedServer feedServer;
        test::ScriptedResponse r;
        r.contentType = "application/rss+xml";
        r.body = feed({item("9.0")}) + std::string(64 * 1024, ' ');
        r.chunked = c.chunked;
        for (std::size_t at = 4096; c.chunked && at < r.body.size(); at += 4096)
            r.splits.push_back(at);
        feedServer.server.enqueue("GET", "/appcast.xml", r);
        const UpdateCheckResult result = feedServer.check("1.0", 16 * 1024);
        EXPECT_EQ(result.kind, Kind::failed);
        EXPECT_TRUE(result.reason.contains("larger than")) << qPrintable(result.reason);
    }
    // Under the cap the same feed is read.
    FeedServer feedServer;
    feedServer.answer(200, feed({item("9.0")}) + std::string(1024, ' '));
    EXPECT_EQ(feedServer.check("1.0", 16 * 1024).kind, Kind::updateAvailable);
}

TEST(UpdateCheck, UnreachableServerAndRefusedAddressAreReported)
{
    QUrl closed;
    {
        FeedServer gone;
        closed = gone.url();
    }
    Task<UpdateCheckResult> unreachable = UpdateCheck::run(closed, "1.0");
    ASSERT_TRUE(test::waitFor(unreachable));
    EXPECT_EQ(unreachable.result().kind, Kind::failed);
    EXPECT_TRUE(unreachable.result().reason.contains("could not be reached"))
        << qPrintable(unreachable.result().reason);

    for (const char *address : {"http://updates.example.com/appcast.xml", "ftp://127.0.0.1/appcast.xml", ""}) {
        Task<UpdateCheckResult> refused = UpdateCheck::run(QUrl(address), "1.0");
        ASSERT_TRUE(refused.isDone()) << address; // refused before anything goes out
        EXPECT_EQ(refused.result().kind, Kind::failed);
        EXPECT_TRUE(refused.result().reason.contains("refused")) << address;
    }
}
