#include "AccountFixture.h"

#include <QSignalSpy>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

const char *kCallback = "orvanta://auth/callback";

std::string errorText(const AuthManager &manager)
{
    const auto error = manager.currentError();
    return error ? error->errorDescription().toStdString() : std::string();
}

} // namespace

class SignIn : public AccountFixture
{
};

TEST_F(SignIn, StartOpensTheAuthorizePageWithProviderThenRedirect)
{
    auto manager = makeAuthManager();
    QSignalSpy loading(manager.get(), &AuthManager::isLoadingChanged);
    QSignalSpy errors(manager.get(), &AuthManager::currentErrorChanged);

    manager->startSignIn(AuthProvider::google);
    manager->startSignIn(AuthProvider::apple);

    ASSERT_EQ(browser.opened.size(), 2);
    const QString redirect = config.backendUrl + QStringLiteral("/auth/app-callback");
    EXPECT_EQ(browser.opened[0].toString(QUrl::FullyEncoded),
              config.authUrl + QStringLiteral("/auth/v1/authorize?provider=google&redirect_to=") + redirect);
    EXPECT_EQ(browser.opened[1].toString(QUrl::FullyEncoded),
              config.authUrl + QStringLiteral("/auth/v1/authorize?provider=apple&redirect_to=") + redirect);
    EXPECT_TRUE(manager->isLoading());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(errors.count(), 2);
    EXPECT_EQ(manager->currentError(), std::nullopt);
    EXPECT_EQ(manager->state(), AuthState::signedOut());
}

TEST_F(SignIn, AnAuthorizeAddressThatCannotBeFormedIsReportedAndOpensNothing)
{
    config.authUrl = QStringLiteral("not a url");
    auto manager = makeAuthManager();
    manager->startSignIn(AuthProvider::apple);
    EXPECT_FALSE(manager->isLoading());
    EXPECT_EQ(errorText(*manager), "Invalid authentication URL");
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_EQ(time.activeTimerCount(), 0);
}

TEST_F(SignIn, ABrowserThatDoesNotOpenEndsLoadingWithAnErrorAndHonoursNoCallback)
{
    auth.addAccessToken("AT", kEmail);
    const QString callback = QString::fromLatin1(kCallback) + "#access_token=AT&refresh_token=RT";
    browser.succeed = false;
    auto manager = makeAuthManager();
    QSignalSpy loading(manager.get(), &AuthManager::isLoadingChanged);
    manager->startSignIn(AuthProvider::google);
    EXPECT_EQ(browser.opened.size(), 1);
    EXPECT_FALSE(manager->isLoading());
    EXPECT_EQ(loading.count(), 2);
    EXPECT_EQ(errorText(*manager), "Authentication failed: No browser could open the sign-in page");
    EXPECT_EQ(time.activeTimerCount(), 0);
    // No page was shown, so a callback answers nothing begun here.
    manager->handleAuthCallback(callback);
    drainEvents();
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(store.size(), 0u);

    // Once a browser opens, the next sign-in starts afresh and completes.
    browser.succeed = true;
    manager->startSignIn(AuthProvider::google);
    EXPECT_TRUE(manager->isLoading());
    EXPECT_EQ(manager->currentError(), std::nullopt);
    manager->handleAuthCallback(callback);
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
}

TEST_F(SignIn, WithoutACallbackLoadingEndsAfterSixtySecondsAndAnEarlierTimerNeverEndsALaterSignIn)
{
    auto manager = makeAuthManager();
    manager->startSignIn(AuthProvider::google);
    time.advance(59s);
    EXPECT_TRUE(manager->isLoading());
    time.advance(1s);
    EXPECT_FALSE(manager->isLoading());
    EXPECT_EQ(manager->currentError(), std::nullopt);

    manager->startSignIn(AuthProvider::google);
    time.advance(50s);
    manager->startSignIn(AuthProvider::apple);
    time.advance(10s); // 60 s after the first start
    EXPECT_TRUE(manager->isLoading());
    time.advance(49s);
    EXPECT_TRUE(manager->isLoading());
    time.advance(1s);
    EXPECT_FALSE(manager->isLoading());
}

