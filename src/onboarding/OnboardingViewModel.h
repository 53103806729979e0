#pragma once

// The onboarding's one state object: the step shown and the flags its screens show, kept in line
// with the sign-in session, the narration engine and the selection permission; the step changes,
// the purchase hand-off to the browser, and the end of onboarding.

#include "account/AuthProvider.h"
#include "onboarding/OnboardingPackage.h"
#include "onboarding/OnboardingStep.h"
#include "platform/async/Liveness.h"
#include "platform/async/Task.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace orvanta {

class AuthError;
class AuthManager;
class AuthState;
class BalanceManager;
class Browser;
class Config;
class Scheduler;
class SpeechManager;
class Timer;

class OnboardingViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(orvanta::OnboardingStep currentStep READ currentStep WRITE setCurrentStep NOTIFY currentStepChanged)
    Q_PROPERTY(bool hasPermissions READ hasPermissions NOTIFY hasPermissionsChanged)
    Q_PROPERTY(bool isSigningIn READ isSigningIn NOTIFY isSigningInChanged)
    Q_PROPERTY(std::optional<QString> signInError READ signInError WRITE setSignInError NOTIFY signInErrorChanged)
    Q_PROPERTY(bool hasCompletedTryIt READ hasCompletedTryIt NOTIFY hasCompletedTryItChanged)
    Q_PROPERTY(bool isPurchasing READ isPurchasing NOTIFY isPurchasingChanged)
    Q_PROPERTY(std::optional<QString> purchaseError READ purchaseError NOTIFY purchaseErrorChanged)
    Q_PROPERTY(std::optional<orvanta::OnboardingPackage> selectedPackage READ selectedPackage WRITE setSelectedPackage
            NOTIFY selectedPackageChanged)
    Q_PROPERTY(
        std::optional<orvanta::OnboardingPackage> purchasedPackage READ purchasedPackage NOTIFY purchasedPackageChanged)

public:
    // Between two checks of the selection permission.
    static constexpr std::chrono::milliseconds kPermissionPollInterval { 1000 };
    // The free-minutes screen moves on by itself this long after it appeared.
    static constexpr std::chrono::milliseconds kFreeMinutesAdvanceDelay { 3000 };
    // The user-defaults key read at launch to skip onboarding.
    static constexpr char kHasCompletedOnboardingKey[] = "hasCompletedOnboarding";
    // The backend's one-time-code request and the browser pages of the hand-off.
    static constexpr char kGenerateCodePath[] = "/api/auth/generate-code";
    static constexpr char kTokenExchangePath[] = "/api/auth/token-exchange";
    static constexpr char kPurchaseRedirectPath[] = "/api/credits/purchase-redirect";

    // What the view model works with. They must outlive it; the configuration is read at each request.
    struct Services {
        AuthManager &authManager;
        SpeechManager &speechManager;
        BalanceManager &balanceManager;
        Browser &browser;
        const Config &config;
        Scheduler &scheduler;
        // Whether the selection can be read here; asks nothing of the user.
        std::function<bool()> checkPermission;
    };

    explicit OnboardingViewModel(Services services, QObject *parent = nullptr);
    ~OnboardingViewModel() override;

    // The process-wide services.
    static Services sharedServices();

    OnboardingStep currentStep() const { return m_currentStep; }
    bool hasPermissions() const { return m_hasPermissions; }
    bool isSigningIn() const { return m_isSigningIn; }
    std::optional<QString> signInError() const { return m_signInError; }
    bool hasCompletedTryIt() const { return m_hasCompletedTryIt; }
    bool isPurchasing() const { return m_isPurchasing; }
    std::optional<QString> purchaseError() const { return m_purchaseError; }
    std::optional<OnboardingPackage> selectedPackage() const { return m_selectedPackage; }
    std::optional<OnboardingPackage> purchasedPackage() const { return m_purchasedPackage; }

    AuthManager &authManager() const { return m_services.authManager; }
    SpeechManager &speechManager() const { return m_services.speechManager; }
    BalanceManager &balanceManager() const { return m_services.balanceManager; }

    void setCurrentStep(OnboardingStep step);
    void setSignInError(const std::optional<QString> &error);
    void setSelectedPackage(const std::optional<OnboardingPackage> &package);

    // One check without asking the user; a changed answer is published on a later turn of the event loop.
    void checkAccessibilityPermission();
    // To the following step; nothing on the last.
    void nextStep();
    // Sign-in back to welcome, permissions back to free minutes; nothing elsewhere.
    void goBack();
    // Clears the shown error and opens the provider's sign-in page; the step moves on when signed in.
    void signIn(AuthProvider provider);
    // Moves from free minutes to permissions after the delay, if the step is still shown then.
    void scheduleFreeMinutesAdvance();

    // Opens the backend's checkout for the package in the browser, through a one-time code.
    void purchase(const QString &packageId);
    // The browser's purchase callback came back (the shell's onboardingPurchaseSuccess, whatever the
    // step): refreshes the balance, then shows the confirmation.
    void handlePurchaseSuccess();
    // Stores "hasCompletedOnboarding", then posts the shell's onboardingCompleted.
    void completeOnboarding();

    // The backend's one-time code for the token-exchange page. Throws PurchaseError for a refusal,
    // TransportError or DecodingError as they come.
    static Task<QString> generateExchangeCode(QString backendUrl, QString accessToken);
    // The token-exchange page that signs the browser in with the code and leads on to the package's
    // checkout; invalid for an empty code or a base that is no URL.
    static QUrl purchasePageUrl(const QString &backendUrl, const QString &code, const QString &packageId);

    // The end of a hand-off: the failure's text, or none once the browser has the page.
    void finishPurchase(const std::optional<QString> &failure);

Q_SIGNALS:
    void currentStepChanged();
    void hasPermissionsChanged();
    void isSigningInChanged();
    void signInErrorChanged();
    void hasCompletedTryItChanged();
    void isPurchasingChanged();
    void purchaseErrorChanged();
    void selectedPackageChanged();
    void purchasedPackageChanged();

private:
    void subscribe();
    void onAuthState(const AuthState &state);
    void onPlaying(bool isPlaying);
    Task<void> runPurchase(QString packageId);
    Task<void> showConfirmationAfterRefresh();

    void setHasPermissions(bool value);
    void setIsSigningIn(bool value);
    void setHasCompletedTryIt(bool value);
    void setIsPurchasing(bool value);
    void setPurchaseError(const std::optional<QString> &value);
    void setPurchasedPackage(const std::optional<OnboardingPackage> &value);

    OnboardingStep m_currentStep = OnboardingStep::welcome;
    bool m_hasPermissions = false;
    bool m_isSigningIn = false;
    std::optional<QString> m_signInError;
    bool m_hasCompletedTryIt = false;
    bool m_isPurchasing = false;
    std::optional<QString> m_purchaseError;
    std::optional<OnboardingPackage> m_selectedPackage;
    std::optional<OnboardingPackage> m_purchasedPackage;

    Services m_services;
    std::unique_ptr<Timer> m_permissionTimer;
    // One per appearance of the free-minutes screen; they go with the view model.
    std::vector<std::unique_ptr<Timer>> m_advanceTimers;
    // Tells the hand-off and the purchase refresh, after their waits, whether the model is still there.
    Liveness m_liveness;
};

} // namespace orvanta
