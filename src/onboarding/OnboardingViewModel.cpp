#include "onboarding/OnboardingViewModel.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/ErrorText.h"
#include "account/QueryUrl.h"
#include "shell/AppEvents.h"
#include "narration/SpeechManager.h"
#include "narration/TextCaptureManager.h"
#include "onboarding/ExchangeCodeResponse.h"
#include "onboarding/PurchaseError.h"
#include "platform/browser/Browser.h"
#include "platform/clock/Clock.h"
#include "platform/config/Config.h"
#include "platform/net/Http.h"

#include <QSettings>

namespace orvanta {

namespace {

// Characters of the checkout path that stay readable inside the page's query.
const QByteArray kKeptInNextPath = QByteArrayLiteral("/?=:@");

// The hand-off: a one-time code for the signed-in account, then the browser on the exchange page.
// Returns the failure's text, or none once the browser has the page.
Task<std::optional<QString>> openCheckout(
    AuthManager &authManager, Browser &browser, QString backendUrl, QString packageId)
{
    try {
        const QString token = co_await authManager.getValidAccessToken();
        const QString code = co_await OnboardingViewModel::generateExchangeCode(backendUrl, token);
        const QUrl url = OnboardingViewModel::purchasePageUrl(backendUrl, code, packageId);
        if (!url.isValid())
            throw PurchaseError(PurchaseError::Kind::invalidURL);
        if (!browser.openUrl(url))
            throw PurchaseError(PurchaseError::Kind::browserUnavailable);
    } catch (...) {
        co_return localizedDescription(std::current_exception());
    }
    co_return std::nullopt;
}

} // namespace

OnboardingViewModel::OnboardingViewModel(Services services, QObject *parent)
    : QObject(parent), m_selectedPackage(OnboardingPackage::packages().at(1)), m_services(std::move(services)),
      m_permissionTimer(m_services.scheduler.createTimer())
{
    checkAccessibilityPermission();
    m_permissionTimer->start(kPermissionPollInterval, true, [this] { checkAccessibilityPermission(); });
    subscribe();
}

OnboardingViewModel::~OnboardingViewModel() = default;

OnboardingViewModel::Services OnboardingViewModel::sharedServices()
{
    return Services { AuthManager::shared(), SpeechManager::shared(), BalanceManager::shared(), Browser::system(),
        Config::instance(), Scheduler::system(),
        [] { return TextCaptureManager::shared().checkAccessibilityPermission(); } };
}

void OnboardingViewModel::subscribe()
{
    AuthManager &auth = m_services.authManager;
    // Every change reaches the model from the event loop, never from inside the session's own code;
    // the current values come first.
    connect(&auth, &AuthManager::stateChanged, this, &OnboardingViewModel::onAuthState, Qt::QueuedConnection);
    connect(&auth, &AuthManager::isLoadingChanged, this, &OnboardingViewModel::setIsSigningIn, Qt::QueuedConnection);
    connect(
        &auth, &AuthManager::currentErrorChanged, this,
        [this](const std::optional<AuthError> &error) {
            setSignInError(error ? std::optional<QString>(error->errorDescription()) : std::nullopt);
        },
        Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this,
        [this] {
            AuthManager &auth = m_services.authManager;
            setIsSigningIn(auth.isLoading());
            const std::optional<AuthError> error = auth.currentError();
            setSignInError(error ? std::optional<QString>(error->errorDescription()) : std::nullopt);
            onAuthState(auth.state());
        },
        Qt::QueuedConnection);

    connect(
        &AppEvents::shared(), &AppEvents::onboardingPurchaseSuccess, this, &OnboardingViewModel::handlePurchaseSuccess);

    // The value is taken when it changes: a playback that starts and ends before the loop turns still counts.
    SpeechManager &speech = m_services.speechManager;
    connect(&speech, &SpeechManager::isPlayingChanged, this, [this] {
        const bool playing = m_services.speechManager.isPlaying();
        QMetaObject::invokeMethod(
            this, [this, playing] { onPlaying(playing); }, Qt::QueuedConnection);
    });
}

void OnboardingViewModel::checkAccessibilityPermission()
{
    const bool answer = m_services.checkPermission();
    if (answer == m_hasPermissions)
        return;
    QMetaObject::invokeMethod(
        this, [this, answer] { setHasPermissions(answer); }, Qt::QueuedConnection);
}

void OnboardingViewModel::onAuthState(const AuthState &state)
{
    if (!state.isSignedIn() || m_currentStep != OnboardingStep::signIn)
        return;
    setCurrentStep(OnboardingStep::freeMinutes);
    detach(m_services.balanceManager.refreshBalance());
}

void OnboardingViewModel::onPlaying(bool isPlaying)
{
    if (isPlaying && m_currentStep == OnboardingStep::tutorial)
        setHasCompletedTryIt(true);
}

void OnboardingViewModel::nextStep()
{
    if (const auto next = stepAfter(m_currentStep))
        setCurrentStep(*next);
}

void OnboardingViewModel::goBack()
{
    if (m_currentStep == OnboardingStep::signIn)
        setCurrentStep(OnboardingStep::welcome);
    else if (m_currentStep == OnboardingStep::permissions)
        setCurrentStep(OnboardingStep::freeMinutes);
}

void OnboardingViewModel::signIn(AuthProvider provider)
{
    setSignInError(std::nullopt);
    m_services.authManager.startSignIn(provider);
}

void OnboardingViewModel::scheduleFreeMinutesAdvance()
{
    std::erase_if(m_advanceTimers, [](const std::unique_ptr<Timer> &timer) { return !timer->isActive(); });
    auto timer = m_services.scheduler.createTimer();
    timer->start(kFreeMinutesAdvanceDelay, false, [this] {
        if (m_currentStep == OnboardingStep::freeMinutes)
            setCurrentStep(OnboardingStep::permissions);
    });
    m_advanceTimers.push_back(std::move(timer));
}

void OnboardingViewModel::purchase(const QString &packageId)
{
    setIsPurchasing(true);
    setPurchaseError(std::nullopt);
    setPurchasedPackage(OnboardingPackage::withId(packageId));
    detach(runPurchase(packageId));
}

void OnboardingViewModel::finishPurchase(const std::optional<QString> &failure)
{
    setIsPurchasing(false);
    if (failure)
        setPurchaseError(failure);
}

Task<void> OnboardingViewModel::runPurchase(QString packageId)
{
    const Liveness::Token alive = m_liveness.token();
    const std::optional<QString> failure
        = co_await openCheckout(m_services.authManager, m_services.browser, m_services.config.backendUrl, packageId);
    // The window may have gone meanwhile; the browser has the page all the same.
    if (!alive.alive())
        co_return;
    finishPurchase(failure);
}

Task<void> OnboardingViewModel::showConfirmationAfterRefresh()
{
    const Liveness::Token alive = m_liveness.token();
    // The purchase has just changed the balance: a refresh the throttle would skip must still happen.
    // It can take up to a minute, and the user may finish onboarding meanwhile.
    co_await m_services.balanceManager.refreshBalanceForced();
    if (!alive.alive())
        co_return;
    setCurrentStep(OnboardingStep::purchaseConfirmation);
}

void OnboardingViewModel::handlePurchaseSuccess()
{
    detach(showConfirmationAfterRefresh());
}

void OnboardingViewModel::completeOnboarding()
{
    {
        QSettings settings;
        settings.setValue(QLatin1String(kHasCompletedOnboardingKey), true);
        settings.sync();
    }
    AppEvents::shared().postOnboardingCompleted();
}

Task<QString> OnboardingViewModel::generateExchangeCode(QString backendUrl, QString accessToken)
{
    QNetworkRequest request = Http::request(QUrl(backendUrl + QLatin1String(kGenerateCodePath)));
    Http::setBearer(request, accessToken);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const HttpResponse response = co_await Http::send(request, "POST");
    if (response.status != 200)
        throw PurchaseError(PurchaseError::Kind::exchangeCodeFailed);
    co_return ExchangeCodeResponse::decode(response.body).code;
}

QUrl OnboardingViewModel::purchasePageUrl(const QString &backendUrl, const QString &code, const QString &packageId)
{
    if (code.isEmpty())
        return {};
    QUrl url = queryUrl(backendUrl, QLatin1String(kTokenExchangePath), { { QStringLiteral("code"), code } });
    if (!url.isValid())
        return {};
    // The checkout path travels as one query value: its own query stays readable, while the package
    // is escaped so that it cannot add parameters to either address.
    const QString next = QLatin1String(kPurchaseRedirectPath) + QStringLiteral("?package=")
        + QString::fromLatin1(QUrl::toPercentEncoding(packageId));
    const QByteArray query
        = url.query(QUrl::FullyEncoded).toLatin1() + "&next=" + QUrl::toPercentEncoding(next, kKeptInNextPath);
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

void OnboardingViewModel::setCurrentStep(OnboardingStep step)
{
    if (m_currentStep == step)
        return;
    m_currentStep = step;
    Q_EMIT currentStepChanged();
}

void OnboardingViewModel::setHasPermissions(bool value)
{
    if (m_hasPermissions == value)
        return;
    m_hasPermissions = value;
    Q_EMIT hasPermissionsChanged();
}

void OnboardingViewModel::setIsSigningIn(bool value)
{
    if (m_isSigningIn == value)
        return;
    m_isSigningIn = value;
    Q_EMIT isSigningInChanged();
}

void OnboardingViewModel::setSignInError(const std::optional<QString> &error)
{
    if (m_signInError == error)
        return;
    m_signInError = error;
    Q_EMIT signInErrorChanged();
}

void OnboardingViewModel::setHasCompletedTryIt(bool value)
{
    if (m_hasCompletedTryIt == value)
        return;
    m_hasCompletedTryIt = value;
    Q_EMIT hasCompletedTryItChanged();
}

void OnboardingViewModel::setIsPurchasing(bool value)
{
    if (m_isPurchasing == value)
        return;
    m_isPurchasing = value;
    Q_EMIT isPurchasingChanged();
}

void OnboardingViewModel::setPurchaseError(const std::optional<QString> &value)
{
    if (m_purchaseError == value)
        return;
    m_purchaseError = value;
    Q_EMIT purchaseErrorChanged();
}

void OnboardingViewModel::setSelectedPackage(const std::optional<OnboardingPackage> &package)
{
    if (m_selectedPackage == package)
        return;
    m_selectedPackage = package;
    Q_EMIT selectedPackageChanged();
}

void OnboardingViewModel::setPurchasedPackage(const std::optional<OnboardingPackage> &value)
{
    if (m_purchasedPackage == value)
        return;
    m_purchasedPackage = value;
    Q_EMIT purchasedPackageChanged();
}

} // namespace orvanta
