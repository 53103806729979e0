#include "AccountFixture.h"
#include "account/BalanceManager.h"

#include "platform/net/Http.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

class Balance : public AccountFixture
{
protected:
    void SetUp() override
    {
        backend.setBalance(5400, 90);
        access = storeValidSession();
        authManager = makeAuthManager();
        ASSERT_TRUE(spinUntil([&] { return authManager->state().isSignedIn(); }));
        balance = makeBalanceManager();
        ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 5400 && !balance->isLoading(); }));
    }

    std::unique_ptr<BalanceManager> makeBalanceManager()
    {
        return std::make_unique<BalanceManager>(*authManager, config, time, time, browser, wake);
    }

    // A browser sign-in through the callback; returns its access token. Leaves the sign-in timer armed.
    std::string signInAgain()
    {
        const std::string fresh = tokenExpiringIn(7200, "fresh");
        auth.addAccessToken(fresh, kEmail);
        backend.acceptToken(fresh);
        authManager->startSignIn(AuthProvider::google);
        authManager->handleAuthCallback(QStringLiteral("orvanta://auth/callback#access_token=%1&refresh_token=RT")
                                            .arg(QString::fromStdString(fresh)));
        return fresh;
    }

    std::size_t balanceRequests() const
    {
        return backend.http().requests("GET", FakeBackendServer::kBalancePath).size();
    }
    // Starts a refresh (past the throttle) whose answer, this body, the backend holds back a moment.
    Task<void> startSlowRefresh(const std::string &body)
    {
        ScriptedResponse slow = ScriptedResponse::json(200, body);
        slow.delay = 300ms;
        backend.http().enqueue("GET", FakeBackendServer::kBalancePath, slow);
        time.advance(5s);
        return balance->refreshBalance();
    }
    // Runs a refresh to its end.
    void refresh()
    {
        auto task = balance->refreshBalance();
        ASSERT_TRUE(waitFor(task));
    }
    // The console lines of the credits code (the session's own lines carry a prefix).
    static QStringList consoleLines(const StderrCapture &log)
    {
        QStringList out;
        for (const QString &line : log.lines())
            if (!line.startsWith(QLatin1Char('[')))
                out.append(line);
        return out;
    }
    std::string lastError() const { return balance->lastError().value_or(QStringLiteral("<none>")).toStdString(); }

    std::string access;
    std::unique_ptr<AuthManager> authManager;
    std::unique_ptr<BalanceManager> balance;
};

TEST_F(Balance, PollsEveryMinuteWhileSignedInWithTheBearerTokenAndStopsAtSignOut)
{
    EXPECT_EQ(balance->minutesRemaining(), 90);
    EXPECT_EQ(balance->balanceText(), QStringLiteral("1h 30m"));
    const auto first = backend.http().requests("GET", FakeBackendServer::kBalancePath);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].header("authorization"), "Bearer " + access);
    EXPECT_FALSE(first[0].hasHeader("content-type"));
    EXPECT_TRUE(first[0].body.empty());
    EXPECT_EQ(time.activeTimerCount(), 1);

    backend.setBalance(3660, 61);
    time.advance(BalanceManager::kRefreshInterval);
    ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 3660; }));
    time.advance(BalanceManager::kRefreshInterval);
    ASSERT_TRUE(spinUntil([&] { return balanceRequests() == 3u && !balance->isLoading(); }));

    QSignalSpy seconds(balance.get(), &BalanceManager::balanceSecondsChanged);
    authManager->signOut();
    ASSERT_TRUE(spinUntil([&] { return seconds.count() > 0; }));
    EXPECT_EQ(balance->balanceSeconds(), 0);
    EXPECT_EQ(balance->minutesRemaining(), 0);
    EXPECT_EQ(time.activeTimerCount(), 0);
    time.advance(5min);
    drainEvents();
    EXPECT_EQ(balanceRequests(), 3u);
}

TEST_F(Balance, ARepeatedSignedInAsksForARefreshButKeepsOneTimer)
{
    time.advance(10s);
    const std::string fresh = signInAgain();
    ASSERT_TRUE(spinUntil([&] { return balanceRequests() == 2u && !balance->isLoading(); }));
    EXPECT_EQ(backend.http().requests("GET", FakeBackendServer::kBalancePath)[1].header("authorization"),
              "Bearer " + fresh);
    EXPECT_EQ(time.activeTimerCount(), 2); // the poll and the sign-in timer
}

