// Renders the onboarding window in each of its steps, tutorial phases and states to <state>.png in
// the directory given as the only argument.

#include "OnboardingViewRig.h"

#include "onboarding/OnboardingTutorial.h"
#include "onboarding/SelectableTextView.h"

#include "ui/screenshots/Screenshots.h"

using namespace orvanta;
using namespace orvanta::test;

namespace {

// The window's own time runs by hand: it settles before each picture.
class Shooter {
public:
    explicit Shooter(Screenshots &shots) : m_shots(shots) { }

    void shoot(OnboardingViewRig &rig, const QString &state)
    {
        rig.settle();
        m_shots.save(rig.view->grab(), state);
    }

private:
    Screenshots &m_shots;
};

void run(Shooter &shooter)
{
    OnboardingViewRig rig;
    rig.permitted = false;
    rig.account.signIn(5400, 90);
    OnboardingView &view = rig.makeView();
    OnboardingViewModel &m = rig.model();

    shooter.shoot(rig, QStringLiteral("01-welcome"));
    rig.goTo(OnboardingStep::signIn);
    shooter.shoot(rig, QStringLiteral("02-sign-in"));
    m.setSignInError(QStringLiteral("Authentication failed: Failed to fetch user info"));
    shooter.shoot(rig, QStringLiteral("02-sign-in-error"));
    rig.account.browser.succeed = false;
    rig.account.authManager->startSignIn(AuthProvider::google);
    rig.settle();
    shooter.shoot(rig, QStringLiteral("02-sign-in-no-browser"));
    rig.account.browser.succeed = true;
    rig.account.authManager->startSignIn(AuthProvider::google);
    m.setSignInError(std::nullopt);
    shooter.shoot(rig, QStringLiteral("02-sign-in-signing-in"));
    rig.time.advance(AuthManager::kSignInTimeout);

    rig.goTo(OnboardingStep::freeMinutes);
    m.setCurrentStep(OnboardingStep::freeMinutes);
    shooter.shoot(rig, QStringLiteral("03-free-minutes"));

    rig.goTo(OnboardingStep::permissions);
    shooter.shoot(rig, QStringLiteral("04-permissions-missing"));
    rig.permitted = true;
    rig.time.advance(OnboardingViewModel::kPermissionPollInterval);
    shooter.shoot(rig, QStringLiteral("04-permissions-granted"));

    rig.goTo(OnboardingStep::tutorial);
    shooter.shoot(rig, QStringLiteral("05-tutorial-1-intro"));
    view.setTutorialPhase(2);
    shooter.shoot(rig, QStringLiteral("05-tutorial-2-try-it"));
    view.tutorial().sampleField()->setFocus();
    QTextCursor cursor = view.tutorial().sampleField()->textCursor();
    cursor.setPosition(11);
    cursor.setPosition(18, QTextCursor::KeepAnchor);
    view.tutorial().sampleField()->setTextCursor(cursor);
    rig.speech.load(pcmOf(24000));
    shooter.shoot(rig, QStringLiteral("05-tutorial-2-try-it-done"));
    rig.speech.stop();
    view.setTutorialPhase(3);
    shooter.shoot(rig, QStringLiteral("05-tutorial-3-voice"));
    view.setTutorialPhase(4);
    shooter.shoot(rig, QStringLiteral("05-tutorial-4-look"));
    rig.speech.setWidgetAppearance(WidgetAppearance::Light);
    rig.speech.setWidgetTheme(WidgetTheme::Sunset);
    shooter.shoot(rig, QStringLiteral("05-tutorial-4-look-light-sunset"));
    view.setTutorialPhase(5);
    shooter.shoot(rig, QStringLiteral("05-tutorial-5-shortcut"));
    rig.hotkeys.updateHotkey(HotkeyKey::fromCarbonCode(0x23).value_or(HotkeyManager::defaultKey),
        ModifierFlag::control | ModifierFlag::option | ModifierFlag::shift | ModifierFlag::command);
    shooter.shoot(rig, QStringLiteral("05-tutorial-5-shortcut-four-modifiers"));

    rig.goTo(OnboardingStep::pricing);
    shooter.shoot(rig, QStringLiteral("06-pricing"));
    m.setSelectedPackage(OnboardingPackage::withId(QStringLiteral("starter")));
    shooter.shoot(rig, QStringLiteral("06-pricing-starter"));
    m.setSelectedPackage(std::nullopt);
    shooter.shoot(rig, QStringLiteral("06-pricing-none-selected"));
    m.setSelectedPackage(OnboardingPackage::withId(QStringLiteral("pro")));
    ScriptedResponse slow = ScriptedResponse::json(200, R"({"code":"c"})");
    slow.silent = true;
    rig.account.backend.http().enqueue("POST", FakeBackendServer::kGenerateCodePath, slow);
    m.purchase(QStringLiteral("pro"));
    shooter.shoot(rig, QStringLiteral("06-pricing-opening"));
    m.finishPurchase(QStringLiteral("Failed to generate authentication code"));
    shooter.shoot(rig, QStringLiteral("06-pricing-failed"));

    m.purchase(QStringLiteral("popular"));
    m.finishPurchase(std::nullopt);
    rig.goTo(OnboardingStep::purchaseConfirmation);
    shooter.shoot(rig, QStringLiteral("07-confirmation"));
    rig.goTo(OnboardingStep::completion);
    shooter.shoot(rig, QStringLiteral("08-completion"));
    rig.account.backend.http().stop();
}

} // namespace

int main(int argc, char **argv)
{
    return Screenshots::run(argc, argv, [](Screenshots &shots) {
        Shooter shooter(shots);
        run(shooter);
    });
}
