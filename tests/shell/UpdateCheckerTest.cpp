#include "shell/UpdateChecker.h"
#include "shell/UpdateDialog.h"

#include "FakeHttpServer.h"
#include "ManualTime.h"
#include "RecordingBrowser.h"
#include "TestSupport.h"
#include "platform/net/Http.h"

#include <QNetworkAccessManager>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::chrono_literals;
using Kind = UpdateCheckResult::Kind;

namespace {

std::string feedOffering(const std::string &version)
{
    return R"(<?xml version="1.0"?><rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle"><channel>)"
           "<item><sparkle:releaseNotesLink>https://orvanta.app/releases/" +
        version + "</sparkle:releaseNotesLink><enclosure url=\"https://orvanta.app/download/orvanta-" + version +
        ".tar.gz\" sparkle:version=\"" + version + "\"/></item></channel></rss>";
}

struct UpdateCheckerFixture : testing::Test
{
    test::ManualTime time;
    test::RecordingBrowser browser;
    test::FakeHttpServer server;
    std::string offered = "1.0.0";
    int status = 200;
    std::unique_ptr<UpdateChecker> checker;
    std::unique_ptr<QSignalSpy> finished;

    void SetUp() override
    {
        server.on("GET", "/appcast.xml", [this](const test::RecordedRequest &) {
            test::ScriptedResponse r;
            r.status = status;
            r.body = feedOffering(offered);
            r.contentType = "application/rss+xml";
            return r;
        });
        checker = std::make_unique<UpdateChecker>(QUrl(QString::fromStdString(server.baseUrl() + "/appcast.xml")),
                                                  "1.0.0", time, browser);
        finished = std::make_unique<QSignalSpy>(checker.get(), &UpdateChecker::checkFinished);
    }

    // Waits for the next check to finish and returns its result.
    UpdateCheckResult nextResult()
    {
        const qsizetype before = finished->count();
        EXPECT_TRUE(test::spinUntil([&] { return finished->count() > before; }));
        return finished->last().at(0).value<UpdateCheckResult>();
    }
};

} // namespace

TEST_F(UpdateCheckerFixture, AutomaticChecksRunShortlyAfterStartThenDailyAndStaySilentWithoutNews)
{
    checker->startAutomaticChecks();
    time.advance(UpdateChecker::kFirstCheckDelay - 1ms);
    test::drainEvents();
    EXPECT_EQ(server.requestCount(), 0u);
    time.advance(1ms);
    EXPECT_EQ(nextResult().kind, Kind::upToDate);
    EXPECT_FALSE(finished->last().at(1).toBool());
    EXPECT_EQ(checker->dialog(), nullptr);

    status = 500;
    time.advance(UpdateChecker::kCheckInterval - 1ms);
    test::drainEvents();
    EXPECT_EQ(server.requestCount(), 1u);
    time.advance(1ms);
    EXPECT_EQ(nextResult().kind, Kind::failed);
    EXPECT_EQ(checker->dialog(), nullptr); // a failed automatic check bothers nobody
    time.advance(UpdateChecker::kCheckInterval);
    nextResult();
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(UpdateCheckerFixture, AutomaticCheckAnnouncesANewVersionOnce)
{
    offered = "1.1.0";
    checker->startAutomaticChecks();
    time.advance(UpdateChecker::kFirstCheckDelay);
    EXPECT_EQ(nextResult().kind, Kind::updateAvailable);
    ASSERT_NE(checker->dialog(), nullptr);
    EXPECT_TRUE(checker->dialog()->isVisible());
    EXPECT_EQ(checker->dialog()->headline(), "A new version of Orvanta is available!");
    checker->dialog()->close();
    test::drainEvents(); // deleted on close
    EXPECT_EQ(checker->dialog(), nullptr);

    time.advance(UpdateChecker::kCheckInterval);
    EXPECT_EQ(nextResult().kind, Kind::updateAvailable);
    EXPECT_EQ(checker->dialog(), nullptr); // the same version again: already told

    offered = "1.2.0";
    time.advance(UpdateChecker::kCheckInterval);
    nextResult();
    ASSERT_NE(checker->dialog(), nullptr);
    EXPECT_TRUE(checker->dialog()->message().contains("1.2.0"));
}

TEST_F(UpdateCheckerFixture, UserCheckAlwaysAnswersInItsDialog)
{
    struct Case
    {
        const char *offered;
        int status;
        const char *headline;
        bool download;
    };
    const Case cases[] = {
        {"1.0.1", 200, "A new version of Orvanta is available!", true},
        {"1.0.0", 200, "You're up to date!", false},
        {"0.9.0", 200, "You're up to date!", false},
        {"1.0.1", 500, "Update check failed", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offered + std::string(" ") + std::to_string(c.status));
        offered = c.offered;
        status = c.status;
        checker->checkForUpdates();
        UpdateDialog *dialog = checker->dialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->headline(), "Checking for updates…");
        EXPECT_TRUE(nextResult().kind == Kind::updateAvailable || !c.download);
        EXPECT_TRUE(finished->last().at(1).toBool());
        EXPECT_EQ(dialog->headline(), c.headline);
        EXPECT_EQ(dialog->downloadButton()->isVisibleTo(dialog), c.download);
        if (c.status != 200) {
            EXPECT_TRUE(dialog->message().contains("status 500")) << qPrintable(dialog->message());
        }
    }
}

