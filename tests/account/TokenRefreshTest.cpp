#include "AccountFixture.h"
#include "account/DecodingError.h"
#include "account/ErrorText.h"
#include "platform/net/Http.h"

#include <QRegularExpression>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

template <typename T>
std::string failureText(const Task<T> &task)
{
    try {
        task.result();
    } catch (const AuthError &e) {
        return "AuthError: " + e.errorDescription().toStdString();
    } catch (const DecodingError &) {
        return "DecodingError";
    } catch (const TransportError &) {
        return "TransportError";
    }
    return "no failure";
}

} // namespace

class TokenRefresh : public AccountFixture
{
protected:
    // Signed in with an access token that expires in the given number of seconds.
    std::unique_ptr<AuthManager> signedInWithTokenExpiringIn(double seconds)
    {
        storeSession(tokenExpiringIn(seconds));
        auto manager = makeAuthManager();
        EXPECT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
        auth.http().clearRequests();
        return manager;
    }
    QStringList authLog(const StderrCapture &log) const { return log.linesFrom(QStringLiteral("[AuthManager] ")); }
};

TEST_F(TokenRefresh, ATokenWithMoreThanAMinuteLeftIsReturnedWithoutARequest)
{
    const std::string access = tokenExpiringIn(61);
    storeSession(access);
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    auth.http().clearRequests();
    StderrCapture log;
    auto task = manager->getValidAccessToken();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.result().toStdString(), access);
    EXPECT_EQ(auth.http().requestCount(), 0u);
    EXPECT_EQ(authLog(log), QStringList{"Token valid, no refresh needed"});
}

TEST_F(TokenRefresh, ATokenCloseToExpiryIsRefreshedFirstAndTheStoredNewTokenReturned)
{
    auto manager = signedInWithTokenExpiringIn(59);
    auto task = manager->getValidAccessToken();
    ASSERT_TRUE(waitFor(task));
    ASSERT_EQ(auth.issuedPairs().size(), 1u);
    EXPECT_EQ(task.result().toStdString(), auth.issuedPairs()[0].first);
    EXPECT_EQ(stored(KeychainKey::refreshToken), auth.issuedPairs()[0].second);
    EXPECT_EQ(auth.refreshTokensSent(), std::vector<std::string>{"refresh-stored"});
}

TEST_F(TokenRefresh, MissingTokensAreAuthErrorsThatLeaveTheSessionAlone)
{
    {
        auto manager = makeAuthManager();
        StderrCapture log;
        auto task = manager->getValidAccessToken();
        ASSERT_TRUE(task.isDone());
        EXPECT_EQ(failureText(task), "AuthError: Authentication failed: Not signed in");
        EXPECT_EQ(authLog(log), QStringList{"getValidAccessToken: Not signed in (no access token)"});
    }
    auto manager = signedInWithTokenExpiringIn(10);
    keychain.remove(KeychainKey::refreshToken);
    StderrCapture log;
    auto task = manager->getValidAccessToken();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(failureText(task), "AuthError: Authentication failed: No refresh token");
    EXPECT_EQ(authLog(log),
              (QStringList{"Token expired or expiring soon, need to refresh", "No refresh token available"}));
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
    EXPECT_TRUE(stored(KeychainKey::accessToken).has_value());
}

TEST_F(TokenRefresh, ConcurrentCallersShareOneRefresh)
{
    auto manager = signedInWithTokenExpiringIn(30);
    StderrCapture log;
    std::vector<Task<QString>> callers;
    for (int i = 0; i < 3; ++i)
        callers.push_back(manager->getValidAccessToken());
    for (const auto &c : callers)
        ASSERT_TRUE(waitFor(c));
    ASSERT_EQ(auth.issuedPairs().size(), 1u);
    for (const auto &c : callers)
        EXPECT_EQ(c.result().toStdString(), auth.issuedPairs()[0].first);
    EXPECT_EQ(auth.refreshTokensSent().size(), 1u);
    const QStringList lines = authLog(log);
    EXPECT_EQ(lines.count("Token expired or expiring soon, need to refresh"), 3);
    EXPECT_EQ(lines.count("Refresh already in progress, waiting for existing task..."), 2);
    EXPECT_EQ(lines.count("Refresh attempt 1/3"), 1);
    EXPECT_FALSE(lines.join('\n').contains("Refresh attempt 2/3"));

    // Once the refresh is over, the next expiring token gets a refresh of its own.
    drainEvents();
    keychain.save(QString::fromStdString(tokenExpiringIn(5, "again")), KeychainKey::accessToken);
    auto later = manager->getValidAccessToken();
    ASSERT_TRUE(waitFor(later));
    EXPECT_EQ(auth.refreshTokensSent().size(), 2u);
}

