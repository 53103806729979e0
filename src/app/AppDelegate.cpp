#include "app/AppDelegate.h"

#include "account/AuthManager.h"
#include "account/BalanceManager.h"
#include "account/KeychainHelper.h"
#include "shell/AppEvents.h"
#include "shell/HotkeyManager.h"
#include "app/LaunchDecision.h"
#include "app/SingleInstance.h"
#include "app/UrlRoute.h"
#include "narration/TextCaptureManager.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWindow.h"
#include "platform/config/Config.h"
#include "settings/SettingsView.h"
#include "widget/FloatingWindowController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

namespace orvanta {

namespace {

AppDelegate *g_shared = nullptr;

// A top-level window around one view, with no margins.
QWidget *windowAround(QWidget *view, const QString &title, Qt::WindowFlags flags)
{
    auto *window = new QWidget(nullptr, flags);
    window->setWindowTitle(title);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
    return window;
}

} // namespace

AppDelegate::Environment AppDelegate::programEnvironment()
{
    Environment env;
    env.keychain = &KeychainHelper::shared();
    env.authManager = &AuthManager::shared();
    env.balanceManager = &BalanceManager::shared();
    env.urlScheme = Config::instance().urlScheme;
    env.startHotkeys = [] { HotkeyManager::shared(); };
    env.requestAccessibility = [] { TextCaptureManager::shared().requestAccessibilityPermission(); };
    env.subscribeWidgetToAuthState = [] { FloatingWindowController::shared().subscribeToAuthState(); };
    env.showWidget = [] { FloatingWindowController::shared().showWidget(); };
    env.makeOnboardingView = [] { return new OnboardingView; };
    env.makeSettingsView = [](std::optional<SettingsSection> section) { return new SettingsView(section); };
    return env;
}

AppDelegate::AppDelegate(Environment environment, QObject *parent) : QObject(parent), m_env(std::move(environment))
{
    g_shared = this;
}

AppDelegate::~AppDelegate()
{
    for (const auto &observer : m_observers)
        disconnect(observer);
    if (g_shared == this)
        g_shared = nullptr;
    delete m_onboardingWindow;
    delete m_settingsWindow;
}

AppDelegate *AppDelegate::shared()
{
    return g_shared;
}

Task<void> AppDelegate::applicationDidFinishLaunching(std::optional<QString> startUrl)
{
    // The decision needs to know what is stored: the first reads get one bound to answer.
    QPointer<AppDelegate> self(this);
    co_await m_env.keychain->loaded();
    if (!self)
        co_return;
    const LaunchFacts facts = readLaunchFacts(*m_env.keychain);
    if (orvanta::shouldShowOnboarding(facts))
        showOnboarding();
    else
        completeSetup();
    installObservers();
    // A keyring that hangs or is locked has not said what it holds: the setup runs on the
    // finished onboarding, and the account and key features follow once it answers.
    if (!facts.credentialsKnown && !m_onboardingWindow)
        decideAgainWhenKeyringAnswers();
    if (startUrl)
        handleURL(*startUrl);
}

void AppDelegate::decideAgainWhenKeyringAnswers()
{
    QPointer<AppDelegate> self(this);
    m_env.keychain->whenKnown([self] {
        // Onboarding shown since runs the setup again when it completes.
        if (!self || self->m_onboardingWindow)
            return;
        if (self->shouldShowOnboarding())
            self->showOnboarding();
        else
            self->completeAccountSetup();
    });
}

bool AppDelegate::shouldShowOnboarding() const
{
    return orvanta::shouldShowOnboarding(readLaunchFacts(*m_env.keychain));
}

void AppDelegate::showOnboarding()
{
    QWidget *view = m_env.makeOnboardingView();
    // Title and close button only, on its own bar: neither resizable nor minimisable.
    QWidget *window = makeOnboardingWindow(view, QStringLiteral("Orvanta"));
    centerWindow(*window);
    window->show();
    delete m_onboardingWindow;
    m_onboardingWindow = window;
}

void AppDelegate::installObservers()
{
    AppEvents &events = AppEvents::shared();
    m_observers.push_back(connect(&events, &AppEvents::onboardingCompleted, this, &AppDelegate::onboardingCompleted));
    m_observers.push_back(
        connect(&events, &AppEvents::openSettingsWindow, this, [this] { openSettings(std::nullopt); }));
    m_observers.push_back(
        connect(&events, &AppEvents::openAboutSection, this, [this] { openSettings(SettingsSection::about); }));
    m_observers.push_back(connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                                  [this](Qt::ApplicationState state) {
                                      if (state == Qt::ApplicationActive)
                                          applicationBecameActive();
                                  }));
    // A sign-in completed in the browser: the program comes back to the front.
    m_observers.push_back(
        connect(m_env.authManager, &AuthManager::activationRequested, this, &AppDelegate::bringToFront));
}

