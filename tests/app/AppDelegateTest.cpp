// The delegate against the account code on loopback fakes, with stand-ins for the views and the
// setup's platform steps.

#include "AccountFixture.h"
#include "CountedSetupSteps.h"
#include "ScratchSettings.h"

#include "account/BalanceManager.h"
#include "app/AppDelegate.h"
#include "shell/AppEvents.h"
#include "app/LaunchDecision.h"
#include "app/OrvantaApp.h"
#include "onboarding/OnboardingWindow.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>

#include <string>
#include <vector>

using namespace orvanta;
using namespace orvanta::test;

namespace {

class AppDelegateTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        backend.setBalance(600, 10);
    }
    void TearDown() override
    {
        delegate.reset();
        settle();
    }
    // Lets a refresh under way finish: the managers must outlive their requests.
    void settle()
    {
        if (balance)
            spinUntil([&] { return !balance->isLoading(); });
        drainEvents();
    }

    void signIn()
    {
        settle();
        authManager = signedInAuthManager();
        balance = std::make_unique<BalanceManager>(*authManager, config, time, time, browser, wake);
        ASSERT_TRUE(spinUntil([&] { return balance->balanceSeconds() == 600 && !balance->isLoading(); }));
    }
    void signedOut()
    {
        settle();
        authManager = makeAuthManager();
        balance = std::make_unique<BalanceManager>(*authManager, config, time, time, browser, wake);
    }
    void completeOnboarding() { QSettings().setValue(QLatin1String(kHasCompletedOnboardingKey), true); }

    AppDelegate &makeDelegate()
    {
        AppDelegate::Environment env;
        env.keychain = &keychain;
        env.authManager = authManager.get();
        env.balanceManager = balance.get();
        env.urlScheme = QStringLiteral("orvanta");
        countSetupSteps(env, steps);
        env.makeOnboardingView = [] {
            auto *view = new QWidget;
            view->setFixedSize(550, 520);
            return view;
        };
        env.makeSettingsView = [this](std::optional<SettingsSection> section) {
            settingsViewsMade.push_back(section);
            return new QWidget;
        };
        delegate = std::make_unique<AppDelegate>(env);
        return *delegate;
    }

    std::size_t balanceRequests() const
    {
        return backend.http().requests("GET", FakeBackendServer::kBalancePath).size();
    }

    ScratchSettings settings;
    std::unique_ptr<AuthManager> authManager;
    std::unique_ptr<BalanceManager> balance;
    std::unique_ptr<AppDelegate> delegate;
    SetupSteps steps;
    std::vector<std::optional<SettingsSection>> settingsViewsMade;
};

} // namespace

TEST_F(AppDelegateTest, LaunchOpensOnboardingOrRunsTheSetup)
{
    struct Case
    {
        const char *name;
        bool completed;
        bool ownKey;
        bool session;
        bool onboarding;
        bool widgetShown;
    };
    const Case cases[] = {
        {"first launch", false, false, false, true, false},
        {"not completed, own key", false, true, false, true, false},
        {"completed, both credentials removed since", true, false, false, true, false},
        {"completed, own key only, signed out", true, true, false, false, false},
        {"completed, session stored", true, false, true, false, true},
    };
    for (const auto &c : cases) {
        resetSettings();
        keychain.remove(KeychainKey::openAIKey);
        keychain.remove(KeychainKey::accessToken);
        steps.clear();
        if (c.completed)
            completeOnboarding();
        if (c.ownKey)
            keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
        if (c.session)
            signIn();
        else
            signedOut();
        const std::size_t requestsBefore = balanceRequests();
        time.advance(BalanceManager::kMinimumRefreshInterval);

        ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
        ASSERT_EQ(delegate->onboardingWindow() != nullptr, c.onboarding) << c.name;
        if (c.onboarding) {
            QWidget *window = delegate->onboardingWindow();
            EXPECT_EQ(window->windowTitle(), QStringLiteral("Orvanta")) << c.name;
            EXPECT_EQ(window->size(), QSize(550, 520 + OnboardingTitleBar::kHeight)) << c.name;
            EXPECT_EQ(window->minimumSize(), window->maximumSize()) << c.name;
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint) << c.name;
            EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint) << c.name;
            EXPECT_TRUE(window->isVisible()) << c.name;
            EXPECT_TRUE(steps.empty()) << c.name; // no setup until onboarding completes
        } else {
            EXPECT_EQ(steps["hotkeys"], 1) << c.name;
            EXPECT_EQ(steps["accessibility"], 1) << c.name;
            EXPECT_EQ(steps["subscribe"], 1) << c.name;
        }
        EXPECT_EQ(steps["showWidget"], c.widgetShown ? 1 : 0) << c.name;
        spinUntil([&] { return !balance->isLoading(); });
        EXPECT_EQ(balanceRequests() - requestsBefore, c.widgetShown ? 1u : 0u) << c.name;
        delegate.reset();
    }
}