TEST_F(SignIn, CallbackFragmentsAreReadAsTheServiceWritesThem)
{
    struct Case
    {
        std::string fragment; // after the callback address; includes "#" when there is one
        std::string access; // empty: the callback fails with `error`
        std::string refresh;
        const char *error;
    };
    const std::vector<Case> cases = {
        {"#access_token=AT1&refresh_token=RT1", "AT1", "RT1", ""},
        {"#refresh_token=RT2&expires_in=3600&token_type=bearer&access_token=AT2", "AT2", "RT2", ""},
        {"#access_token=OLD&refresh_token=RT3&access_token=AT3", "AT3", "RT3", ""},
        {"#access_token=AT4==&refresh_token=RT4", "AT4==", "RT4", ""},
        {"#=access_token=AT5&refresh_token=RT5", "AT5", "RT5", ""},
        {"#&&access_token=AT6&&refresh_token=RT6&", "AT6", "RT6", ""},
        {"#access_token=A%2BT%2F7&refresh_token=RT7", "A+T/7", "RT7", ""},
        {"#access_token=A+T8&refresh_token=RT8", "A+T8", "RT8", ""},
        {"#access_token=A%ZZ9&refresh_token=RT9", "A%ZZ9", "RT9", ""},
        {"#access_token=A%FF10&refresh_token=RT10", "A%FF10", "RT10", ""},
        {"#access%5Ftoken=AT&refresh_token=RT", "", "", "Authentication failed: Missing tokens in callback"},
        {"#access_token=&refresh_token=RT", "", "", "Authentication failed: Missing tokens in callback"},
        {"#access_token=AT", "", "", "Authentication failed: Missing tokens in callback"},
        {"#", "", "", "Authentication failed: Missing tokens in callback"},
        {"", "", "", "Authentication failed: No tokens in callback"},
        {"?access_token=AT&refresh_token=RT", "", "", "Authentication failed: No tokens in callback"},
        // Tokens go into request headers: white space, control and non-ASCII characters are refused.
        {"#access_token=A%20T&refresh_token=RT", "", "", "Authentication failed: Missing tokens in callback"},
        {"#access_token=AT&refresh_token=R%0D%0AX-Evil:1", "", "", "Authentication failed: Missing tokens in callback"},
        {"#access_token=%C3%A9&refresh_token=RT", "", "", "Authentication failed: Missing tokens in callback"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fragment);
        keychain.remove(KeychainKey::accessToken);
        keychain.remove(KeychainKey::refreshToken);
        if (!c.access.empty())
            auth.addAccessToken(c.access, kEmail);
        // The fake's HTTP library percent-decodes header values as it reads them.
        auth.addAccessToken("A\xff" "10", kEmail);
        auth.http().clearRequests();
        auto manager = makeAuthManager();
        QSignalSpy activation(manager.get(), &AuthManager::activationRequested);
        StderrCapture log;

        manager->startSignIn(AuthProvider::google);
        manager->handleAuthCallback(QString::fromLatin1(kCallback) + QString::fromStdString(c.fragment));
        EXPECT_FALSE(manager->isLoading());

        if (c.access.empty()) {
            EXPECT_EQ(errorText(*manager), c.error);
            drainEvents();
            EXPECT_EQ(manager->state(), AuthState::signedOut());
            EXPECT_EQ(auth.http().requestCount(), 0u);
            EXPECT_EQ(store.size(), 0u);
            continue;
        }
        ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn() || manager->currentError(); }));
        EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
        EXPECT_EQ(stored(KeychainKey::accessToken), c.access);
        EXPECT_EQ(stored(KeychainKey::refreshToken), c.refresh);
        EXPECT_EQ(manager->currentError(), std::nullopt);
        EXPECT_EQ(activation.count(), 1);
        EXPECT_EQ(log.linesFrom("[AuthManager] "),
                  (QStringList{"Received auth callback", "Saving auth tokens from callback",
                               "Sign-in complete"}));
    }
}

