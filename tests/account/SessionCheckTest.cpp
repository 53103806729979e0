#include "AccountFixture.h"

#include "platform/net/Http.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

ScriptedResponse refused()
{
    return ScriptedResponse::json(400, R"({"error":"invalid_grant"})");
}

} // namespace

class SessionCheck : public AccountFixture
{
protected:
    QStringList authLog(const StderrCapture &log) const { return log.linesFrom(QStringLiteral("[AuthManager] ")); }
};

TEST_F(SessionCheck, WithoutAStoredTokenTheUserIsSignedOutAtOnce)
{
    StderrCapture log;
    auto manager = makeAuthManager();
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(authLog(log), QStringList{"No access token found, user is signed out"});
    EXPECT_EQ(auth.http().requestCount(), 0u);
}

TEST_F(SessionCheck, AStoredTokenStaysUnknownUntilTheServiceConfirmsIt)
{
    storeValidSession();
    StderrCapture log;
    auto manager = makeAuthManager();
    EXPECT_EQ(manager->state(), AuthState::unknown());
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
    EXPECT_EQ(authLog(log),
              (QStringList{"Found existing access token, verifying...", "Session restored"}));
    EXPECT_FALSE(log.text().contains(QLatin1String(kEmail)));
}

TEST_F(SessionCheck, ARejectedTokenIsRefreshedAndTheNewPairStored)
{
    keychain.save(QString::fromStdString(tokenExpiringIn(-60)), KeychainKey::accessToken);
    keychain.save(QStringLiteral("refresh-stored"), KeychainKey::refreshToken);
    auth.addRefreshToken("refresh-stored", kEmail);
    StderrCapture log;
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));

    ASSERT_EQ(auth.issuedPairs().size(), 1u);
    EXPECT_EQ(stored(KeychainKey::accessToken), auth.issuedPairs()[0].first);
    EXPECT_EQ(stored(KeychainKey::refreshToken), auth.issuedPairs()[0].second);
    EXPECT_EQ(authLog(log), (QStringList{
                                "Found existing access token, verifying...",
                                "Token verification failed: Authentication failed: Failed to fetch user",
                                "Attempting to refresh session...",
                                "Refresh attempt 1/3",
                                "Session refreshed",
                                "Refresh succeeded on attempt 1",
                            }));
    EXPECT_FALSE(log.text().contains(QStringLiteral("refresh-stored")));
    EXPECT_FALSE(log.text().contains(QString::fromLatin1(kAnonKey)));
    EXPECT_FALSE(log.text().contains(QLatin1String(kEmail)));
}

TEST_F(SessionCheck, NoLogLineTellsWhoTheUserIsOrCarriesASecret)
{
    keychain.save(QStringLiteral("sk-own-key-1234"), KeychainKey::openAIKey);
    const std::string access = tokenExpiringIn(120);
    storeSession(access);
    StderrCapture log;
    // Restored at start, refreshed after wake, a failed and a completed sign-in, a balance and a sign-out.
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    wake.wake();
    ASSERT_TRUE(spinUntil([&] { return auth.issuedPairs().size() == 1; }));
    ASSERT_TRUE(spinUntil([&] { return log.text().contains("Session refreshed successfully after wake"); }));
    const std::string fresh = tokenExpiringIn(3600, "fresh");
    auth.addAccessToken(fresh, kEmail);
    manager->startSignIn(AuthProvider::google);
    manager->handleAuthCallback(QStringLiteral("orvanta://auth/callback#access_token=bad&refresh_token=bad-r"));
    ASSERT_TRUE(spinUntil([&] { return manager->currentError().has_value(); }));
    manager->handleAuthCallback(QStringLiteral("orvanta://auth/callback#access_token=%1&refresh_token=RT-fresh")
                                    .arg(QString::fromStdString(fresh)));
    ASSERT_TRUE(spinUntil([&] { return stored(KeychainKey::accessToken) == fresh; }));
    manager->signOut();
    drainEvents();

    const QString text = log.text();
    ASSERT_TRUE(text.contains("Session restored"));
    ASSERT_TRUE(text.contains("Sign-in complete"));
    for (const std::string &secret : {std::string(kEmail), std::string("reader"), access, fresh,
                                      std::string("refresh-stored"), auth.issuedPairs()[0].first,
                                      auth.issuedPairs()[0].second, std::string("RT-fresh"), std::string("bad-r"),
                                      std::string(kAnonKey), std::string("sk-own-key")})
        EXPECT_FALSE(text.contains(QString::fromStdString(secret))) << secret;
}

