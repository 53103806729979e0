#pragma once

// Owns the floating panel that hosts the widget: placed at the top centre of the primary screen,
// shown while an account is signed in and hidden on sign-out, never taking the focus.

#include <QObject>
#include <QPointer>

#include <memory>

class QWidget;

namespace orvanta {

class AuthManager;
class AuthState;
class FloatingWidgetViewModel;

class FloatingWindowController : public QObject
{
    Q_OBJECT

public:
    explicit FloatingWindowController(FloatingWidgetViewModel &viewModel, QObject *parent = nullptr);
    ~FloatingWindowController() override;

    // Built on first use with the shared view model; the panel is not shown until showWidget().
    static FloatingWindowController &shared();

    // Places the panel at the top centre of the primary screen and shows it without activating.
    void showWidget();
    void hideWidget();
    bool isWidgetShown() const;
    // Follows the shared sign-in state: shown on signedIn, hidden on signedOut. A repeated signedIn
    // while the panel is shown leaves it where the user put it.
    void subscribeToAuthState();
    void subscribeToAuthState(AuthManager &authManager);
    void applyAuthState(const AuthState &state);
    // Stops reporting drags to the view model.
    void removeLocalMonitor();

    QWidget *panel() const;

private:
    FloatingWidgetViewModel &m_viewModel;
    std::unique_ptr<QWidget> m_panel;
    QMetaObject::Connection m_authStateConnection;
    bool m_monitoring = true;
};

} // namespace orvanta
