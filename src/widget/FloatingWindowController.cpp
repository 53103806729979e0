#include "widget/FloatingWindowController.h"

#include "account/AuthManager.h"
#include "platform/clock/Clock.h"
#include "platform/window/PanelWindow.h"
#include "widget/FloatingWidgetAccessible.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/WidgetLayout.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace orvanta {

namespace {

std::unique_ptr<FloatingWidgetView> createView(FloatingWidgetViewModel &viewModel, Clock &clock, Scheduler &scheduler)
{
    // The pill's controls are painted: screen readers find them through the panel's own interface,
    // which must be in place before anything asks the view for one.
    FloatingWidgetAccessible::installFactory();
    return std::make_unique<FloatingWidgetView>(viewModel, clock, scheduler);
}

} // namespace

FloatingWindowController::FloatingWindowController(FloatingWidgetViewModel &viewModel, Clock &clock,
                                                   Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_viewModel(viewModel), m_view(createView(viewModel, clock, scheduler))
{
    FloatingWidgetView &panel = *m_view;
    panel.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                         | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.setAttribute(Qt::WA_TranslucentBackground);
    panel.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    panel.setWindowTitle(QStringLiteral("Orvanta"));
    connect(&panel, &FloatingWidgetView::pillShapeChanged, this, &FloatingWindowController::updateShapes);
    connect(&panel, &FloatingWidgetView::dragMoved, this, [this](QPoint delta) { m_view->move(m_view->pos() + delta); });

    QCoreApplication::instance()->installEventFilter(this);
    m_monitoring = true;
}

FloatingWindowController::~FloatingWindowController()
{
    removeLocalMonitor();
}

FloatingWindowController &FloatingWindowController::shared()
{
    static auto *instance
        = new FloatingWindowController(FloatingWidgetViewModel::shared(), Clock::system(), Scheduler::system());
    return *instance;
}

QWidget *FloatingWindowController::panel() const
{
    return m_view.get();
}

QPoint FloatingWindowController::placement(const QRect &availableArea, const QSize &panelSize)
{
    // The panel may be larger than its nominal size so the widest card fits; it keeps the centre the
    // nominal panel would have.
    const double centreX = availableArea.left() + availableArea.width() / 2.0;
    const double centreY = availableArea.top() + WidgetLayout::panelTopMargin + WidgetLayout::panelHeight / 2;
    return {int(std::lround(centreX - panelSize.width() / 2.0)), int(std::lround(centreY - panelSize.height() / 2.0))};
}

void FloatingWindowController::showWidget()
{
    FloatingWidgetView &panel = *m_view;
    panel.setTranslucent(PanelWindow::hasCompositingManager() || !PanelWindow::isAvailable());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        panel.move(placement(screen->availableGeometry(), panel.size()));
    if (!panel.isVisible()) {
        panel.winId(); // the native window, so its properties are there before it maps
        PanelWindow::makeFloatingPanel(*panel.windowHandle());
        updateShapes();
        panel.show();
        PanelWindow::makeFloatingPanel(*panel.windowHandle());
    }
    panel.raise();
}

void FloatingWindowController::hideWidget()
{
    m_view->hide();
}

bool FloatingWindowController::isWidgetShown() const
{
    return m_view->isVisible();
}

void FloatingWindowController::updateShapes()
{
    QWindow *window = m_view->windowHandle();
    if (!window)
        return;
    // Clicks and hover count on the pill only; without a compositing manager it is all that shows.
    const QPainterPath pill = m_view->pillPath();
    PanelWindow::setInputShape(*window, pill);
    PanelWindow::setBoundingShape(*window, m_view->isTranslucent() ? QPainterPath() : pill);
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
    if (!m_monitoring)
        return;
    m_monitoring = false;
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool FloatingWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Left-button drags in any of the program's windows; the events go on unchanged.
    if (event->type() == QEvent::MouseMove && watched->isWidgetType()) {
        if (static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton)
            m_viewModel.setDragging(true);
    } else if (event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            m_viewModel.setDragging(false);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace orvanta
