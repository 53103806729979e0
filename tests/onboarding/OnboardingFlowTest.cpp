#include "OnboardingFixture.h"
#include "ScratchSettings.h"

#include "account/AuthError.h"
#include "shell/AppEvents.h"

#include <QSettings>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

using OnboardingFlow = OnboardingFixture;

TEST_F(OnboardingFlow, StartsOnWelcomeWithThePopularPackageAndLearnsThePermissionOnALaterTurn)
{
    permitted = true;
    auto &m = makeModel();
    EXPECT_EQ(m.currentStep(), OnboardingStep::welcome);
    EXPECT_FALSE(m.hasPermissions());
    EXPECT_FALSE(m.isSigningIn());
    EXPECT_EQ(m.signInError(), std::nullopt);
    EXPECT_FALSE(m.hasCompletedTryIt());
    EXPECT_FALSE(m.isPurchasing());
    EXPECT_EQ(m.purchaseError(), std::nullopt);
    EXPECT_EQ(m.selectedPackage(), OnboardingPackage::packages().at(1));
    EXPECT_EQ(m.purchasedPackage(), std::nullopt);

    drainEvents();
    EXPECT_TRUE(m.hasPermissions());
}

TEST_F(OnboardingFlow, ThePollFollowsTheCheckWithinOneTickInBothDirectionsAndIsQuietOtherwise)
{
    auto &m = settledModel();
    QSignalSpy changes(&m, &OnboardingViewModel::hasPermissionsChanged);

    m_time.advance(OnboardingViewModel::kPermissionPollInterval * 3);
    drainEvents();
    EXPECT_EQ(changes.count(), 0);

    permitted = true;
    m_time.advance(OnboardingViewModel::kPermissionPollInterval);
    drainEvents();
    EXPECT_TRUE(m.hasPermissions());

    permitted = false;
    m_time.advance(OnboardingViewModel::kPermissionPollInterval - 1ms);
    drainEvents();
    EXPECT_TRUE(m.hasPermissions());
    m_time.advance(1ms);
    drainEvents();
    EXPECT_FALSE(m.hasPermissions());
    EXPECT_EQ(changes.count(), 2);

    // The poll goes on whatever the step.
    m.setCurrentStep(OnboardingStep::pricing);
    permitted = true;
    m_time.advance(OnboardingViewModel::kPermissionPollInterval);
    drainEvents();
    EXPECT_TRUE(m.hasPermissions());
}

TEST_F(OnboardingFlow, OnlyBackOnSignInAndPermissionsAndNextUpToTheLastStepMove)
{
    auto &m = settledModel();
    struct Case {
        OnboardingStep from;
        OnboardingStep back;
        OnboardingStep next;
    };
    const Case cases[] = {
        { OnboardingStep::welcome, OnboardingStep::welcome, OnboardingStep::signIn },
        { OnboardingStep::signIn, OnboardingStep::welcome, OnboardingStep::freeMinutes },
        { OnboardingStep::freeMinutes, OnboardingStep::freeMinutes, OnboardingStep::permissions },
        { OnboardingStep::permissions, OnboardingStep::freeMinutes, OnboardingStep::tutorial },
        { OnboardingStep::tutorial, OnboardingStep::tutorial, OnboardingStep::pricing },
        { OnboardingStep::pricing, OnboardingStep::pricing, OnboardingStep::purchaseConfirmation },
        { OnboardingStep::purchaseConfirmation, OnboardingStep::purchaseConfirmation, OnboardingStep::completion },
        { OnboardingStep::completion, OnboardingStep::completion, OnboardingStep::completion },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.from));
        m.setCurrentStep(c.from);
        m.goBack();
        EXPECT_EQ(m.currentStep(), c.back);
        m.setCurrentStep(c.from);
        m.nextStep();
        EXPECT_EQ(m.currentStep(), c.next);
    }
}