void AppDelegate::onboardingCompleted()
{
    if (m_onboardingWindow) {
        m_onboardingWindow->close();
        m_onboardingWindow->deleteLater();
        m_onboardingWindow = nullptr;
    }
    completeSetup();
}

void AppDelegate::completeSetup()
{
    m_env.startHotkeys();
    m_env.requestAccessibility();
    m_env.subscribeWidgetToAuthState();
    completeAccountSetup();
}

void AppDelegate::completeAccountSetup()
{
    if (m_env.authManager->state().isSignedIn() || accessTokenStored())
        m_env.showWidget();
    if (accessTokenStored())
        detach(m_env.balanceManager->refreshBalance());
}

void AppDelegate::applicationBecameActive()
{
    if (accessTokenStored())
        detach(m_env.balanceManager->refreshBalance());
}

bool AppDelegate::accessTokenStored() const
{
    return m_env.keychain->get(KeychainKey::accessToken).has_value();
}

void AppDelegate::handleURL(const QString &url)
{
    switch (routeUrl(url, m_env.urlScheme)) {
    case UrlRoute::authCallback:
        m_env.authManager->handleAuthCallback(url);
        break;
    case UrlRoute::purchaseSuccess:
        detach(completePurchase());
        break;
    case UrlRoute::authError:
    case UrlRoute::ignored:
        break;
    }
}

void AppDelegate::handleInstanceMessage(const QString &message)
{
    if (message == QLatin1String(SingleInstance::kOpenSettingsMessage))
        openSettings(std::nullopt);
    else
        handleURL(message);
}

Task<void> AppDelegate::completePurchase()
{
    QPointer<AppDelegate> self(this);
    if (m_onboardingWindow) {
        // Onboarding refreshes the balance itself and moves on to its confirmation.
        AppEvents::shared().postOnboardingPurchaseSuccess();
        bringToFront();
        co_return;
    }
    // The plain refresh would be skipped within 5 s of the last one and the old balance would stay.
    co_await m_env.balanceManager->refreshBalanceForced();
    if (self)
        self->bringToFront();
}

void AppDelegate::openSettings(std::optional<SettingsSection> section)
{
    if (m_settingsWindow) {
        m_settingsWindow->show();
        bringToFront();
        if (section)
            AppEvents::shared().postNavigateToSettingsSection(*section);
        return;
    }
    QWidget *view = m_env.makeSettingsView(section);
    auto *window = windowAround(view, QStringLiteral("Settings"), Qt::Window);
    window->setMinimumSize(kSettingsWidth, kSettingsHeight);
    window->resize(kSettingsWidth, kSettingsHeight);
    centerWindow(*window);
    m_settingsWindow = window;
    window->show();
    bringToFront();
}

void AppDelegate::bringToFront()
{
    // The window the user is working with: settings when shown, otherwise onboarding.
    QWidget *window = m_settingsWindow && m_settingsWindow->isVisible() ? m_settingsWindow.data()
                                                                        : m_onboardingWindow.data();
    if (window && window->isVisible()) {
        window->raise();
        window->activateWindow();
    }
    Q_EMIT broughtToFront();
}

void AppDelegate::centerWindow(QWidget &window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame, title bar included, once the window manager has given it one.
    const QSize frame = window.frameGeometry().size().expandedTo(window.size());
    window.move(area.x() + (area.width() - frame.width()) / 2, area.y() + (area.height() - frame.height()) / 2);
}

} // namespace orvanta