TEST_F(TokenRefresh, RetriesWaitTwoThenFourSecondsAndEveryCallerGetsTheLastTransportError)
{
    auto manager = signedInWithTokenExpiringIn(30);
    config.authUrl = unreachableUrl();
    StderrCapture log;
    auto first = manager->getValidAccessToken();
    auto second = manager->getValidAccessToken();

    ASSERT_TRUE(spinUntil([&] { return time.activeTimerCount() == 1; }));
    time.advance(1999ms);
    drainEvents();
    EXPECT_EQ(authLog(log).count("Refresh attempt 2/3"), 0);
    time.advance(1ms);
    EXPECT_EQ(authLog(log).count("Refresh attempt 2/3"), 1);
    ASSERT_TRUE(spinUntil([&] { return time.activeTimerCount() == 1; }));
    time.advance(3999ms);
    drainEvents();
    EXPECT_EQ(authLog(log).count("Refresh attempt 3/3"), 0);
    time.advance(1ms);

    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(waitFor(second));
    EXPECT_EQ(failureText(first), "TransportError");
    EXPECT_EQ(failureText(second), "TransportError");
    EXPECT_EQ(time.activeTimerCount(), 0); // no wait after the last attempt
    const QStringList lines = authLog(log);
    EXPECT_TRUE(lines.contains("Waiting 2 seconds before retry..."));
    EXPECT_TRUE(lines.contains("Waiting 4 seconds before retry..."));
    EXPECT_EQ(lines.filter(QRegularExpression("^Refresh attempt [123] failed: .+")).size(), 3);
    // Nothing here signs out or drops the tokens.
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
    EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
}

TEST_F(TokenRefresh, EachRetrySendsTheRefreshTokenStoredAtThatMoment)
{
    auto manager = signedInWithTokenExpiringIn(30);
    // The first attempt's pair is stored, then its user fetch fails.
    auth.http().enqueue("GET", FakeAuthServer::kUserPath, ScriptedResponse::json(500, "{}"));
    auto task = manager->getValidAccessToken();
    advanceOnceWaiting(1, 2s);
    ASSERT_TRUE(waitFor(task));
    ASSERT_EQ(auth.issuedPairs().size(), 2u);
    EXPECT_EQ(auth.refreshTokensSent(), (std::vector<std::string>{"refresh-stored", auth.issuedPairs()[0].second}));
    EXPECT_EQ(task.result().toStdString(), auth.issuedPairs()[1].first);
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
}

