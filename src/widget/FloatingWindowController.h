#pragma once

// Owns the floating panel that hosts the widget: a frameless tool window above the others on every
// desktop that never takes the focus (a click on play must leave the focus with the application
// whose text is read), placed at the top centre of the primary screen, shown while an account is
// signed in and hidden on sign-out. Clicks outside the pill go to the windows beneath it.

#include <QObject>

#include <memory>

namespace orvanta {

class AuthManager;
class AuthState;
class Clock;
class FloatingWidgetView;
class FloatingWidgetViewModel;
class Scheduler;

class FloatingWindowController : public QObject
{
    Q_OBJECT

public:
    // The collaborators must outlive the controller. The panel is built at once and shown by showWidget().
    FloatingWindowController(FloatingWidgetViewModel &viewModel, Clock &clock, Scheduler &scheduler,
                             QObject *parent = nullptr);
    ~FloatingWindowController() override;

    // Built on first use with the shared view model.
    static FloatingWindowController &shared();

    // Places the panel at the top centre of the primary screen's available area and shows it
    // without activating anything.
    void showWidget();
    void hideWidget();
    bool isWidgetShown() const;
    // Follows the sign-in state (its current value first): shown on signedIn, hidden on signedOut,
    // unchanged on unknown. A signedIn while the panel is shown (token refreshes and wake checks
    // repeat it) leaves it where the user moved it.
    void subscribeToAuthState();
    void subscribeToAuthState(AuthManager &authManager);
    void applyAuthState(const AuthState &state);
    // Stops reporting left-button drags in the program's windows to the view model.
    void removeLocalMonitor();

    FloatingWidgetView &view() const { return *m_view; }
    QWidget *panel() const;
    // Where showWidget() puts the panel's top-left corner on a screen with that available area.
    static QPoint placement(const QRect &availableArea, const QSize &panelSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateShapes();

    FloatingWidgetViewModel &m_viewModel;
    std::unique_ptr<FloatingWidgetView> m_view;
    QMetaObject::Connection m_authStateConnection;
    bool m_monitoring = false;
};

} // namespace orvanta