TEST_F(OnboardingFlow, SigningInOnWelcomeChangesNothingOnTheSignInStepItAdvancesWithOneBalanceRequest)
{
    auto &m = settledModel();
    services.signIn(5400, 90);
    services.settle();
    drainEvents();
    EXPECT_EQ(m.currentStep(), OnboardingStep::welcome);

    // Already signed in on arrival: the step waits for the next sign-in.
    m.nextStep();
    drainEvents();
    EXPECT_EQ(m.currentStep(), OnboardingStep::signIn);

    letRefreshesThrough();
    const std::size_t before = balanceRequests();
    services.signIn(7200, 120);
    services.settle();
    drainEvents();
    EXPECT_EQ(m.currentStep(), OnboardingStep::freeMinutes);
    EXPECT_EQ(balanceRequests(), before + 1);
    EXPECT_EQ(services.balance->balanceSeconds(), 7200);

    // A sign-in elsewhere in the flow moves nothing.
    letRefreshesThrough();
    m.setCurrentStep(OnboardingStep::tutorial);
    services.signIn();
    services.settle();
    drainEvents();
    EXPECT_EQ(m.currentStep(), OnboardingStep::tutorial);
}

TEST_F(OnboardingFlow, TheSigningInFlagAndErrorMirrorTheSessionFromTheirCurrentValues)
{
    // A sign-in under way and a failure shown before the model exists.
    services.authManager->startSignIn(AuthProvider::apple);
    services.authManager->handleAuthCallback(
        QStringLiteral("orvanta://auth/callback#access_token=unknown&refresh_token=r"));
    ASSERT_TRUE(spinUntil([&] { return services.authManager->currentError().has_value(); }));
    const QString failure = services.authManager->currentError()->errorDescription();
    services.authManager->startSignIn(AuthProvider::google);
    ASSERT_TRUE(services.authManager->isLoading());
    ASSERT_EQ(services.authManager->currentError(), std::nullopt);

    auto &m = makeModel();
    EXPECT_FALSE(m.isSigningIn());
    drainEvents();
    EXPECT_TRUE(m.isSigningIn());
    EXPECT_EQ(m.signInError(), std::nullopt);

    services.authManager->handleAuthCallback(
        QStringLiteral("orvanta://auth/callback#access_token=unknown&refresh_token=r"));
    ASSERT_TRUE(spinUntil([&] { return m.signInError().has_value(); }));
    EXPECT_EQ(m.signInError(), failure);
    ASSERT_TRUE(spinUntil([&] { return !m.isSigningIn(); }));

    // A new attempt clears the shown error at once, before the browser answers.
    m.setCurrentStep(OnboardingStep::signIn);
    m.signIn(AuthProvider::apple);
    EXPECT_EQ(m.signInError(), std::nullopt);
    drainEvents();
    EXPECT_TRUE(m.isSigningIn());
    EXPECT_EQ(m.signInError(), std::nullopt);
    EXPECT_TRUE(services.browser.opened.last().toString().contains(QLatin1String("provider=apple")));
    // The sign-in that never called back stops showing as under way.
    m_time.advance(AuthManager::kSignInTimeout);
    drainEvents();
    EXPECT_FALSE(m.isSigningIn());
}

TEST_F(OnboardingFlow, PlaybackCountsAsTheTryItOnlyWhileTheTutorialShowsAndTheFlagStays)
{
    auto &m = settledModel();
    auto &s = speech();
    const QByteArray pcm = pcmOf(24000);

    m.setCurrentStep(OnboardingStep::permissions);
    s.load(pcm);
    ASSERT_TRUE(s.isPlaying());
    drainEvents();
    EXPECT_FALSE(m.hasCompletedTryIt());
    s.stop();
    drainEvents();

    m.setCurrentStep(OnboardingStep::tutorial);
    s.load(pcm);
    // Over before the event loop turns: the start still counts.
    s.stop();
    drainEvents();
    EXPECT_TRUE(m.hasCompletedTryIt());

    m.setCurrentStep(OnboardingStep::pricing);
    drainEvents();
    EXPECT_TRUE(m.hasCompletedTryIt());
}

