#pragma once

// Owns the floating panel that hosts the widget: a frameless tool window above the others on every
// desktop that never takes the focus (a click on play must leave the focus with the application
// whose text is read), placed at the top centre of the primary screen, shown while an account is
// signed in and hidden on sign-out. Clicks outside the pill go to the windows beneath it.
//
// The view paints in the coordinates of the whole panel, but the window that holds it covers only
// the pill and its shadow: a window's input shape does not carry over to the Wayland windows
// beneath an XWayland window, its bounds do. The window grows and shrinks about the panel's centre,
// so the pill stays where it is on screen.

#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>

#include <chrono>
#include <memory>

namespace orvanta {

class AuthManager;
class AuthState;
class Clock;
class FloatingWidgetView;
class FloatingWidgetViewModel;
class Scheduler;
class Timer;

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

    // How long painting waits for the window system to apply a new window size before it goes on
    // regardless (a window manager may refuse or alter it).
    static constexpr std::chrono::milliseconds kResizeWait{100};
    // Antialiased pixels that may fall outside the pill's shadow.
    static constexpr double kEdgeSlack = 2;

    FloatingWidgetView &view() const { return *m_view; }
    // The top-level window: only as big as the pill and its shadow.
    QWidget *panel() const;
    // Where the whole panel's top-left corner is on screen: the view's coordinates start there.
    QPoint panelOrigin() const { return m_origin; }
    // The part of the panel that the window covers now, in the view's coordinates.
    QRect windowBounds() const { return m_bounds; }
    // Where showWidget() puts the panel's top-left corner on a screen with that available area.
    static QPoint placement(const QRect &availableArea, const QSize &panelSize);
    // The part of a panel of that size that a window must cover for a centred pill of that size and
    // its shadow, symmetric about the panel's centre.
    static QRect boundsFor(const QSizeF &pillSize, double shadowRadius, const QSize &panelSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followPill();
    void windowResized();
    void resumePainting();
    void reportPointer(QPointF global);
    void updateShapes();

    FloatingWidgetViewModel &m_viewModel;
    std::unique_ptr<QWidget> m_window;
    // A child of m_window, placed so that its panel coordinates land where the panel is on screen.
    FloatingWidgetView *m_view;
    std::unique_ptr<Timer> m_resizeTimer;
    // Runs for a while after a resize has arrived.
    std::unique_ptr<Timer> m_settleTimer;
    QPoint m_origin;
    QRect m_bounds;
    // A new window size was asked for: painting waits until it is there, so no frame lands in a
    // window of the wrong size.
    bool m_awaitingResize = false;
    bool m_watchingWindow = false;
    bool m_leftDuringResize = false;
    QMetaObject::Connection m_authStateConnection;
    bool m_monitoring = false;
};

} // namespace orvanta
