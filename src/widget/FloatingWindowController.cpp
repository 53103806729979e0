#include "widget/FloatingWindowController.h"

#include "account/AuthManager.h"
#include "platform/clock/Clock.h"
#include "platform/window/PanelWindow.h"
#include "widget/FloatingWidgetAccessible.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/WidgetLayout.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace orvanta {

namespace {

FloatingWidgetView *createView(FloatingWidgetViewModel &viewModel, Clock &clock, Scheduler &scheduler, QWidget *window)
{
    // The pill's controls are painted: screen readers find them through the panel's own interface,
    // which must be in place before anything asks the view for one.
    FloatingWidgetAccessible::installFactory();
    return new FloatingWidgetView(viewModel, clock, scheduler, window);
}

} // namespace

FloatingWindowController::FloatingWindowController(FloatingWidgetViewModel &viewModel, Clock &clock,
                                                   Scheduler &scheduler, QObject *parent)
    : QObject(parent), m_viewModel(viewModel), m_window(std::make_unique<QWidget>()),
      m_view(createView(viewModel, clock, scheduler, m_window.get())),
      m_resizeTimer(scheduler.createTimer()), m_settleTimer(scheduler.createTimer())
{
    QWidget &window = *m_window;
    window.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setAttribute(Qt::WA_NoSystemBackground);
    window.setAttribute(Qt::WA_X11DoNotAcceptFocus);
    window.setFocusPolicy(Qt::NoFocus);
    window.setWindowTitle(QStringLiteral("Orvanta"));
    // The view inside the window is what a screen reader meets: it carries the window's name.
    m_view->setAccessibleName(window.windowTitle());
    followPill();
    connect(m_view, &FloatingWidgetView::pillShapeChanged, this, &FloatingWindowController::followPill);
    m_view->installEventFilter(this);
    connect(m_view, &FloatingWidgetView::dragMoved, this, [this](QPoint delta) {
        m_origin += delta;
        m_window->move(m_window->pos() + delta);
    });

    QCoreApplication::instance()->installEventFilter(this);
    m_monitoring = true;
}

FloatingWindowController::~FloatingWindowController()
{
    removeLocalMonitor();
    // The window and the view go first, while everything they report to is still there.
    disconnect(m_view, nullptr, this, nullptr);
    if (QWindow *handle = m_window->windowHandle())
        disconnect(handle, nullptr, this, nullptr);
    m_window.reset();
}

FloatingWindowController &FloatingWindowController::shared()
{
    static auto *instance
        = new FloatingWindowController(FloatingWidgetViewModel::shared(), Clock::system(), Scheduler::system());
    return *instance;
}

QWidget *FloatingWindowController::panel() const
{
    return m_window.get();
}

QPoint FloatingWindowController::placement(const QRect &availableArea, const QSize &panelSize)
{
    // The panel may be larger than its nominal size so the widest card fits; it keeps the centre the
    // nominal panel would have.
    const double centreX = availableArea.left() + availableArea.width() / 2.0;
    const double centreY = availableArea.top() + WidgetLayout::panelTopMargin + WidgetLayout::panelHeight / 2;
    return {int(std::lround(centreX - panelSize.width() / 2.0)), int(std::lround(centreY - panelSize.height() / 2.0))};
}

QRect FloatingWindowController::boundsFor(const QSizeF &pillSize, double shadowRadius, const QSize &panelSize)
{
    // Whole half-extents about the panel's centre: a change of size is then even, and a window
    // whose contents keep their centre shows every pixel where it was.
    const double reach = shadowRadius + WidgetLayout::shadowOffsetY + kEdgeSlack;
    const double halfWidth = std::ceil(pillSize.width() / 2 + reach);
    const double halfHeight = std::ceil(pillSize.height() / 2 + reach);
    const double centreX = panelSize.width() / 2.0;
    const double centreY = panelSize.height() / 2.0;
    const QRect bounds(QPoint(int(std::floor(centreX - halfWidth)), int(std::floor(centreY - halfHeight))),
                       QPoint(int(std::ceil(centreX + halfWidth)) - 1, int(std::ceil(centreY + halfHeight)) - 1));
    return bounds.intersected(QRect(QPoint(), panelSize));
}