TEST_F(Balance, RefreshesCloserThanFiveSecondsToThePreviousStartAreSkipped)
{
    time.advance(3s);
    refresh();
    EXPECT_EQ(balanceRequests(), 1u);
    time.advance(3s); // 6 s after the first
    refresh();
    EXPECT_EQ(balanceRequests(), 2u);

    // A failed refresh blocks as well, from its start.
    backend.http().enqueue("GET", FakeBackendServer::kBalancePath, ScriptedResponse::json(500, "{}"));
    time.advance(5s);
    refresh();
    EXPECT_EQ(lastError(), "Server error (500)");
    time.advance(4999ms);
    refresh();
    EXPECT_EQ(balanceRequests(), 3u);
    time.advance(1ms);
    refresh();
    EXPECT_EQ(balanceRequests(), 4u);
}

TEST_F(Balance, TheThrottleMeasuresMonotonicTimeNotTheWallClock)
{
    time.advance(5s);
    refresh();
    ASSERT_EQ(balanceRequests(), 2u);
    // The wall clock jumps ahead: only a second has really passed.
    time.setWallTime(time.now().addSecs(3600));
    time.advance(1s);
    refresh();
    EXPECT_EQ(balanceRequests(), 2u);
    // It jumps back: five seconds have passed all the same.
    time.setWallTime(time.now().addSecs(-7200));
    time.advance(4s);
    refresh();
    EXPECT_EQ(balanceRequests(), 3u);
}

TEST_F(Balance, ARefreshUnderWayMakesFurtherOnesReturnAtOnceWithoutMovingTheThrottle)
{
    auto running = startSlowRefresh(R"({"balance_seconds":60,"minutes_remaining":1})");
    EXPECT_TRUE(balance->isLoading());
    time.advance(6s);
    auto second = balance->refreshBalance();
    EXPECT_TRUE(second.isDone());
    ASSERT_TRUE(waitFor(running));
    EXPECT_EQ(balance->balanceSeconds(), 60);
    EXPECT_FALSE(balance->isLoading());
    EXPECT_EQ(balanceRequests(), 2u);
    // The skipped call did not move the throttle: 6 s after the last start, a refresh goes out.
    refresh();
    EXPECT_EQ(balanceRequests(), 3u);
}

TEST_F(Balance, AForcedRefreshAsksAgainWithinTheThrottle)
{
    // The set-up's refresh started just now; a purchase has changed the balance since.
    backend.setBalance(9000, 150);
    auto forced = balance->refreshBalanceForced();
    ASSERT_TRUE(waitFor(forced));
    EXPECT_EQ(balanceRequests(), 2u);
    EXPECT_EQ(balance->balanceSeconds(), 9000);
    EXPECT_EQ(balance->minutesRemaining(), 150);
    EXPECT_FALSE(balance->isLoading());
    // It counts as a refresh for the throttle.
    time.advance(4s);
    refresh();
    EXPECT_EQ(balanceRequests(), 2u);

    authManager->signOut();
    ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 0; }));
    backend.http().clearRequests();
    auto signedOut = balance->refreshBalanceForced();
    ASSERT_TRUE(waitFor(signedOut));
    EXPECT_EQ(backend.http().requestCount(), 0u);
    EXPECT_EQ(balance->balanceSeconds(), 0);
}

TEST_F(Balance, AForcedRefreshWaitsForTheOneUnderWayThenAsksOnceMore)
{
    // The refresh under way was answered before the purchase went through.
    auto running = startSlowRefresh(R"({"balance_seconds":60,"minutes_remaining":1})");
    backend.setBalance(9000, 150);
    auto first = balance->refreshBalanceForced();
    auto second = balance->refreshBalanceForced();
    // What each saw when it was done.
    std::vector<qint64> seen;
    for (const Task<void> *task : {&running, &first, &second})
        task->onDone([&] { seen.push_back(balance->balanceSeconds()); });
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(seen, (std::vector<qint64>{60, 9000, 9000}));
    EXPECT_EQ(balance->balanceSeconds(), 9000);
    // Both callers were served by the one refresh that began after their calls.
    EXPECT_EQ(balanceRequests(), 3u);
    EXPECT_FALSE(balance->isLoading());
}

