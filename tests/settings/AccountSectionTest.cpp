#include "SettingsRig.h"

#include "settings/AccountSection.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {

QWidget *accountPage(SettingsRig &rig)
{
    return rig.view->sectionContent(SettingsSection::account);
}

} // namespace

TEST(AccountSection, SignedOutOffersBothSignInsAndOwnKeyMode)
{
    SettingsRig rig;
    rig.account.settle();
    rig.open(SettingsSection::account);
    const QStringList texts = visibleTexts(accountPage(rig));
    EXPECT_TRUE(texts.contains(QStringLiteral("Not Signed In")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Using Own API Key")));
    EXPECT_TRUE(texts.contains(QStringLiteral("(Direct to OpenAI)")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Balance")));

    // Each click opens the browser; the card itself does not change in between.
    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Apple")));
    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Apple")));
    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Google")));
    ASSERT_EQ(rig.account.browser.opened.size(), 3);
    EXPECT_TRUE(rig.account.browser.opened[0].query().contains(QStringLiteral("provider=apple")));
    EXPECT_TRUE(rig.account.browser.opened[2].query().contains(QStringLiteral("provider=google")));
    EXPECT_TRUE(visibleTexts(accountPage(rig)).contains(QStringLiteral("Not Signed In")));
    // The browser sign-ins never come back.
    rig.time.advance(AuthManager::kSignInTimeout);
}

TEST(AccountSection, ASignInWithoutABrowserShowsWhyAndTheButtonsStayUsable)
{
    SettingsRig rig;
    rig.account.settle();
    rig.open(SettingsSection::account);
    const QString error = QStringLiteral("Authentication failed: No browser could open the sign-in page");
    rig.account.browser.succeed = false;

    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Google")));
    EXPECT_FALSE(rig.account.authManager->isLoading());
    EXPECT_TRUE(visibleTexts(accountPage(rig)).contains(error));
    EXPECT_TRUE(visibleTexts(accountPage(rig)).contains(QStringLiteral("Not Signed In")));

    // The next try, with a browser, starts cleanly.
    rig.account.browser.succeed = true;
    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Apple")));
    EXPECT_EQ(rig.account.browser.opened.size(), 2);
    EXPECT_FALSE(visibleTexts(accountPage(rig)).contains(error));
    rig.time.advance(AuthManager::kSignInTimeout);
}

TEST(AccountSection, StoredTokenStillBeingCheckedShowsSignInAboveAccountMode)
{
    SettingsRig rig;
    rig.account.settle();
    const std::string access = rig.account.tokenExpiringIn(3600);
    rig.account.keychain.save(QString::fromStdString(access), KeychainKey::accessToken);
    rig.account.keychain.save(QStringLiteral("refresh-x"), KeychainKey::refreshToken);
    rig.account.auth.addAccessToken(access, kReaderEmail);
    // The service takes its time to confirm the stored session.
    ScriptedResponse slow = ScriptedResponse::json(200,
        R"({"id":"id-1","aud":"authenticated","role":"authenticated","email":"reader@example.com",)"
        R"("app_metadata":{"provider":"google"},"created_at":"2026-01-01T00:00:00Z"})");
    slow.delay = std::chrono::seconds(3);
    rig.account.auth.http().enqueue("GET", FakeAuthServer::kUserPath, slow);
    rig.account.restartAccount();
    ASSERT_EQ(rig.account.authManager->state().kind(), AuthState::Kind::unknown);

    rig.open(SettingsSection::account);
    const QStringList texts = visibleTexts(accountPage(rig));
    EXPECT_TRUE(texts.contains(QStringLiteral("Not Signed In")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Using Account")));
    EXPECT_TRUE(texts.contains(QStringLiteral("(Pay-as-you-go)")));

    // The check succeeds: the page turns into the signed-in one.
    ASSERT_TRUE(spinUntil([&] { return visibleTexts(accountPage(rig)).contains(QString::fromLatin1(kReaderEmail)); }));
}

TEST(AccountSection, SignedInShowsBalanceAndSignOutKeepsTheOwnKey)
{
    SettingsRig rig;
    rig.account.signIn(5400, 90);
    rig.account.keychain.save(QStringLiteral("sk-own-key-123456"), KeychainKey::openAIKey);
    rig.open(SettingsSection::account);
    QStringList texts = visibleTexts(accountPage(rig));
    EXPECT_TRUE(texts.contains(QString::fromLatin1(kReaderEmail)));
    EXPECT_TRUE(texts.contains(QStringLiteral("Account active")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1h 30m")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Using Account")));

    const qsizetype opened = rig.account.browser.opened.size();
    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Add Minutes")));
    ASSERT_TRUE(spinUntil([&] { return rig.account.browser.opened.size() == opened + 1; }));
    EXPECT_TRUE(rig.account.browser.opened.last().query().contains(QStringLiteral("code=")));

    ASSERT_TRUE(click(accountPage(rig), QStringLiteral("Sign Out")));
    texts = visibleTexts(accountPage(rig));
    EXPECT_TRUE(texts.contains(QStringLiteral("Not Signed In")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Using Own API Key")));
    EXPECT_EQ(rig.account.keychain.get(KeychainKey::accessToken), std::nullopt);
    EXPECT_EQ(rig.account.keychain.get(KeychainKey::openAIKey), QStringLiteral("sk-own-key-123456"));
}

TEST(AccountSection, ShowingTheSectionAsksForTheBalanceThroughTheThrottle)
{
    SettingsRig rig;
    rig.account.signIn();
    const std::size_t before = rig.account.balancePolls();
    // Past the throttle: showing the page fetches once.
    rig.time.advance(BalanceManager::kMinimumRefreshInterval + std::chrono::seconds(1));
    rig.open(SettingsSection::account);
    ASSERT_TRUE(
        spinUntil([&] { return rig.account.balancePolls() == before + 1 && !rig.account.balance->isLoading(); }));

    // Back within the throttle: no new fetch.
    rig.view->navigateTo(SettingsSection::voice);
    rig.view->navigateTo(SettingsSection::account);
    drainEvents();
    EXPECT_EQ(rig.account.balancePolls(), before + 1);
}