TEST_F(SessionCheck, ARejectedTokenWithoutARefreshTokenSignsOut)
{
    keychain.save(QStringLiteral("not-known"), KeychainKey::accessToken);
    keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state() == AuthState::signedOut(); }));
    EXPECT_EQ(stored(KeychainKey::accessToken), std::nullopt);
    EXPECT_EQ(stored(KeychainKey::openAIKey), "sk-own");
    EXPECT_EQ(manager->currentError(), std::nullopt);
}

TEST_F(SessionCheck, ARefusedRefreshSignsOutAfterThreeAttempts)
{
    keychain.save(QStringLiteral("not-known"), KeychainKey::accessToken);
    keychain.save(QStringLiteral("refresh-revoked"), KeychainKey::refreshToken);
    StderrCapture log;
    auto manager = makeAuthManager();
    advanceOnceWaiting(1, 2s);
    advanceOnceWaiting(1, 4s);
    ASSERT_TRUE(spinUntil([&] { return manager->state() == AuthState::signedOut(); }));
    EXPECT_EQ(auth.refreshTokensSent().size(), 3u);
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(manager->currentError(), std::nullopt);
    EXPECT_TRUE(authLog(log).contains("Refresh failed after retries: Failed to refresh authentication"));
}

TEST_F(SessionCheck, AnUnreachableServiceAtStartKeepsTheSessionAndChecksAgainLater)
{
    const std::string access = storeValidSession();
    config.authUrl = unreachableUrl();
    StderrCapture log;
    auto manager = makeAuthManager();
    advanceOnceWaiting(1, 2s);
    advanceOnceWaiting(1, 4s);
    ASSERT_TRUE(spinUntil([&] { return authLog(log).join('\n').contains("Refresh failed after retries"); }));
    EXPECT_EQ(manager->state(), AuthState::unknown());
    EXPECT_EQ(stored(KeychainKey::accessToken), access);
    EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
    EXPECT_FALSE(log.text().contains("Signing out"));

    // The network is back by the next check.
    config.authUrl = QString::fromStdString(auth.baseUrl());
    time.advance(AuthManager::kSessionRecheckInterval);
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    EXPECT_EQ(stored(KeychainKey::accessToken), access);
}

TEST_F(SessionCheck, WakeOnlyLogsUnlessSignedInWithATokenCloseToExpiry)
{
    // Signed out.
    {
        auto manager = makeAuthManager();
        StderrCapture log;
        wake.wake();
        drainEvents();
        EXPECT_EQ(authLog(log),
            (QStringList { "System woke - validating session", "Not signed in, skipping wake validation" }));
    }
    // Still checking the stored session.
    storeValidSession();
    {
        ScriptedResponse slow = ScriptedResponse::json(401, "{}");
        slow.delay = 300ms;
        auth.http().enqueue("GET", FakeAuthServer::kUserPath, slow);
        auto manager = makeAuthManager();
        StderrCapture log;
        wake.wake();
        EXPECT_EQ(authLog(log),
            (QStringList { "System woke - validating session", "Not signed in, skipping wake validation" }));
        ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    }
    // A token good for more than five more minutes.
    {
        auto manager = makeAuthManager();
        ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
        auth.http().clearRequests();
        StderrCapture log;
        wake.wake();
        drainEvents();
        EXPECT_EQ(authLog(log), (QStringList{"System woke - validating session", "Token still valid after wake"}));
        EXPECT_EQ(auth.http().requestCount(), 0u);
    }
}

