#include "OnboardingViewRig.h"

#include "shell/AppEvents.h"
#include "onboarding/OnboardingTutorial.h"
#include "ui/ContentTransition.h"

#include <QAccessible>
#include <QLabel>
#include <QSettings>

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace orvanta;
using namespace orvanta::test;

namespace {

// Every button of the window that a step may or may not show, by name.
const char *const kButtons[] = {
    "backButton",
    "continueButton",
    "appleButton",
    "googleButton",
    "freeMinutesContinueButton",
    "grantPermissionButton",
    "continueWithoutButton",
    "letsTryItButton",
    "skipTutorialButton",
    "tryItNextButton",
    "skipTryItButton",
    "voiceNextButton",
    "skipVoiceButton",
    "appearanceNextButton",
    "skipAppearanceButton",
    "finishSetupButton",
    "purchaseButton",
    "freeMinutesButton",
    "confirmationContinueButton",
    "getStartedButton",
};

class OnboardingWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.account.signIn();
        rig.makeView();
    }

    // name -> enabled, for the buttons shown now.
    std::map<std::string, bool> shownButtons() const
    {
        std::map<std::string, bool> shown;
        for (const char *name : kButtons) {
            QAbstractButton *button = rig.find(name);
            EXPECT_NE(button, nullptr) << name;
            if (button && button->isVisibleTo(rig.view.get()))
                shown[name] = button->isEnabled();
        }
        return shown;
    }
    void click(const char *name)
    {
        QAbstractButton *button = rig.find(name);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->isVisibleTo(rig.view.get())) << name;
        button->click();
        rig.settle();
    }
    OnboardingStep step() const { return rig.model().currentStep(); }
    QString labelText(const char *name) const { return rig.find<QLabel>(name)->text(); }

    OnboardingViewRig rig;
};

} // namespace