TEST_F(AppDelegateTest, OnboardingCompletedClosesItsWindowAndRunsTheSetup)
{
    signedOut();
    ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
    QPointer<QWidget> window = delegate->onboardingWindow();
    ASSERT_TRUE(window);

    keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    completeOnboarding();
    AppEvents::shared().postOnboardingCompleted();
    ASSERT_TRUE(spinUntil([&] { return steps["hotkeys"] == 1; }));
    EXPECT_EQ(delegate->onboardingWindow(), nullptr);
    EXPECT_TRUE(spinUntil([&] { return window.isNull(); }));
    EXPECT_EQ(steps["showWidget"], 0);
}

TEST_F(AppDelegateTest, APurchaseAfterOnboardingRefreshesAtOnceThenComesToTheFront)
{
    completeOnboarding();
    signIn();
    ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
    ASSERT_EQ(delegate->onboardingWindow(), nullptr);
    spinUntil([&] { return !balance->isLoading(); });

    // Bought minutes: within the 5 s in which a plain refresh would be skipped.
    backend.setBalance(7800, 130);
    std::vector<qint64> balanceWhenFronted;
    QObject::connect(delegate.get(), &AppDelegate::broughtToFront,
                     [&] { balanceWhenFronted.push_back(balance->balanceSeconds()); });
    delegate->handleURL(QStringLiteral("orvanta://purchase/success"));
    ASSERT_TRUE(spinUntil([&] { return !balanceWhenFronted.empty(); }));
    EXPECT_EQ(balanceWhenFronted, std::vector<qint64>{7800});
    EXPECT_EQ(balance->balanceSeconds(), 7800);
}

TEST_F(AppDelegateTest, APurchaseDuringOnboardingIsLeftToOnboarding)
{
    signIn();
    ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
    ASSERT_NE(delegate->onboardingWindow(), nullptr);
    spinUntil([&] { return !balance->isLoading(); });
    const std::size_t before = balanceRequests();

    QSignalSpy told(&AppEvents::shared(), &AppEvents::onboardingPurchaseSuccess);
    QSignalSpy fronted(delegate.get(), &AppDelegate::broughtToFront);
    // Also after the user closed the window: it is kept until onboarding completes.
    delegate->onboardingWindow()->close();
    delegate->handleURL(QStringLiteral("orvanta://purchase/success"));
    EXPECT_EQ(fronted.count(), 1); // at once, without waiting for a refresh
    ASSERT_TRUE(told.wait(5000));
    test::drainEvents();
    EXPECT_EQ(told.count(), 1);
    EXPECT_EQ(balanceRequests(), before);
}