TEST_F(Balance, FailuresBecomeTheErrorTextAndKeepTheBalance)
{
    struct Case
    {
        ScriptedResponse answer;
        const char *error;
    };
    const std::vector<Case> cases = {
        {ScriptedResponse::json(401, "{}"), "Please sign in again"},
        {ScriptedResponse::json(500, "{}"), "Server error (500)"},
        {ScriptedResponse::json(204, ""), "Server error (204)"},
        {ScriptedResponse::json(200, R"({"balance_seconds":12.5,"minutes_remaining":0})"),
         "The data couldn't be read because it isn't in the correct format."},
        {ScriptedResponse::json(200, R"({"balance_seconds":12})"), "The data couldn't be read because it is missing."},
    };
    for (const auto &c : cases) {
        backend.http().enqueue("GET", FakeBackendServer::kBalancePath, c.answer);
        time.advance(5s);
        StderrCapture log;
        refresh();
        EXPECT_EQ(lastError(), c.error);
        EXPECT_EQ(balance->balanceSeconds(), 5400);
        EXPECT_EQ(authManager->state(), AuthState::signedIn(kEmail));
        EXPECT_TRUE(consoleLines(log).isEmpty());
    }
    config.backendUrl = unreachableUrl();
    time.advance(5s);
    refresh();
    EXPECT_EQ(lastError(), "Connection refused");

    // The next good refresh clears the error.
    config.backendUrl = QString::fromStdString(backend.baseUrl());
    time.advance(5s);
    QSignalSpy errors(balance.get(), &BalanceManager::lastErrorChanged);
    refresh();
    EXPECT_EQ(balance->lastError(), std::nullopt);
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(Balance, AnAuthErrorSignsOutInsteadOfShowingAnError)
{
    keychain.remove(KeychainKey::accessToken);
    time.advance(5s);
    StderrCapture log;
    refresh();
    EXPECT_EQ(
        consoleLines(log), QStringList { "Auth error during balance refresh: Authentication failed: Not signed in" });
    EXPECT_EQ(balance->lastError(), std::nullopt);
    EXPECT_EQ(authManager->state(), AuthState::signedOut());
    ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 0; }));
    EXPECT_EQ(time.activeTimerCount(), 0);
}

TEST_F(Balance, AnOutageOfTheAuthServiceShowsAnErrorAndKeepsTheSession)
{
    // The stored token needs a refresh, and the service is in the middle of a deploy, misrouted, or
    // behind a proxy that gives up.
    const std::string expiring = tokenExpiringIn(30);
    keychain.save(QString::fromStdString(expiring), KeychainKey::accessToken);
    for (const int status : {503, 302, 404, 408}) {
        SCOPED_TRACE(status);
        for (int i = 0; i < 3; ++i)
            auth.http().enqueue("POST", FakeAuthServer::kTokenPath, ScriptedResponse::json(status, "{}"));
        time.advance(5s);
        StderrCapture log;
        auto task = balance->refreshBalance();
        advanceOnceWaiting(2, 2s);
        advanceOnceWaiting(2, 4s);
        ASSERT_TRUE(waitFor(task));
        EXPECT_EQ(lastError(),
                  QStringLiteral("Network error: The authentication service is unavailable (%1)").arg(status).toStdString());
        EXPECT_TRUE(consoleLines(log).isEmpty());
        drainEvents();
        EXPECT_EQ(authManager->state(), AuthState::signedIn(kEmail));
        EXPECT_EQ(stored(KeychainKey::accessToken), expiring);
        EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
        EXPECT_EQ(balance->balanceSeconds(), 5400);
    }
}

TEST_F(Balance, ABalanceFetchedForTheOldSessionIsNotShownAfterSignOut)
{
    auto running = startSlowRefresh(R"({"balance_seconds":7200,"minutes_remaining":120})");
    ASSERT_TRUE(spinUntil([&] { return balanceRequests() == 2u; }));
    authManager->signOut();
    ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 0; }));
    ASSERT_TRUE(waitFor(running));
    drainEvents();
    EXPECT_EQ(balance->balanceSeconds(), 0);
    EXPECT_EQ(balance->minutesRemaining(), 0);
    EXPECT_FALSE(balance->isLoading());
    EXPECT_EQ(balance->lastError(), std::nullopt);
}

TEST_F(Balance, AManagerDestroyedWithARequestInFlightIsNotTouchedByTheAnswer)
{
    for (const bool usage : {false, true}) {
        SCOPED_TRACE(usage ? "usage" : "balance");
        ScriptedResponse slow = ScriptedResponse::json(200, usage ? R"({"narrations":1,"minutes":1,"seconds":60})"
                                                                  : R"({"balance_seconds":60,"minutes_remaining":1})");
        slow.delay = 200ms;
        backend.http().enqueue("GET", usage ? FakeBackendServer::kUsagePath : FakeBackendServer::kBalancePath, slow);
        backend.http().clearRequests();
        time.advance(5s);
        auto task = usage ? Task<void>() : balance->refreshBalance();
        std::optional<Task<std::optional<BalanceManager::UsageStatsResponse>>> stats;
        if (usage)
            stats = balance->fetchUsageStats(QStringLiteral("week"));
        ASSERT_TRUE(spinUntil([&] { return backend.http().requestCount() == 1; }));
        QSignalSpy answered(&Http::manager(), &QNetworkAccessManager::finished);
        balance.reset();
        // The address sanitizer fails the test here if the answer reaches the freed manager.
        ASSERT_TRUE(answered.wait(5000));
        drainEvents();
        balance = makeBalanceManager();
        ASSERT_TRUE(spinUntil([&] { return !balance->isLoading() && balance->balanceSeconds() > 0; }));
    }
}