TEST_F(UpdateCheckerFixture, DownloadAndReleaseNotesOpenInTheBrowserAndNothingElseIsFetched)
{
    offered = "2.0.0";
    checker->checkForUpdates();
    nextResult();
    UpdateDialog *dialog = checker->dialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->releaseNotesLabel()->isVisibleTo(dialog));
    EXPECT_TRUE(dialog->releaseNotesLabel()->text().contains("https://orvanta.app/releases/2.0.0"));
    Q_EMIT dialog->releaseNotesLabel()->linkActivated("https://orvanta.app/releases/2.0.0");
    dialog->downloadButton()->click();
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_EQ(browser.opened[0], QUrl("https://orvanta.app/releases/2.0.0"));
    EXPECT_EQ(browser.opened[1], QUrl("https://orvanta.app/download/orvanta-2.0.0.tar.gz"));
    EXPECT_EQ(server.requestCount(), 1u); // only the feed
    test::drainEvents();
    EXPECT_EQ(checker->dialog(), nullptr); // the download closed it
}

TEST_F(UpdateCheckerFixture, UserCheckDuringAnAutomaticOneJoinsIt)
{
    offered = "1.0.0";
    checker->startAutomaticChecks();
    time.advance(UpdateChecker::kFirstCheckDelay);
    EXPECT_TRUE(checker->isChecking());
    checker->checkForUpdates();
    const UpdateCheckResult result = nextResult();
    EXPECT_EQ(result.kind, Kind::upToDate);
    EXPECT_TRUE(finished->last().at(1).toBool()); // answered as the user's
    EXPECT_EQ(server.requestCount(), 1u);
    ASSERT_NE(checker->dialog(), nullptr);
    EXPECT_EQ(checker->dialog()->headline(), "You're up to date!");
    EXPECT_FALSE(checker->isChecking());
}

TEST_F(UpdateCheckerFixture, CheckerMayGoAwayWhileTheFeedIsRead)
{
    offered = "9.0";
    QSignalSpy replies(&Http::manager(), &QNetworkAccessManager::finished);
    checker->checkForUpdates();
    // The server has the request; its answer waits in the socket until the event loop runs again.
    ASSERT_TRUE(server.waitForRequests(1));
    finished.reset();
    checker.reset();
    // The reply arrives and the check resumes: nothing of the checker may be touched then.
    ASSERT_TRUE(replies.wait(5000));
    test::drainEvents();
}
