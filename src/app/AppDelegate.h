#pragma once

// The shell's one coordinator: the launch decision and the setup, the onboarding and settings windows,
// the callback URLs from the browser, and the balance refresh when the program becomes active.

// QObject before the task header: moc cannot parse <concepts> without Qt's own prelude first.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include "shell/SettingsSection.h"
#include "platform/async/Task.h"

#include <functional>
#include <optional>

namespace orvanta {

class AuthManager;
class BalanceManager;
class KeychainHelper;

class AppDelegate : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSettingsWidth = 900;
    static constexpr int kSettingsHeight = 600;

    // What the delegate works with. The program's are the shared managers and the real views;
    // tests substitute their own.
    struct Environment
    {
        KeychainHelper *keychain = nullptr;
        AuthManager *authManager = nullptr;
        BalanceManager *balanceManager = nullptr;
        QString urlScheme;
        // The setup's steps: hotkeys registered, selection reading checked, the widget following the
        // sign-in state, the widget shown.
        std::function<void()> startHotkeys;
        std::function<void()> requestAccessibility;
        std::function<void()> subscribeWidgetToAuthState;
        std::function<void()> showWidget;
        std::function<QWidget *()> makeOnboardingView;
        std::function<QWidget *(std::optional<SettingsSection>)> makeSettingsView;
    };
    static Environment programEnvironment();

    explicit AppDelegate(Environment environment, QObject *parent = nullptr);
    // Removes the observers; nothing is saved.
    ~AppDelegate() override;
    // The delegate of this run, once created.
    static AppDelegate *shared();

    // Once the keyring has answered its first reads (or their bound has passed): onboarding or the
    // setup, then the observers. A callback URL the program was started with is handled after that.
    // Finishes when all that is done; a keyring that had not answered is followed up when it does.
    Task<void> applicationDidFinishLaunching(std::optional<QString> startUrl = std::nullopt);
    bool shouldShowOnboarding() const;
    // Hotkeys, the selection check, the widget and the first balance refresh. Runs again on every
    // onboardingCompleted.
    void completeSetup();
    // Routes a callback URL: sign-in to the session, purchase to the balance or to onboarding.
    void handleURL(const QString &url);
    // A message from a later start of the program: a callback URL, or the request to open settings.
    void handleInstanceMessage(const QString &message);
    // Shows the one settings window, created on the first request; a section is selected in it.
    void openSettings(std::optional<SettingsSection> section);

    QWidget *onboardingWindow() const { return m_onboardingWindow; }
    QWidget *settingsWindow() const { return m_settingsWindow; }
    // Puts the window's frame in the middle of the primary screen's available area.
    static void centerWindow(QWidget &window);

Q_SIGNALS:
    // The program asked the window manager to bring one of its windows forward.
    void broughtToFront();

private:
    void showOnboarding();
    // Launched while the keyring had not answered: once it has, onboarding when it holds neither
    // credential, otherwise the setup's account part.
    void decideAgainWhenKeyringAnswers();
    // The widget and the first balance refresh, when a session is stored.
    void completeAccountSetup();
    void installObservers();
    void applicationBecameActive();
    void onboardingCompleted();
    Task<void> completePurchase();
    bool accessTokenStored() const;
    void bringToFront();

    Environment m_env;
    QPointer<QWidget> m_onboardingWindow;
    QPointer<QWidget> m_settingsWindow;
    std::vector<QMetaObject::Connection> m_observers;
};

} // namespace orvanta