TEST_F(SessionCheck, WakeRefreshesATokenThatExpiresWithinFiveMinutes)
{
    storeSession(tokenExpiringIn(299));
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    QSignalSpy states(manager.get(), &AuthManager::stateChanged);
    StderrCapture log;
    wake.wake();
    ASSERT_TRUE(spinUntil([&] { return log.text().contains("Session refreshed successfully after wake"); }));
    ASSERT_EQ(auth.issuedPairs().size(), 1u);
    EXPECT_EQ(stored(KeychainKey::accessToken), auth.issuedPairs()[0].first);
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
}

TEST_F(SessionCheck, WakeWithATokenMissingSignsOut)
{
    struct Case
    {
        KeychainKey removed;
        const char *line;
    };
    for (const Case &c : {Case{KeychainKey::accessToken, "No access token after wake, signing out"},
                          Case{KeychainKey::refreshToken, "No refresh token available after wake, signing out"}}) {
        storeSession(tokenExpiringIn(100));
        auto manager = makeAuthManager();
        ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
        keychain.remove(c.removed);
        StderrCapture log;
        wake.wake();
        EXPECT_TRUE(authLog(log).contains(QString::fromLatin1(c.line)));
        EXPECT_EQ(manager->state(), AuthState::signedOut());
        EXPECT_EQ(store.size(), 0u);
    }
}

TEST_F(SessionCheck, AfterWakeALostConnectionKeepsTheSessionAndOnlyARefusalEndsIt)
{
    const std::string access = tokenExpiringIn(120);
    storeSession(access);
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));

    config.authUrl = unreachableUrl();
    {
        StderrCapture log;
        wake.wake();
        advanceOnceWaiting(1, 2s);
        advanceOnceWaiting(1, 4s);
        ASSERT_TRUE(spinUntil([&] { return log.text().contains("Failed to refresh session after wake: "); }));
        EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
        EXPECT_EQ(stored(KeychainKey::accessToken), access);
        EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
        EXPECT_FALSE(log.text().contains("Signing out"));
    }

    config.authUrl = QString::fromStdString(auth.baseUrl());
    drainEvents();
    for (int i = 0; i < 3; ++i)
        auth.http().enqueue("POST", FakeAuthServer::kTokenPath, refused());
    {
        StderrCapture log;
        wake.wake();
        advanceOnceWaiting(1, 2s);
        advanceOnceWaiting(1, 4s);
        ASSERT_TRUE(spinUntil([&] { return manager->state() == AuthState::signedOut(); }));
        EXPECT_TRUE(authLog(log).contains("Failed to refresh session after wake: Failed to refresh authentication"));
        EXPECT_EQ(store.size(), 0u);
    }
}