TEST_F(AppDelegateTest, CallbacksReachTheSessionOnlyByTheirExactRoute)
{
    completeOnboarding();
    keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    signedOut();
    ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
    const std::string fresh = tokenExpiringIn(3600, "fresh");
    auth.addAccessToken(fresh, kEmail);
    backend.acceptToken(fresh);
    authManager->startSignIn(AuthProvider::google);
    const QString tokens = QStringLiteral("#access_token=%1&refresh_token=RT").arg(QString::fromStdString(fresh));

    for (const char *ignored : {"orvanta://AUTH/callback", "orvanta://auth/error", "https://auth/callback",
                                "orvanta://auth/callback/"}) {
        delegate->handleURL(QString::fromLatin1(ignored) + tokens);
        test::drainEvents();
        EXPECT_FALSE(keychain.get(KeychainKey::accessToken).has_value()) << ignored;
    }
    delegate->handleInstanceMessage(QStringLiteral("orvanta://auth/callback") + tokens);
    ASSERT_TRUE(spinUntil([&] { return authManager->state().isSignedIn(); }));
    EXPECT_EQ(keychain.get(KeychainKey::accessToken), QString::fromStdString(fresh));
}

TEST_F(AppDelegateTest, OneSettingsWindowForTheRunNavigatedOnLaterRequests)
{
    completeOnboarding();
    keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    signedOut();
    ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
    QSignalSpy navigated(&AppEvents::shared(), &AppEvents::navigateToSettingsSection);

    AppEvents::shared().postOpenAboutSection();
    ASSERT_TRUE(spinUntil([&] { return delegate->settingsWindow() != nullptr; }));
    QWidget *window = delegate->settingsWindow();
    EXPECT_EQ(settingsViewsMade, std::vector<std::optional<SettingsSection>>{SettingsSection::about});
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Settings"));
    EXPECT_EQ(window->size(), QSize(900, 600));
    EXPECT_EQ(window->minimumSize(), QSize(900, 600));
    EXPECT_TRUE(window->isVisible());
    test::drainEvents();
    EXPECT_EQ(navigated.count(), 0); // a new window starts on its section

    AppEvents::shared().postOpenAboutSection();
    ASSERT_TRUE(navigated.wait(5000));
    EXPECT_EQ(navigated.last().first().value<SettingsSection>(), SettingsSection::about);
    EXPECT_EQ(delegate->settingsWindow(), window);

    // Settings... on the open window: brought forward, no navigation.
    AppEvents::shared().postOpenSettingsWindow();
    test::drainEvents();
    EXPECT_EQ(navigated.count(), 1);

    // Closed, it is only hidden; the next About shows it again and navigates.
    window->close();
    EXPECT_FALSE(window->isVisible());
    AppEvents::shared().postOpenAboutSection();
    ASSERT_TRUE(navigated.wait(5000));
    EXPECT_EQ(delegate->settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(settingsViewsMade.size(), 1u);
}

TEST_F(AppDelegateTest, ClosingTheLastWindowLeavesTheProgramRunning)
{
    OrvantaApp::configureApplication();
    completeOnboarding();
    keychain.save(QStringLiteral("sk-own"), KeychainKey::openAIKey);
    signedOut();
    ASSERT_TRUE(waitFor(makeDelegate().applicationDidFinishLaunching()));
    delegate->openSettings(std::nullopt);
    ASSERT_TRUE(delegate->settingsWindow()->isVisible());

    // Inside the event loop: once the last window has closed, a quit would be queued before an exit
    // posted two hops later.
    constexpr int kStillRunning = 7;
    const auto last = QObject::connect(qApp, &QGuiApplication::lastWindowClosed, [] {
        QMetaObject::invokeMethod(
            qApp,
            [] { QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(kStillRunning); }, Qt::QueuedConnection); },
            Qt::QueuedConnection);
    });
    QTimer::singleShot(0, [&] { delegate->settingsWindow()->close(); });
    EXPECT_EQ(QCoreApplication::exec(), kStillRunning);
    QObject::disconnect(last);
    QApplication::setQuitOnLastWindowClosed(true);
}
