#include "widget/FloatingWindowController.h"

#include "account/AuthManager.h"
#include "widget/FloatingWidgetViewModel.h"

#include <QWidget>

namespace orvanta {

FloatingWindowController::FloatingWindowController(FloatingWidgetViewModel &viewModel, QObject *parent)
    : QObject(parent), m_viewModel(viewModel), m_panel(std::make_unique<QWidget>())
{
}

FloatingWindowController::~FloatingWindowController()
{
    removeLocalMonitor();
}

FloatingWindowController &FloatingWindowController::shared()
{
    static auto *instance = new FloatingWindowController(FloatingWidgetViewModel::shared());
    return *instance;
}

void FloatingWindowController::showWidget()
{
    m_panel->show();
}

void FloatingWindowController::hideWidget()
{
    m_panel->hide();
}

bool FloatingWindowController::isWidgetShown() const
{
    return m_panel->isVisible();
}

void FloatingWindowController::subscribeToAuthState()
{
    subscribeToAuthState(AuthManager::shared());
}

void FloatingWindowController::subscribeToAuthState(AuthManager &authManager)
{
    disconnect(m_authStateConnection);
    m_authStateConnection = connect(&authManager, &AuthManager::stateChanged, this,
                                    [this, &authManager] { applyAuthState(authManager.state()); });
    applyAuthState(authManager.state());
}

void FloatingWindowController::applyAuthState(const AuthState &state)
{
    switch (state.kind()) {
    case AuthState::Kind::signedIn:
        if (!isWidgetShown())
            showWidget();
        break;
    case AuthState::Kind::signedOut:
        hideWidget();
        break;
    case AuthState::Kind::unknown:
        break;
    }
}

void FloatingWindowController::removeLocalMonitor()
{
    m_monitoring = false;
}

QWidget *FloatingWindowController::panel() const
{
    return m_panel.get();
}

} // namespace orvanta