TEST_F(SignIn, AFailedCallbackLeavesTheWorkingSessionAsItWas)
{
    const std::string access = storeValidSession();
    auto manager = makeAuthManager();
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    QSignalSpy states(manager.get(), &AuthManager::stateChanged);
    StderrCapture log;

    manager->startSignIn(AuthProvider::apple);
    // Tokens the service does not accept: the user fetch answers 401.
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#access_token=forged&refresh_token=forged-r");
    ASSERT_TRUE(spinUntil([&] { return manager->currentError().has_value(); }));

    EXPECT_EQ(errorText(*manager), "Authentication failed: Failed to fetch user info");
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(stored(KeychainKey::accessToken), access);
    EXPECT_EQ(stored(KeychainKey::refreshToken), "refresh-stored");
    EXPECT_TRUE(log.linesFrom("[AuthManager] ")
                    .contains("Failed to fetch user info after callback: Authentication failed: Failed to fetch user"));
    EXPECT_FALSE(log.text().contains("Signing out"));
    EXPECT_FALSE(log.text().contains("forged"));
}

TEST_F(SignIn, AFailedCallbackWithoutASessionStoresNothing)
{
    auto manager = makeAuthManager();
    manager->startSignIn(AuthProvider::apple);
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#access_token=unknown&refresh_token=r");
    ASSERT_TRUE(spinUntil([&] { return manager->currentError().has_value(); }));
    EXPECT_EQ(errorText(*manager), "Authentication failed: Failed to fetch user info");
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(store.size(), 0u);
}

TEST_F(SignIn, OnlyTheCallbackOfASignInStartedHereWithinTenMinutesIsHonoured)
{
    auth.addAccessToken("AT", kEmail);
    const QString url = QString::fromLatin1(kCallback) + "#access_token=AT&refresh_token=RT";
    auto manager = makeAuthManager();
    StderrCapture log;

    // Nobody asked for it.
    manager->handleAuthCallback(url);
    // Too late.
    manager->startSignIn(AuthProvider::google);
    time.advance(10min + 1s);
    manager->handleAuthCallback(url);
    drainEvents();
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(store.size(), 0u);
    EXPECT_EQ(auth.http().requestCount(), 0u);
    EXPECT_EQ(manager->currentError(), std::nullopt);
    EXPECT_EQ(log.linesFrom("[AuthManager] ").count("Ignoring auth callback: no sign-in is in progress"), 2);
    EXPECT_FALSE(log.text().contains("access_token"));

    // In time, long after the loading flag has cleared.
    manager->startSignIn(AuthProvider::google);
    time.advance(9min + 59s);
    manager->handleAuthCallback(url);
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));

    // The same URL again finds no sign-in pending.
    keychain.save(QStringLiteral("later"), KeychainKey::accessToken);
    manager->handleAuthCallback(url);
    drainEvents();
    EXPECT_EQ(stored(KeychainKey::accessToken), "later");
    EXPECT_EQ(auth.http().requestCount(), 1u);
}

TEST_F(SignIn, ACallbackWhoseTokensFailKeepsTheSignInOpenForTheGenuineOne)
{
    auth.addAccessToken("AT", kEmail);
    const QString genuine = QString::fromLatin1(kCallback) + "#access_token=AT&refresh_token=RT";
    struct Case
    {
        const char *name;
        bool unreachable; // the user fetch fails without a reply; otherwise the service refuses the tokens
    };
    for (const Case &c : {Case{"forged", false}, Case{"network error", true}}) {
        SCOPED_TRACE(c.name);
        keychain.remove(KeychainKey::accessToken);
        keychain.remove(KeychainKey::refreshToken);
        config.authUrl = QString::fromStdString(auth.baseUrl());
        auto manager = makeAuthManager();
        manager->startSignIn(AuthProvider::apple);
        if (c.unreachable)
            config.authUrl = unreachableUrl();
        manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#access_token=forged&refresh_token=forged-r");
        ASSERT_TRUE(spinUntil([&] { return manager->currentError().has_value(); }));
        EXPECT_EQ(errorText(*manager), "Authentication failed: Failed to fetch user info");
        EXPECT_EQ(store.size(), 0u);

        // The browser's callback arrives a little later, still within the sign-in's time.
        config.authUrl = QString::fromStdString(auth.baseUrl());
        time.advance(30s);
        manager->handleAuthCallback(genuine);
        ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
        EXPECT_EQ(stored(KeychainKey::accessToken), "AT");
        EXPECT_EQ(stored(KeychainKey::refreshToken), "RT");
        EXPECT_EQ(manager->currentError(), std::nullopt);

        // Completed, it is used up: the same URL again is ignored.
        keychain.save(QStringLiteral("later"), KeychainKey::accessToken);
        const std::size_t requests = auth.http().requestCount();
        manager->handleAuthCallback(genuine);
        drainEvents();
        EXPECT_EQ(stored(KeychainKey::accessToken), "later");
        EXPECT_EQ(auth.http().requestCount(), requests);
    }
}