TEST_F(Balance, WhileSignedOutARefreshOnlyZeroesTheBalance)
{
    authManager->signOut();
    ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 0; }));
    backend.http().clearRequests();
    time.advance(5s);
    QSignalSpy seconds(balance.get(), &BalanceManager::balanceSecondsChanged);
    QSignalSpy loading(balance.get(), &BalanceManager::isLoadingChanged);
    refresh();
    EXPECT_EQ(seconds.count(), 1);
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(backend.http().requestCount(), 0u);

    // The throttle was not touched: five seconds after the last real refresh, signing in refreshes at once.
    signInAgain();
    ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 5400; }));
}

TEST_F(Balance, TextShowsHoursAndMinutesFromTheSeconds)
{
    struct Case
    {
        qint64 seconds;
        const char *text;
    };
    const std::vector<Case> cases = {{0, "0m"},      {59, "0m"},    {60, "1m"},       {150, "2m"},
                                     {3599, "59m"},  {3600, "1h"},  {3660, "1h 1m"},  {5400, "1h 30m"},
                                     {7259, "2h"},   {7260, "2h 1m"}, {90000, "25h"}};
    for (const auto &c : cases) {
        backend.setBalance(c.seconds, 999);
        time.advance(5s);
        refresh();
        EXPECT_EQ(balance->balanceText().toStdString(), c.text) << c.seconds;
    }
}

TEST_F(Balance, DeductingRoundsHalvesAwayFromZeroAndStopsAtZero)
{
    struct Case
    {
        qint64 start;
        double used;
        qint64 seconds;
        qint64 minutes;
    };
    const std::vector<Case> cases = {
        {30, 45.6, 0, 0}, {3600, 59.5, 3540, 59}, {100, 0.4, 100, 1}, {100, 0.5, 99, 1},
        {100, 2.5, 97, 1}, {100, 2.49, 98, 1},    {120, 0, 120, 2},
    };
    for (const auto &c : cases) {
        backend.setBalance(c.start, 0);
        time.advance(5s);
        refresh();
        QSignalSpy seconds(balance.get(), &BalanceManager::balanceSecondsChanged);
        QSignalSpy minutes(balance.get(), &BalanceManager::minutesRemainingChanged);
        balance->deductUsage(c.used);
        EXPECT_EQ(balance->balanceSeconds(), c.seconds) << c.start << " - " << c.used;
        EXPECT_EQ(balance->minutesRemaining(), c.minutes) << c.start << " - " << c.used;
        EXPECT_EQ(seconds.count(), 1);
        EXPECT_EQ(minutes.count(), 1);
    }
    balance->deductUsage(std::nan(""));
    balance->deductUsage(-5);
    EXPECT_EQ(balance->balanceSeconds(), 120);
}

TEST_F(Balance, PurchaseOpensTheTokenExchangeWithAFreshCode)
{
    backend.setCode("c0de&x=y+z");
    balance->openPurchasePage();
    ASSERT_TRUE(spinUntil([&] { return !browser.opened.isEmpty(); }));
    EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded),
              config.backendUrl + QStringLiteral("/api/auth/token-exchange?code=c0de%26x%3Dy%2Bz&next=/purchase"));
    const auto requests = backend.http().requests("POST", FakeBackendServer::kGenerateCodePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + access);
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_FALSE(requests[0].hasHeader("content-type"));
}