TEST_F(TokenRefresh, TheLastAttemptDecidesTheError)
{
    struct Case
    {
        const char *path;
        const char *method;
        ScriptedResponse answer;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {FakeAuthServer::kTokenPath, "POST", ScriptedResponse::json(401, "{}"),
         "AuthError: Failed to refresh authentication"},
        {FakeAuthServer::kUserPath, "GET", ScriptedResponse::json(403, R"({"error_code":"bad_jwt","msg":"invalid JWT"})"),
         "AuthError: Authentication failed: Failed to fetch user"},
        {FakeAuthServer::kTokenPath, "POST", ScriptedResponse::json(200, R"({"access_token":"a"})"), "DecodingError"},
        // Tokens that cannot travel in a header are not stored.
        {FakeAuthServer::kTokenPath, "POST",
         ScriptedResponse::json(200, R"({"access_token":"a b","refresh_token":"r\r\nX: 1"})"),
         "AuthError: Failed to refresh authentication"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        auto manager = signedInWithTokenExpiringIn(30);
        const auto before = stored(KeychainKey::accessToken);
        for (int i = 0; i < 3; ++i)
            auth.http().enqueue(c.method, c.path, c.answer);
        auto task = manager->getValidAccessToken();
        advanceOnceWaiting(1, 2s);
        advanceOnceWaiting(1, 4s);
        ASSERT_TRUE(waitFor(task));
        EXPECT_EQ(failureText(task), c.expected);
        if (std::string(c.path) == FakeAuthServer::kTokenPath) {
            EXPECT_EQ(stored(KeychainKey::accessToken), before);
        }
        drainEvents();
    }
}

TEST_F(TokenRefresh, ACallerArrivingAsTheRefreshEndsGetsItsResultWithoutANewAttempt)
{
    auto manager = signedInWithTokenExpiringIn(30);
    for (int i = 0; i < 3; ++i)
        auth.http().enqueue("POST", FakeAuthServer::kTokenPath, ScriptedResponse::json(401, "{}"));
    auto first = manager->getValidAccessToken();
    std::optional<Task<QString>> late;
    first.onDone([&] { late = manager->getValidAccessToken(); });
    advanceOnceWaiting(1, 2s);
    advanceOnceWaiting(1, 4s);
    ASSERT_TRUE(waitFor(first));
    ASSERT_TRUE(late && late->isDone());
    EXPECT_EQ(failureText(*late), "AuthError: Failed to refresh authentication");
    EXPECT_EQ(auth.refreshTokensSent().size(), 3u);
}

TEST_F(TokenRefresh, ASignOutDuringTheRetryWaitEndsTheRefresh)
{
    auto manager = signedInWithTokenExpiringIn(30);
    auth.http().enqueue("POST", FakeAuthServer::kTokenPath, ScriptedResponse::json(503, "{}"));
    auto task = manager->getValidAccessToken();
    ASSERT_TRUE(spinUntil([&] { return time.activeTimerCount() == 1; }));
    manager->signOut();
    time.advance(2s);
    ASSERT_TRUE(waitFor(task));
    // Not a refusal: nobody signs out again for a refresh of a session that has ended.
    EXPECT_EQ(failureText(task), "AuthError: Network error: The session changed");
    EXPECT_EQ(auth.refreshTokensSent().size(), 1u);
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(TokenRefresh, TheWakeCheckJoinsTheRefreshInFlight)
{
    auto manager = signedInWithTokenExpiringIn(30);
    // The token reply is held back so the wake arrives while the refresh runs.
    auth.setTokenDelay(300ms);
    StderrCapture log;
    auto task = manager->getValidAccessToken();
    wake.wake();
    ASSERT_TRUE(spinUntil([&] { return log.text().contains("Session refreshed successfully after wake"); }));
    ASSERT_TRUE(waitFor(task));
    EXPECT_EQ(auth.refreshTokensSent().size(), 1u);
    const QStringList lines = authLog(log);
    EXPECT_EQ(lines.count("Refresh already in progress, waiting for existing task..."), 1);
    EXPECT_EQ(lines.count("Refresh attempt 1/3"), 1);
    EXPECT_EQ(task.result().toStdString(), auth.issuedPairs()[0].first);
}

TEST_F(TokenRefresh, ASignOutWhileARefreshRunsIsNotUndoneAndTheNextCallerDoesNotJoinIt)
{
    auto manager = signedInWithTokenExpiringIn(30);
    auth.setTokenDelay(300ms);
    StderrCapture log;
    auto waiting = manager->getValidAccessToken();
    ASSERT_TRUE(spinUntil([&] { return !auth.refreshTokensSent().empty(); }));
    manager->signOut();
    auto afterSignOut = manager->getValidAccessToken();
    ASSERT_TRUE(afterSignOut.isDone());
    EXPECT_EQ(failureText(afterSignOut), "AuthError: Authentication failed: Not signed in");

    ASSERT_TRUE(waitFor(waiting));
    EXPECT_NE(failureText(waiting), "no failure");
    drainEvents();
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_FALSE(log.text().contains("Session refreshed"));
}

TEST_F(TokenRefresh, AKeyringThatCannotBeReadIsNoRefusalAndTouchesNothing)
{
    storeSession(tokenExpiringIn(3600));
    store.failReads = true;
    KeychainHelper locked(store, keychain.service());
    AuthManager manager(locked, config, time, time, browser, wake);
    StderrCapture log;
    auto task = manager.getValidAccessToken();
    ASSERT_TRUE(waitFor(task));
    EXPECT_THROW(task.result(), KeychainUnavailable);
    EXPECT_FALSE(isSessionRefusal(std::make_exception_ptr(KeychainUnavailable())));
    EXPECT_EQ(localizedDescription(std::make_exception_ptr(KeychainUnavailable())),
              QStringLiteral("The keyring cannot be read"));
    EXPECT_EQ(auth.http().requestCount(), 0u);
    EXPECT_EQ(store.size(), 2u);
    EXPECT_FALSE(log.text().contains("Signing out"));
}