void FloatingWindowController::showWidget()
{
    QWidget &window = *m_window;
    m_view->setTranslucent(PanelWindow::hasCompositingManager() || !PanelWindow::isAvailable());
    if (QScreen *screen = QGuiApplication::primaryScreen())
        m_origin = placement(screen->availableGeometry(), m_view->size());
    window.move(m_origin + m_bounds.topLeft());
    if (!window.isVisible()) {
        window.winId(); // the native window, so its properties are there before it maps
        if (!m_watchingWindow) {
            m_watchingWindow = true;
            QWindow *handle = window.windowHandle();
            connect(handle, &QWindow::widthChanged, this, &FloatingWindowController::windowResized);
            connect(handle, &QWindow::heightChanged, this, &FloatingWindowController::windowResized);
        }
        PanelWindow::keepContentsCentred(*window.windowHandle());
        PanelWindow::makeFloatingPanel(*window.windowHandle());
        updateShapes();
        window.show();
        PanelWindow::makeFloatingPanel(*window.windowHandle());
    }
    window.raise();
}

void FloatingWindowController::hideWidget()
{
    m_window->hide();
    resumePainting();
}

bool FloatingWindowController::isWidgetShown() const
{
    return m_window->isVisible();
}

void FloatingWindowController::followPill()
{
    // While a resize is on its way the next one waits for it: the window follows at the pace the
    // window system answers.
    if (m_awaitingResize)
        return;
    FloatingWidgetView &view = *m_view;
    // Room for where the pill is drawn and where it is heading, so a growing pill is never cut by
    // a window that has not caught up with it.
    const QSizeF drawn = view.pillRect().size();
    const QSizeF target = view.targetPillSize();
    const double shadow = std::max(view.shadowRadius(), view.sequencer().pillExpanded()
                                                            ? WidgetLayout::expandedShadowRadius
                                                            : WidgetLayout::collapsedShadowRadius);
    const QRect bounds = boundsFor(drawn.expandedTo(target), shadow, view.size());
    if (bounds == m_bounds) {
        updateShapes();
        return;
    }
    const bool resized = bounds.size() != m_bounds.size();
    const QRect previous = m_bounds;
    m_bounds = bounds;
    QWidget &window = *m_window;
    if (resized && window.isVisible() && PanelWindow::isAvailable()) {
        // The window system keeps the old contents centred until the new size is painted; a frame
        // painted before it has the new size would land off by the change.
        m_awaitingResize = true;
        window.setUpdatesEnabled(false);
        m_resizeTimer->start(kResizeWait, false, [this] { resumePainting(); });
        // The input shape counts from the window's corner, old or new: the pill keeps the pointer
        // in both (losing it for a moment would close the card).
        if (QWindow *handle = window.windowHandle()) {
            const QPainterPath pill = m_view->pillPath();
            PanelWindow::setInputShape(*handle, pill.translated(-previous.topLeft()).united(
                                                    pill.translated(-bounds.topLeft())));
        }
    }
    // Position and size in one request.
    window.setGeometry(QRect(m_origin + bounds.topLeft(), bounds.size()));
    m_view->move(-bounds.topLeft());
    if (!m_awaitingResize)
        updateShapes();
}

void FloatingWindowController::windowResized()
{
    if (m_awaitingResize && m_window->windowHandle()->size() == m_bounds.size())
        resumePainting();
}

void FloatingWindowController::resumePainting()
{
    m_resizeTimer->stop();
    if (!m_awaitingResize)
        return;
    m_awaitingResize = false;
    // The window manager's crossing events for the resize may still be on their way.
    m_settleTimer->start(kResizeWait, false, [] {});
    m_window->setUpdatesEnabled(true);
    updateShapes();
    // The pill may have moved on while the window waited.
    followPill();
}

void FloatingWindowController::reportPointer(QPointF global)
{
    if (!m_window->isVisible())
        return;
    QMouseEvent move(QEvent::MouseMove, m_view->mapFromGlobal(global), global, Qt::NoButton,
                     QGuiApplication::mouseButtons(), QGuiApplication::keyboardModifiers());
    QCoreApplication::sendEvent(m_view, &move);
}

void FloatingWindowController::updateShapes()
{
    QWindow *window = m_window->windowHandle();
    if (!window)
        return;
    // Clicks and hover count on the pill only; without a compositing manager it is all that shows.
    const QPainterPath pill = m_view->pillPath().translated(-m_bounds.topLeft());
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
    // A window manager that moves and resizes the window in two steps can leave the pointer outside
    // it for a moment. The view follows the pointer by its moves: once the pointer is back it is
    // told where the pointer is, or the card would close under a pointer that never moved.
    if (watched == m_view && event->type() == QEvent::Leave && (m_awaitingResize || m_settleTimer->isActive())
        && m_viewModel.isHovered()) {
        m_leftDuringResize = true;
    } else if (watched == m_view && event->type() == QEvent::Enter && m_leftDuringResize) {
        m_leftDuringResize = false;
        const QPointF global = static_cast<QEnterEvent *>(event)->globalPosition();
        QMetaObject::invokeMethod(this, [this, global] { reportPointer(global); }, Qt::QueuedConnection);
    }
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