TEST_F(SessionCheck, AnOutageOfTheServiceKeepsTheSessionAtStartAndAfterWake)
{
    // A misrouted deploy, a captive portal or a proxy time-out: none of them refuses the credentials.
    ScriptedResponse redirect = ScriptedResponse::json(302, "");
    redirect.headers = {{"Location", "http://portal.invalid/login"}};
    ScriptedResponse portal = ScriptedResponse::json(403, "<html>Sign in to the hotel network</html>");
    portal.contentType = "text/html";
    const std::vector<ScriptedResponse> outages = {
        ScriptedResponse::json(500, R"({"message":"unavailable"})"),
        ScriptedResponse::json(502, R"({"message":"unavailable"})"),
        ScriptedResponse::json(503, R"({"message":"unavailable"})"),
        ScriptedResponse::json(429, R"({"message":"unavailable"})"),
        redirect,
        ScriptedResponse::json(404, R"({"message":"no route"})"),
        ScriptedResponse::json(408, ""),
        portal,
        ScriptedResponse::json(400, R"({"message":"bad request"})"),
    };
    for (const ScriptedResponse &outage : outages) {
        const int status = outage.status;
        SCOPED_TRACE(status);
        const std::string access = tokenExpiringIn(120);
        storeSession(access);
        auth.http().enqueue("GET", FakeAuthServer::kUserPath, outage);
        for (int i = 0; i < 3; ++i)
            auth.http().enqueue("POST", FakeAuthServer::kTokenPath, outage);
        StderrCapture log;
        auto manager = makeAuthManager();
        advanceOnceWaiting(1, 2s);
        advanceOnceWaiting(1, 4s);
        ASSERT_TRUE(spinUntil([&] { return log.text().contains("Refresh failed after retries"); }));
        EXPECT_EQ(manager->state(), AuthState::unknown());
        EXPECT_EQ(stored(KeychainKey::accessToken), access);
        EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
        EXPECT_TRUE(authLog(log).contains(
            QStringLiteral("Refresh failed after retries: Network error: The authentication service is unavailable (%1)")
                .arg(status)));

        // The service is back at the next check; then it fails again right after a wake.
        time.advance(AuthManager::kSessionRecheckInterval);
        ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
        for (int i = 0; i < 3; ++i)
            auth.http().enqueue("POST", FakeAuthServer::kTokenPath, outage);
        wake.wake();
        advanceOnceWaiting(1, 2s);
        advanceOnceWaiting(1, 4s);
        ASSERT_TRUE(spinUntil([&] { return log.text().contains("Failed to refresh session after wake"); }));
        EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
        EXPECT_NE(stored(KeychainKey::accessToken), std::nullopt);
        EXPECT_FALSE(log.text().contains("Signing out"));
        manager.reset();
        drainEvents();
        time.advance(1h);
    }
}

TEST_F(SessionCheck, OnlyARefusalOfTheCredentialsSignsOutAtStart)
{
    const std::vector<ScriptedResponse> refusals = {
        refused(),
        ScriptedResponse::json(401, R"({"message":"invalid JWT"})"),
        ScriptedResponse::json(403, R"({"code":403,"error_code":"bad_jwt","msg":"invalid JWT: token is expired"})"),
        ScriptedResponse::json(400, R"({"error_description":"Invalid Refresh Token: Already Used"})"),
    };
    for (const ScriptedResponse &refusal : refusals) {
        SCOPED_TRACE(refusal.status);
        storeSession(tokenExpiringIn(120));
        auth.http().enqueue("GET", FakeAuthServer::kUserPath, ScriptedResponse::json(401, "{}"));
        for (int i = 0; i < 3; ++i)
            auth.http().enqueue("POST", FakeAuthServer::kTokenPath, refusal);
        auto manager = makeAuthManager();
        advanceOnceWaiting(1, 2s);
        advanceOnceWaiting(1, 4s);
        ASSERT_TRUE(spinUntil([&] { return manager->state() == AuthState::signedOut(); }));
        EXPECT_EQ(store.size(), 0u);
    }
}

TEST_F(SessionCheck, TheCheckWaitsForASlowKeyringWithoutSigningOut)
{
    const std::string access = storeValidSession();
    store.hold();
    KeychainHelper slow(store, keychain.service());
    auto manager = std::make_unique<AuthManager>(slow, config, time, time, browser, wake);
    drainEvents();
    EXPECT_EQ(manager->state(), AuthState::unknown());
    EXPECT_EQ(auth.http().requestCount(), 0u);
    store.release(true);
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    EXPECT_EQ(auth.http().requests("GET", FakeAuthServer::kUserPath).at(0).header("authorization"), "Bearer " + access);
}