TEST_F(Balance, PurchaseFallsBackToTheHomePage)
{
    struct Case
    {
        std::function<void()> arrange;
        const char *line; // empty: no console line
    };
    const std::vector<Case> cases = {
        {[&] {
             backend.http().enqueue("POST", FakeBackendServer::kGenerateCodePath, ScriptedResponse::json(401, "{}"));
         },
         "Failed to generate exchange code: invalidResponse"},
        {[&] {
             backend.http().enqueue("POST", FakeBackendServer::kGenerateCodePath,
                                    ScriptedResponse::json(200, R"({"code":"abc"})"));
         },
         "Failed to generate exchange code: keyNotFound(\"expires_in\")"},
        {[&] { keychain.remove(KeychainKey::accessToken); },
         "Failed to generate exchange code: authenticationFailed(\"Not signed in\")"},
    };
    for (const auto &c : cases) {
        browser.opened.clear();
        c.arrange();
        StderrCapture log;
        balance->openPurchasePage();
        ASSERT_TRUE(spinUntil([&] { return !browser.opened.isEmpty(); }));
        EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(config.backendUrl)});
        EXPECT_EQ(consoleLines(log), QStringList{QString::fromLatin1(c.line)});
        // No sign-out on this path.
        EXPECT_EQ(authManager->state(), AuthState::signedIn(kEmail));
    }

    authManager->signOut();
    backend.http().clearRequests();
    browser.opened.clear();
    balance->openPurchasePage();
    EXPECT_EQ(browser.opened, QList<QUrl>{QUrl(config.backendUrl)});
    EXPECT_EQ(backend.http().requestCount(), 0u);
}

TEST_F(Balance, UsageStatsForAPeriod)
{
    backend.setUsage("week", 3, 7.5, 450);
    auto week = balance->fetchUsageStats(QStringLiteral("week"));
    ASSERT_TRUE(waitFor(week));
    ASSERT_TRUE(week.result().has_value());
    EXPECT_EQ(week.result()->narrations, 3);
    EXPECT_DOUBLE_EQ(week.result()->minutes, 7.5);
    EXPECT_EQ(week.result()->seconds, 450);
    const auto requests = backend.http().requests("GET", FakeBackendServer::kUsagePath);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].queryValue("period"), "week");
    EXPECT_EQ(requests[0].header("authorization"), "Bearer " + access);

    struct Case
    {
        const char *period;
        std::optional<ScriptedResponse> answer;
        const char *line;
    };
    const std::vector<Case> cases = {
        {"all", ScriptedResponse::json(401, "{}"), "Failed to fetch usage stats: unauthorized"},
        {"month", ScriptedResponse::json(500, "{}"), "Failed to fetch usage stats: serverError(500)"},
        {"fortnight", std::nullopt, "Failed to fetch usage stats: serverError(400)"},
        {"week", ScriptedResponse::json(200, R"({"narrations":3.5,"minutes":1,"seconds":1})"),
         "Failed to fetch usage stats: typeMismatch(\"narrations\")"},
    };
    for (const auto &c : cases) {
        if (c.answer)
            backend.http().enqueue("GET", FakeBackendServer::kUsagePath, *c.answer);
        StderrCapture log;
        auto task = balance->fetchUsageStats(QString::fromLatin1(c.period));
        ASSERT_TRUE(waitFor(task));
        EXPECT_FALSE(task.result().has_value());
        EXPECT_EQ(consoleLines(log), QStringList{QString::fromLatin1(c.line)});
        EXPECT_EQ(backend.http().requests("GET", FakeBackendServer::kUsagePath).back().queryValue("period"), c.period);
    }
    EXPECT_EQ(authManager->state(), AuthState::signedIn(kEmail));

    keychain.remove(KeychainKey::accessToken);
    StderrCapture log;
    auto refused = balance->fetchUsageStats(QStringLiteral("week"));
    ASSERT_TRUE(waitFor(refused));
    EXPECT_FALSE(refused.result().has_value());
    EXPECT_EQ(consoleLines(log),
              QStringList{"Auth error during usage stats fetch: Authentication failed: Not signed in"});
    EXPECT_EQ(authManager->state(), AuthState::signedOut());

    backend.http().clearRequests();
    StderrCapture quiet;
    auto signedOut = balance->fetchUsageStats(QStringLiteral("week"));
    ASSERT_TRUE(signedOut.isDone());
    EXPECT_FALSE(signedOut.result().has_value());
    EXPECT_EQ(backend.http().requestCount(), 0u);
    EXPECT_TRUE(consoleLines(quiet).isEmpty());
}

TEST_F(Balance, WakeRefreshesOnlyWhileSignedIn)
{
    time.advance(5s);
    {
        StderrCapture log;
        wake.wake();
        ASSERT_TRUE(spinUntil([&] { return balanceRequests() == 2u && !balance->isLoading(); }));
        EXPECT_EQ(consoleLines(log), QStringList{"System woke - refreshing auth tokens"});
    }
    authManager->signOut();
    drainEvents();
    backend.http().clearRequests();
    time.advance(5s);
    StderrCapture log;
    wake.wake();
    drainEvents();
    EXPECT_TRUE(consoleLines(log).isEmpty());
    EXPECT_EQ(backend.http().requestCount(), 0u);
}