TEST_F(SignIn, OfTwoCallbacksUnderWayOnlyTheFirstToCompleteSignsIn)
{
    auth.addAccessToken("AT-slow", "slow@example.com");
    auth.addAccessToken("AT-fast", kEmail);
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"id":"u2","email":"slow@example.com"})");
    slow.delay = 300ms;
    auth.http().enqueue("GET", FakeAuthServer::kUserPath, slow);
    auto manager = makeAuthManager();
    manager->startSignIn(AuthProvider::google);
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#access_token=AT-slow&refresh_token=RT-slow");
    ASSERT_TRUE(spinUntil([&] { return auth.http().requestCount() == 1; }));
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#access_token=AT-fast&refresh_token=RT-fast");
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
    ASSERT_TRUE(spinUntil([&] { return auth.http().requestCount() == 2; }));
    // The slow answer finds the sign-in completed.
    QSignalSpy states(manager.get(), &AuthManager::stateChanged);
    EXPECT_FALSE(states.wait(1000));
    EXPECT_EQ(manager->state(), AuthState::signedIn(kEmail));
    EXPECT_EQ(stored(KeychainKey::accessToken), "AT-fast");
    EXPECT_EQ(stored(KeychainKey::refreshToken), "RT-fast");
}

TEST_F(SignIn, ACallbackWithoutTokensKeepsTheSignInOpenForTheRealOne)
{
    auth.addAccessToken("AT", kEmail);
    auto manager = makeAuthManager();
    manager->startSignIn(AuthProvider::google);
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#error=access_denied");
    EXPECT_EQ(errorText(*manager), "Authentication failed: Missing tokens in callback");
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#access_token=AT&refresh_token=RT");
    ASSERT_TRUE(spinUntil([&] { return manager->state().isSignedIn(); }));
}

TEST_F(SignIn, SignOutClearsTheSessionAndErrorKeepsTheOwnKeyAndLoadingAndPublishesEveryTime)
{
    keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    auto manager = signedInAuthManager();
    manager->startSignIn(AuthProvider::google);
    manager->handleAuthCallback(QString::fromLatin1(kCallback) + "#nothing=here");
    ASSERT_TRUE(manager->currentError().has_value());
    QSignalSpy states(manager.get(), &AuthManager::stateChanged);
    QSignalSpy loading(manager.get(), &AuthManager::isLoadingChanged);

    manager->signOut();
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    EXPECT_EQ(manager->currentError(), std::nullopt);
    EXPECT_EQ(stored(KeychainKey::accessToken), std::nullopt);
    EXPECT_EQ(stored(KeychainKey::refreshToken), std::nullopt);
    EXPECT_EQ(stored(KeychainKey::openAIKey), "sk-own");

    manager->startSignIn(AuthProvider::google);
    manager->signOut();
    EXPECT_TRUE(manager->isLoading());
    EXPECT_EQ(states.count(), 2);
    EXPECT_EQ(loading.count(), 1);
}

TEST_F(SignIn, ASignOutThatLeavesTheTokensInTheKeyringIsReported)
{
    auto manager = signedInAuthManager();
    store.failRemoves = true;
    StderrCapture log;
    manager->signOut();
    drainEvents();
    EXPECT_EQ(manager->state(), AuthState::signedOut());
    ASSERT_TRUE(manager->currentError().has_value());
    EXPECT_EQ(manager->currentError()->errorDescription(),
              QStringLiteral("Authentication failed: Could not remove the stored session"));
    EXPECT_TRUE(log.linesFrom(QStringLiteral("[AuthManager] "))
                    .contains(QStringLiteral("Sign-out could not remove the stored session from the keyring")));
    EXPECT_EQ(store.size(), 2u);

    // Once the keyring lets go, a sign-out reports nothing.
    store.failRemoves = false;
    manager->signOut();
    drainEvents();
    EXPECT_EQ(manager->currentError(), std::nullopt);
    EXPECT_EQ(store.size(), 0u);
}