TEST_F(OnboardingWindow, EachStepShowsItsOwnButtonsEnabledAsItsStateAllows)
{
    struct Case {
        const char *name;
        std::function<void(OnboardingViewRig &)> arrange;
        std::map<std::string, bool> buttons;
    };
    auto at = [](OnboardingStep step, bool permitted = true, int phase = 1) {
        return [=](OnboardingViewRig &r) {
            r.permitted = permitted;
            r.time.advance(OnboardingViewModel::kPermissionPollInterval);
            r.view->setTutorialPhase(phase);
            r.goTo(step);
        };
    };
    const Case cases[] = {
        { "welcome", at(OnboardingStep::welcome), { { "continueButton", true } } },
        { "sign-in", at(OnboardingStep::signIn),
            { { "backButton", true }, { "appleButton", true }, { "googleButton", true } } },
        { "signing in",
            [&](OnboardingViewRig &r) {
                at(OnboardingStep::signIn)(r);
                r.model().signIn(AuthProvider::google);
                r.settle();
            },
            { { "backButton", true }, { "appleButton", false }, { "googleButton", false } } },
        { "free minutes", at(OnboardingStep::freeMinutes), { { "freeMinutesContinueButton", true } } },
        { "permission missing", at(OnboardingStep::permissions, false),
            { { "backButton", true }, { "continueButton", false }, { "grantPermissionButton", true },
                { "continueWithoutButton", true } } },
        { "permission granted", at(OnboardingStep::permissions, true),
            { { "backButton", true }, { "continueButton", true } } },
        { "tutorial intro", at(OnboardingStep::tutorial, true, 1),
            { { "letsTryItButton", true }, { "skipTutorialButton", true } } },
        { "try-it before it worked", at(OnboardingStep::tutorial, true, 2),
            { { "tryItNextButton", false }, { "skipTryItButton", true } } },
        { "voice", at(OnboardingStep::tutorial, true, 3),
            { { "voiceNextButton", true }, { "skipVoiceButton", true } } },
        { "look", at(OnboardingStep::tutorial, true, 4),
            { { "appearanceNextButton", true }, { "skipAppearanceButton", true } } },
        { "shortcut", at(OnboardingStep::tutorial, true, 5), { { "finishSetupButton", true } } },
        { "empty phase", at(OnboardingStep::tutorial, true, 6), {} },
        { "pricing", at(OnboardingStep::pricing), { { "purchaseButton", true }, { "freeMinutesButton", true } } },
        { "pricing without a package",
            [&](OnboardingViewRig &r) {
                at(OnboardingStep::pricing)(r);
                r.model().setSelectedPackage(std::nullopt);
                r.settle();
            },
            { { "purchaseButton", false }, { "freeMinutesButton", true } } },
        { "purchasing",
            [&](OnboardingViewRig &r) {
                at(OnboardingStep::pricing)(r);
                r.account.backend.http().enqueue(
                    "POST", FakeBackendServer::kGenerateCodePath, ScriptedResponse { .silent = true });
                r.model().purchase(QStringLiteral("popular"));
                r.settle();
            },
            { { "purchaseButton", false }, { "freeMinutesButton", false } } },
        { "confirmation", at(OnboardingStep::purchaseConfirmation), { { "confirmationContinueButton", true } } },
        { "completion", at(OnboardingStep::completion), { { "getStartedButton", true } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(rig);
        EXPECT_EQ(shownButtons(), c.buttons);
        EXPECT_EQ(rig.view->size(), QSize(550, 520));
    }
    // The sign-in that never called back.
    rig.time.advance(AuthManager::kSignInTimeout);
}

TEST_F(OnboardingWindow, ASignInWithoutABrowserShowsItsErrorAtOnceWithTheButtonsUsable)
{
    rig.goTo(OnboardingStep::signIn);
    rig.account.browser.succeed = false;
    click("googleButton");
    EXPECT_EQ(shownButtons(),
        (std::map<std::string, bool> { { "backButton", true }, { "appleButton", true }, { "googleButton", true } }));
    EXPECT_FALSE(rig.find<QWidget>("signInError")->isHidden());
    EXPECT_EQ(
        labelText("signInError"), QStringLiteral("Authentication failed: No browser could open the sign-in page"));
    EXPECT_EQ(step(), OnboardingStep::signIn);

    rig.account.browser.succeed = true;
    click("appleButton");
    EXPECT_TRUE(rig.find<QWidget>("signInError")->isHidden());
    EXPECT_FALSE(rig.find<QWidget>("appleButton")->isEnabled());
    rig.time.advance(AuthManager::kSignInTimeout);
}

TEST_F(OnboardingWindow, TheButtonsLeadThroughTheFlowAndADimmedOneIgnoresClicks)
{
    EXPECT_TRUE(rig.find<QWidget>("backButton")->isHidden());
    click("continueButton");
    EXPECT_EQ(step(), OnboardingStep::signIn);
    click("backButton");
    EXPECT_EQ(step(), OnboardingStep::welcome);

    rig.goTo(OnboardingStep::freeMinutes);
    EXPECT_EQ(labelText("email"), QString::fromLatin1(kReaderEmail));
    click("freeMinutesContinueButton");
    EXPECT_EQ(step(), OnboardingStep::permissions);

    rig.permitted = false;
    rig.time.advance(OnboardingViewModel::kPermissionPollInterval);
    rig.settle();
    rig.find("continueButton")->click();
    rig.settle();
    EXPECT_EQ(step(), OnboardingStep::permissions);
    click("grantPermissionButton");
    EXPECT_EQ(rig.permissionRequests, 1);
    EXPECT_FALSE(labelText("permissionNote").isEmpty());
    rig.permitted = true;
    rig.time.advance(OnboardingViewModel::kPermissionPollInterval);
    rig.settle();
    EXPECT_TRUE(rig.find<QWidget>("grantPermissionButton")->isHidden());
    EXPECT_TRUE(rig.find<QWidget>("permissionNote")->isHidden());
    click("continueButton");
    EXPECT_EQ(step(), OnboardingStep::tutorial);

    click("letsTryItButton");
    EXPECT_EQ(rig.view->tutorialPhase(), 2);
    rig.find("tryItNextButton")->click();
    EXPECT_EQ(rig.view->tutorialPhase(), 2);
    rig.speech.load(pcmOf(24000));
    rig.settle();
    click("tryItNextButton");
    EXPECT_EQ(rig.view->tutorialPhase(), 3);
    click("voiceNextButton");
    click("appearanceNextButton");
    EXPECT_EQ(rig.view->tutorialPhase(), 5);
    click("finishSetupButton");
    EXPECT_EQ(step(), OnboardingStep::pricing);
    EXPECT_EQ(rig.view->tutorialPhase(), 5);

    click("freeMinutesButton");
    EXPECT_EQ(step(), OnboardingStep::completion);
    EXPECT_EQ(rig.model().selectedPackage(), OnboardingPackage::withId(QStringLiteral("popular")));

    std::optional<bool> storedWhenAnnounced;
    QObject context;
    QObject::connect(&AppEvents::shared(), &AppEvents::onboardingCompleted, &context, [&] {
        storedWhenAnnounced
            = QSettings().value(QLatin1String(OnboardingViewModel::kHasCompletedOnboardingKey)).toBool();
    });
    click("getStartedButton");
    EXPECT_EQ(storedWhenAnnounced, true);
}

TEST_F(OnboardingWindow, TheTutorialShowsTheWidgetAndHoldsItOpenOnlyWhileTheLookIsChosen)
{
    rig.goTo(OnboardingStep::tutorial);
    EXPECT_TRUE(rig.windowController.isWidgetShown());
    EXPECT_FALSE(rig.widgetModel.forceExpanded());

    struct Step {
        int phase;
        bool forced;
    };
    for (const Step s : { Step { 3, false }, Step { 4, true }, Step { 5, false }, Step { 4, true } }) {
        rig.view->setTutorialPhase(s.phase);
        EXPECT_EQ(rig.widgetModel.forceExpanded(), s.forced) << s.phase;
    }
    click("skipAppearanceButton");
    EXPECT_EQ(step(), OnboardingStep::pricing);
    EXPECT_FALSE(rig.widgetModel.forceExpanded());
    EXPECT_TRUE(rig.windowController.isWidgetShown());

    // Closing the window during the look phase lets the widget go; showing it again holds it again.
    rig.goTo(OnboardingStep::tutorial);
    EXPECT_TRUE(rig.widgetModel.forceExpanded());
    rig.view->hide();
    EXPECT_FALSE(rig.widgetModel.forceExpanded());
    rig.view->show();
    EXPECT_TRUE(rig.widgetModel.forceExpanded());
    rig.view.reset();
    EXPECT_FALSE(rig.widgetModel.forceExpanded());
}

TEST_F(OnboardingWindow, ChoicesGoStraightToTheEngineAndOnlyANewVoicePlaysItsSample)
{
    rig.goTo(OnboardingStep::tutorial);
    rig.view->setTutorialPhase(3);
    rig.speech.setSelectedVoice(QStringLiteral("marin"));
    rig.settle();

    click("voiceChip_cedar");
    EXPECT_EQ(rig.speech.selectedVoice(), QStringLiteral("cedar"));
    EXPECT_EQ(QSettings().value(QLatin1String(SpeechManager::kSelectedVoiceKey)).toString(), QStringLiteral("cedar"));
    ASSERT_TRUE(spinUntil([&] { return rig.speech.isPlaying(); })) << "no sample played";
    rig.speech.stop();
    click("voiceChip_cedar");
    EXPECT_FALSE(rig.speech.isPlaying());
    EXPECT_FALSE(rig.speech.hasContent());

    rig.view->setTutorialPhase(4);
    click("styleCard_Light");
    EXPECT_EQ(rig.speech.widgetAppearance(), WidgetAppearance::Light);
    click("themeSwatch_Ocean");
    EXPECT_EQ(rig.speech.widgetTheme(), WidgetTheme::Ocean);

    rig.goTo(OnboardingStep::pricing);
    click("packageCard_pro");
    EXPECT_EQ(rig.model().selectedPackage(), OnboardingPackage::withId(QStringLiteral("pro")));
    click("purchaseButton");
    ASSERT_TRUE(spinUntil([&] { return !rig.model().isPurchasing(); }));
    ASSERT_EQ(rig.checkoutBrowser.opened.size(), 1);
    EXPECT_TRUE(rig.checkoutBrowser.opened[0].toString().endsWith(QLatin1String("package=pro")));
}

TEST_F(OnboardingWindow, TheConfirmationFollowsTheBalanceAndTheBoughtPackage)
{
    rig.goTo(OnboardingStep::purchaseConfirmation);
    EXPECT_TRUE(rig.find<QWidget>("purchasedHours")->isHidden());
    EXPECT_EQ(labelText("balance"), QStringLiteral("Your balance: 1h 30m"));

    rig.account.balance->deductUsage(5400 - 150);
    rig.settle();
    EXPECT_EQ(labelText("balance"), QStringLiteral("Your balance: 2m"));

    rig.goTo(OnboardingStep::pricing);
    rig.model().purchase(QStringLiteral("popular"));
    ASSERT_TRUE(spinUntil([&] { return !rig.model().isPurchasing(); }));
    rig.account.backend.setBalance(150 + 8 * 3600, 482);
    AppEvents::shared().postOnboardingPurchaseSuccess();
    ASSERT_TRUE(spinUntil([&] { return step() == OnboardingStep::purchaseConfirmation; }));
    rig.settle();
    EXPECT_EQ(labelText("purchasedHours"), QStringLiteral("8 hours added to your account"));
    EXPECT_EQ(labelText("balance"), QStringLiteral("Your balance: 8h 2m"));
    click("confirmationContinueButton");
    EXPECT_EQ(step(), OnboardingStep::completion);
}

TEST_F(OnboardingWindow, AScreenReaderHearsEachTileByNameAndWhichOneIsChosen)
{
    rig.goTo(OnboardingStep::tutorial);
    rig.view->setTutorialPhase(3);
    rig.speech.setSelectedVoice(QStringLiteral("marin"));
    rig.settle();
    auto said = [&](const char *name) { return QAccessible::queryAccessibleInterface(rig.find(name)); };
    EXPECT_EQ(said("voiceChip_cedar")->text(QAccessible::Name), QStringLiteral("Cedar"));
    EXPECT_TRUE(said("voiceChip_marin")->state().checked);
    EXPECT_FALSE(said("voiceChip_cedar")->state().checked);
    click("voiceChip_cedar");
    EXPECT_TRUE(said("voiceChip_cedar")->state().checked);
    EXPECT_FALSE(said("voiceChip_marin")->state().checked);
    rig.speech.stop();

    rig.view->setTutorialPhase(4);
    rig.settle();
    EXPECT_EQ(said("styleCard_Light")->text(QAccessible::Name), QStringLiteral("Light"));
    EXPECT_FALSE(said("styleCard_Light")->text(QAccessible::Description).isEmpty());
    EXPECT_EQ(said("themeSwatch_Ocean")->text(QAccessible::Name), QStringLiteral("Ocean"));

    rig.goTo(OnboardingStep::pricing);
    const OnboardingPackage pro = *OnboardingPackage::withId(QStringLiteral("pro"));
    EXPECT_EQ(said("packageCard_pro")->text(QAccessible::Name), pro.priceText() + QStringLiteral(", ") + pro.hoursText());
}

TEST_F(OnboardingWindow, StepsAndPhasesChangeThroughATransitionThatSettles)
{
    const ContentTransition &transition = rig.view->transition();
    EXPECT_FALSE(transition.isRunning());

    // A step: the outgoing screen stays on screen while the new one comes in, until the spring settles.
    rig.model().setCurrentStep(OnboardingStep::signIn);
    EXPECT_TRUE(transition.isRunning());
    EXPECT_TRUE(transition.showsOutgoing());
    EXPECT_DOUBLE_EQ(transition.progress(), 0.0);
    rig.settle();
    EXPECT_FALSE(transition.isRunning());
    EXPECT_FALSE(transition.showsOutgoing());

    // A tutorial phase: the same cross-fade; the step's own buttons work as soon as it shows.
    rig.goTo(OnboardingStep::tutorial);
    click("letsTryItButton");
    EXPECT_FALSE(transition.isRunning());
    rig.view->setTutorialPhase(3);
    EXPECT_TRUE(transition.showsOutgoing());
    rig.settle();
    EXPECT_FALSE(transition.showsOutgoing());
    EXPECT_EQ(rig.view->tutorialPhase(), 3);
}