TEST_F(OnboardingFlow, FreeMinutesMoveOnByThemselvesOnlyWhileStillShown)
{
    auto &m = settledModel();
    m.setCurrentStep(OnboardingStep::freeMinutes);
    m.scheduleFreeMinutesAdvance();
    m_time.advance(OnboardingViewModel::kFreeMinutesAdvanceDelay - 1ms);
    EXPECT_EQ(m.currentStep(), OnboardingStep::freeMinutes);
    m_time.advance(1ms);
    EXPECT_EQ(m.currentStep(), OnboardingStep::permissions);

    // Continue after 0.5 s, Back after another 0.5 s: the first advance fires 2 s after the return and
    // moves on again; the second then finds the permission step and leaves it.
    m.setCurrentStep(OnboardingStep::freeMinutes);
    m.scheduleFreeMinutesAdvance();
    m_time.advance(500ms);
    m.setCurrentStep(OnboardingStep::permissions);
    m_time.advance(500ms);
    m.goBack();
    m.scheduleFreeMinutesAdvance();
    m_time.advance(2000ms);
    EXPECT_EQ(m.currentStep(), OnboardingStep::permissions);
    m.setCurrentStep(OnboardingStep::tutorial);
    m_time.advance(1000ms);
    EXPECT_EQ(m.currentStep(), OnboardingStep::tutorial);
}

TEST_F(OnboardingFlow, ThePurchaseCallbackOnAnyStepLeadsToTheConfirmationAfterTheBalanceRefresh)
{
    services.signIn(3000, 50);
    auto &m = settledModel();
    // Within the credits client's pause after the sign-in's refresh: the purchase refreshes anyway.
    ScriptedResponse answer = ScriptedResponse::json(200, R"({"balance_seconds":31800,"minutes_remaining":530})");
    answer.delay = 100ms;
    services.backend.http().enqueue("GET", FakeBackendServer::kBalancePath, answer);
    const std::size_t before = balanceRequests();

    AppEvents::shared().postOnboardingPurchaseSuccess();
    drainEvents();
    EXPECT_EQ(m.currentStep(), OnboardingStep::welcome);
    ASSERT_TRUE(spinUntil([&] { return m.currentStep() == OnboardingStep::purchaseConfirmation; }));
    EXPECT_EQ(balanceRequests(), before + 1);
    EXPECT_EQ(services.balance->balanceSeconds(), 31800);
    EXPECT_EQ(m.purchasedPackage(), std::nullopt);
}

TEST_F(OnboardingFlow, TheModelGoingAwayWhileThePurchaseRefreshRunsIsClean)
{
    services.signIn();
    makeModel();
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"balance_seconds":9000,"minutes_remaining":150})");
    slow.delay = 300ms;
    services.backend.http().enqueue("GET", FakeBackendServer::kBalancePath, slow);

    model->handlePurchaseSuccess();
    ASSERT_TRUE(spinUntil([&] { return services.balance->isLoading(); }));
    model.reset();
    ASSERT_TRUE(
        spinUntil([&] { return services.balance->balanceSeconds() == 9000 && !services.balance->isLoading(); }));
    drainEvents();
}

TEST_F(OnboardingFlow, CompletingStoresTheFlagBeforeAnnouncingIt)
{
    auto &m = settledModel();
    const QLatin1String key(OnboardingViewModel::kHasCompletedOnboardingKey);
    std::optional<bool> storedWhenAnnounced;
    QObject context;
    QObject::connect(&AppEvents::shared(), &AppEvents::onboardingCompleted, &context,
        [&] { storedWhenAnnounced = QSettings().value(key).toBool(); });
    ASSERT_FALSE(QSettings().contains(key));
    m.setCurrentStep(OnboardingStep::completion);
    m.completeOnboarding();
    EXPECT_TRUE(QSettings().value(key).toBool());
    EXPECT_EQ(storedWhenAnnounced, std::nullopt);
    drainEvents();
    EXPECT_EQ(storedWhenAnnounced, true);
    EXPECT_EQ(m.currentStep(), OnboardingStep::completion);
}