TEST_F(SessionCheck, AKeyringThatCannotBeReadKeepsTheSessionAndIsAskedAgain)
{
    const std::string access = storeValidSession();
    store.failReads = true;
    KeychainHelper locked(store, keychain.service());
    StderrCapture log;
    auto manager = std::make_unique<AuthManager>(locked, config, time, time, browser, wake);
    drainEvents();
    EXPECT_EQ(manager->state(), AuthState::unknown());
    EXPECT_FALSE(log.text().contains("Signing out"));
    EXPECT_EQ(store.size(), 2u);
    EXPECT_EQ(auth.http().requestCount(), 0u);

    // Unlocked by the next check.
    store.failReads = false;
    time.advance(AuthManager::kSessionRecheckInterval);
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
}

TEST_F(SessionCheck, WithoutTheServiceKeyNothingIsCheckedAndTheStoredSessionStays)
{
    const std::string access = storeValidSession();
    config.authAnonKey.clear();
    StderrCapture log;
    auto manager = makeAuthManager();
    EXPECT_FALSE(manager->isServiceConfigured());
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_TRUE(authLog(log).contains("The authentication service is not configured; the stored session is left alone"));

    manager->startSignIn(AuthProvider::apple);
    EXPECT_FALSE(manager->isLoading());
    ASSERT_TRUE(manager->currentError().has_value());
    EXPECT_EQ(manager->currentError()->errorDescription(),
              QStringLiteral("Authentication failed: The sign-in service is not configured"));
    EXPECT_TRUE(browser.opened.isEmpty());

    wake.wake();
    time.advance(1h);
    drainEvents();
    EXPECT_EQ(auth.http().requestCount(), 0u);
    EXPECT_EQ(stored(KeychainKey::accessToken), access);
    EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
}

TEST_F(SessionCheck, ASignOutWhileTheStartUpCheckWaitsIsNotUndoneByItsAnswer)
{
    struct Case
    {
        const char *name;
        bool refresh; // the stored token is refused and the session is refreshed
    };
    for (const Case &c : {Case{"verify", false}, Case{"refresh", true}}) {
        SCOPED_TRACE(c.name);
        store.failReads = false;
        storeValidSession();
        auth.http().clearRequests();
        const std::string user = R"({"id":"u1","email":"reader@example.com"})";
        ScriptedResponse slow = ScriptedResponse::json(c.refresh ? 401 : 200, c.refresh ? "{}" : user);
        if (!c.refresh)
            slow.delay = 300ms;
        auth.http().enqueue("GET", FakeAuthServer::kUserPath, slow);
        auth.setTokenDelay(c.refresh ? 300ms : 0ms);
        StderrCapture log;
        auto manager = makeAuthManager();
        const char *path = c.refresh ? FakeAuthServer::kTokenPath : FakeAuthServer::kUserPath;
        ASSERT_TRUE(spinUntil([&] { return !auth.http().requests(c.refresh ? "POST" : "GET", path).empty(); }));
        manager->signOut();
        ASSERT_TRUE(spinUntil([&] {
            return log.text().contains("dropping the result") || manager->state().isSignedIn();
        }));
        drainEvents();
        EXPECT_EQ(manager->state(), AuthState::signedOut());
        EXPECT_EQ(store.size(), 0u);
        EXPECT_FALSE(log.text().contains("Session restored"));
        EXPECT_FALSE(log.text().contains("Session refreshed"));
    }
}

TEST_F(SessionCheck, AManagerDestroyedWhileItsCheckWaitsIsNotTouchedByTheAnswer)
{
    storeValidSession();
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"id":"u1","email":"reader@example.com"})");
    slow.delay = 200ms;
    auth.http().enqueue("GET", FakeAuthServer::kUserPath, slow);
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return auth.http().requestCount() == 1; }));
    QSignalSpy answered(&Http::manager(), &QNetworkAccessManager::finished);
    manager.reset();
    // The address sanitizer fails the test here if the answer reaches the freed manager.
    ASSERT_TRUE(answered.wait(5000));
    drainEvents();
}
