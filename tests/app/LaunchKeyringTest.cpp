// The launch over a real gnome-keyring of the test's own that hangs (its daemon stopped, as while it
// waits for the unlock password) or is locked at start-up.

#include "CountedSetupSteps.h"
#include "PrivateKeyringTest.h"
#include "ScratchSettings.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "app/AppDelegate.h"
#include "app/LaunchDecision.h"
#include "platform/secrets/LibsecretStore.h"

#include <QSettings>

#include <gtest/gtest.h>

#include <string>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

enum class Fault { hangs, locked };

class LaunchKeyring : public PrivateKeyringTest {
protected:
    LaunchKeyring() : PrivateKeyringTest(QStringLiteral("test.orvanta.launch.")) { backend.setBalance(600, 10); }
    void TearDown() override
    {
        PrivateKeyringTest::TearDown();
        delegate.reset();
        if (balance)
            spinUntil([&] { return !balance->isLoading(); });
        drainEvents();
        LibsecretStore plain;
        for (const char *account : { "access-token", "refresh-token", "openai-api-key" })
            (void)settled(plain.remove(service, QString::fromLatin1(account)));
    }

    void storeSession()
    {
        LibsecretStore plain;
        const std::string access = FakeAuthServer::makeToken(double(time.now().toSecsSinceEpoch()) + 3600, "stored");
        auth.addAccessToken(access, kEmail);
        backend.acceptToken(access);
        ASSERT_TRUE(settled(plain.write(service, QStringLiteral("access-token"), QByteArray::fromStdString(access))));
        ASSERT_TRUE(settled(plain.write(service, QStringLiteral("refresh-token"), "RT-stored")));
    }

    // The program's start: the store, the managers and the delegate, then the launch.
    Task<void> launch(Fault fault)
    {
        QSettings().setValue(QLatin1String(kHasCompletedOnboardingKey), true);
        if (fault == Fault::hangs)
            ring.pause();
        else
            EXPECT_TRUE(ring.lockDefaultCollection());
        keychain = std::make_unique<KeychainHelper>(store, service, time);
        authManager = std::make_unique<AuthManager>(*keychain, config, time, time, browser, wake);
        balance = std::make_unique<BalanceManager>(*authManager, config, time, time, browser, wake);
        AppDelegate::Environment env;
        env.keychain = keychain.get();
        env.authManager = authManager.get();
        env.balanceManager = balance.get();
        env.urlScheme = QStringLiteral("orvanta");
        countSetupSteps(env, steps);
        env.makeOnboardingView = [] { return new QWidget; };
        env.makeSettingsView = [](std::optional<SettingsSection>) { return new QWidget; };
        delegate = std::make_unique<AppDelegate>(env);
        return delegate->applicationDidFinishLaunching();
    }
    // The keyring answers: continued, or unlocked and asked again.
    void recover(Fault fault)
    {
        if (fault == Fault::hangs) {
            ring.resume();
        } else {
            ASSERT_TRUE(ring.unlockDefaultCollection());
            // A read still on its way when the collection was unlocked may answer as locked: the
            // next one comes an interval later.
            for (int retry = 0; retry < 3 && !keychain->isKnown(); ++retry) {
                time.advance(KeychainHelper::kRetryInterval);
                spinUntil([&] { return keychain->isKnown(); }, 2s);
            }
        }
    }
    std::size_t balanceRequests() const
    {
        return backend.http().requests("GET", FakeBackendServer::kBalancePath).size();
    }

    ScratchSettings settings;
    LibsecretStore store;
    std::unique_ptr<KeychainHelper> keychain;
    std::unique_ptr<AuthManager> authManager;
    std::unique_ptr<BalanceManager> balance;
    std::unique_ptr<AppDelegate> delegate;
    SetupSteps steps;
};

} // namespace

TEST_F(LaunchKeyring, AFinishedOnboardingRunsTheSetupAndTheSessionFollowsWhenTheKeyringAnswers)
{
    for (const Fault fault : { Fault::hangs, Fault::locked }) {
        SCOPED_TRACE(fault == Fault::hangs ? "hangs" : "locked");
        storeSession();
        steps.clear();
        const Task<void> launched = launch(fault);
        // The three reads share one bound.
        time.advance(KeychainHelper::kStoreTimeout);
        ASSERT_TRUE(spinUntil([&] { return launched.isDone(); }));
        EXPECT_EQ(delegate->onboardingWindow(), nullptr);
        EXPECT_EQ(steps["hotkeys"], 1);
        EXPECT_EQ(steps["subscribe"], 1);
        EXPECT_EQ(steps["showWidget"], 0);
        EXPECT_EQ(authManager->state(), AuthState::unknown());

        recover(fault);
        ASSERT_TRUE(spinUntil([&] { return steps["showWidget"] == 1; }));
        ASSERT_TRUE(spinUntil([&] { return authManager->state().isSignedIn(); }));
        ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 600; }));
        EXPECT_EQ(delegate->onboardingWindow(), nullptr);
        EXPECT_EQ(steps["hotkeys"], 1);
        EXPECT_GE(balanceRequests(), 1u);
        TearDown();
        authManager.reset();
        balance.reset();
        keychain.reset();
    }
}

TEST_F(LaunchKeyring, OnboardingShowsOnlyOnceTheKeyringHasAnsweredThatNothingIsThere)
{
    // Hanging, it has not answered: the setup runs, and onboarding follows its answer.
    Task<void> launched = launch(Fault::hangs);
    time.advance(KeychainHelper::kStoreTimeout);
    ASSERT_TRUE(spinUntil([&] { return launched.isDone(); }));
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    EXPECT_EQ(steps["hotkeys"], 1);
    recover(Fault::hangs);
    ASSERT_TRUE(spinUntil([&] { return delegate->onboardingWindow() != nullptr; }));
    EXPECT_EQ(steps["showWidget"], 0);
    TearDown();
    authManager.reset();
    balance.reset();
    keychain.reset();

    // Locked, it can still tell that nothing of ours is in it.
    steps.clear();
    launched = launch(Fault::locked);
    ASSERT_TRUE(spinUntil([&] { return launched.isDone(); }));
    EXPECT_NE(delegate->onboardingWindow(), nullptr);
    EXPECT_TRUE(steps.empty());
}
