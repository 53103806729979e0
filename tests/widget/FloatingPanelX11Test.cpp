// The panel on a real X server with a window manager: present on every desktop without taskbar or
// pager entries, never taking the focus from the application being read, letting clicks outside
// the pill through to the window beneath, and with a window that follows the pill while the pill
// stays put on screen. openbox is started here when no window manager runs.

#include "ChildProcess.h"
#include "NoKeyboard.h"
#include "NoSelection.h"
#include "ServerGeometry.h"
#include "SpeechManagerHarness.h"

#include "narration/TextCaptureManager.h"
#include "platform/window/PanelWindow.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/FloatingWindowController.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <set>
#include <vector>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

// A window manager that has finished starting: its check window exists (a stopped one leaves the
// root property behind) and it announces what it supports.
bool windowManagerRuns()
{
    const QString check
        = runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    const QString id = check.section(QLatin1Char('#'), 1).trimmed();
    if (id.isEmpty())
        return false;
    if (!runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
             .contains(QLatin1String("window id")))
        return false;
    return runTool(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTED")})
        .contains(QLatin1String("_NET_WM_DESKTOP"));
}

// The first mapped window of that class, or empty.
QString findVisible(const QString &windowClass)
{
    return runTool(QStringLiteral("xdotool"),
               {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"), windowClass})
        .section(QLatin1Char('\n'), 0, 0);
}

// Moves the pointer there without clicking.
void pointTo(QPoint global)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    drainEvents();
}

// Moves the pointer and clicks there with the X test extension, as a user's hand would.
void clickAt(QPoint global)
{
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    drainEvents();
    runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}


// Keeps where the presses that reach it were, in order.
class Beneath : public QWidget
{
public:
    std::vector<QPoint> presses;

protected:
    void mousePressEvent(QMouseEvent *event) override { presses.push_back(event->globalPosition().toPoint()); }
};

class FloatingPanelX11 : public SpeechManagerTest
{
public:
    static void SetUpTestSuite()
    {
        if (windowManagerRuns())
            return;
        s_windowManager = new test::ChildProcess(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        ASSERT_TRUE(s_windowManager->started());
        ASSERT_TRUE(spinUntil(windowManagerRuns)) << "openbox did not come up";
        // Windows mapped while it still sets itself up can stay unmapped: wait until it has
        // managed a first window of its own choosing.
        {
            test::ChildProcess probe(QStringLiteral("xmessage"), {QStringLiteral("probe")});
            ASSERT_TRUE(probe.started());
            EXPECT_TRUE(spinUntil([] { return !findVisible(QStringLiteral("xmessage")).isEmpty(); }));
        } // killed here
        spinUntil([] { return findVisible(QStringLiteral("xmessage")).isEmpty(); });
    }
    static void TearDownTestSuite()
    {
        if (!s_windowManager)
            return;
        delete s_windowManager; // killed and waited for
        s_windowManager = nullptr;
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(PanelWindow::isAvailable()) << "needs the X11 platform";
        // Away from where the panel shows: a pointer left on the pill by a test before would open it.
        pointTo(QGuiApplication::primaryScreen()->geometry().bottomLeft() + QPoint(5, -5));
        m_viewModel = std::make_unique<FloatingWidgetViewModel>(speech(), m_capture, m_time);
        m_controller = std::make_unique<FloatingWindowController>(*m_viewModel, m_time, m_time);
    }
    void TearDown() override
    {
        m_controller.reset();
        m_viewModel.reset();
        m_other.reset();
    }

    QWidget &panel() { return *m_controller->panel(); }
    std::uint32_t panelId() { return std::uint32_t(panel().winId()); }
    void showPanel()
    {
        m_controller->showWidget();
        ASSERT_TRUE(spinUntil([&] { return panel().windowHandle() && panel().windowHandle()->isExposed(); }));
    }
    // Lets the window system and the widget's animations catch up.
    void settle()
    {
        for (int i = 0; i < 60; ++i) {
            m_time.advance(20ms);
            drainEvents();
        }
    }
    // Where a point of the view (panel coordinates) is on screen.
    QPoint globalOf(QPointF local) { return m_controller->view().mapToGlobal(local.toPoint()); }
    // Waits until the X server has the window where the controller asked for it, and returns it.
    QRect settledGeometry()
    {
        const QRect wanted(m_controller->panelOrigin() + m_controller->windowBounds().topLeft(),
                           m_controller->windowBounds().size());
        QRect got;
        spinUntil([&] {
            drainEvents();
            got = serverGeometry(panelId());
            return got == wanted;
        });
        EXPECT_EQ(got, wanted) << "the window is not where it was asked to be";
        return got;
    }

    test::NoKeyboard m_keyboard;
    NoSelection m_selection;
    TextCaptureManager m_capture{m_keyboard, m_time, m_time, m_selection};
    std::unique_ptr<FloatingWidgetViewModel> m_viewModel;
    std::unique_ptr<FloatingWindowController> m_controller;
    std::unique_ptr<test::ChildProcess> m_other;
    static inline test::ChildProcess *s_windowManager = nullptr;
};

} // namespace

TEST_F(FloatingPanelX11, IsOnEveryDesktopWithoutTaskbarOrPagerEntry)
{
    showPanel();
    EXPECT_TRUE(spinUntil([&] { return PanelWindow::desktopOf(panelId()) == PanelWindow::kAllDesktops; }))
        << "desktop " << PanelWindow::desktopOf(panelId()).value_or(0);
    // Sticky is asked for too, but window managers that place a window on every desktop by its
    // desktop number alone (openbox) drop that state.
    for (const char *state : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER", "_NET_WM_STATE_ABOVE"})
        EXPECT_TRUE(spinUntil([&] { return PanelWindow::hasState(panelId(), state); })) << state;

    // At the top centre of the primary screen, the nominal panel's centre kept.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = panel().geometry();
    EXPECT_NEAR(frame.center().x(), area.center().x(), 1);
    EXPECT_NEAR(frame.center().y(), area.top() + 40 + 70, 1);
}

TEST_F(FloatingPanelX11, ClickingPlayLeavesTheFocusWithTheOtherApplication)
{
    m_other = std::make_unique<test::ChildProcess>(
        QStringLiteral("xmessage"), QStringList{QStringLiteral("-geometry"), QStringLiteral("300x120+100+500"),
                                                QStringLiteral("the application being read")});
    ASSERT_TRUE(m_other->started());
    QString other;
    ASSERT_TRUE(spinUntil([&] {
        other = findVisible(QStringLiteral("xmessage"));
        return !other.isEmpty();
    }));
    runTool(QStringLiteral("xdotool"), {QStringLiteral("windowactivate"), QStringLiteral("--sync"), other});
    const QString focusBefore = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")});
    ASSERT_FALSE(focusBefore.isEmpty());

    showPanel();
    settle();
    auto &view = m_controller->view();
    // The pointer on the pill opens it; then the play button is there to click.
    clickAt(globalOf(view.pillRect().center()));
    ASSERT_TRUE(spinUntil([&] { return m_viewModel->isHovered(); })) << "hovering the pill did not count";
    settle();
    ASSERT_TRUE(view.sequencer().contentVisible());
    clickAt(globalOf(view.controlRect(FloatingWidgetView::Control::playPause).center()));
    ASSERT_TRUE(spinUntil([&] { return speech().currentError() == SpeechError::accessibilityPermissionMissing(); }))
        << "the click did not reach the play button";
    settle();

    EXPECT_EQ(runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}), focusBefore);
    EXPECT_FALSE(panel().isActiveWindow());
    EXPECT_NE(QString::number(panelId()), focusBefore);
}

TEST_F(FloatingPanelX11, ClicksOutsideThePillReachTheWindowBeneath)
{
    Beneath beneath;
    beneath.setWindowFlags(Qt::FramelessWindowHint);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    beneath.setGeometry(area.left(), area.top(), area.width(), 400);
    beneath.show();
    ASSERT_TRUE(spinUntil([&] { return beneath.windowHandle()->isExposed(); }));
    showPanel();
    settle();
    auto &view = m_controller->view();
    const QRectF pill = view.pillRect();

    // Just beside the pill (inside the window, which also holds the shadow), in the window's corner,
    // and in the panel's far corner (outside the window): all go through.
    const QPointF windowCorner = QPointF(m_controller->windowBounds().topLeft()) + QPointF(1, 1);
    const QPointF outside[] = {{pill.right() + 3, pill.center().y()}, windowCorner, {3, 3}};
    int expected = 0;
    for (const QPointF local : outside) {
        SCOPED_TRACE(testing::Message() << "at " << local.x() << "," << local.y());
        clickAt(globalOf(local));
        ++expected;
        EXPECT_TRUE(spinUntil([&] { return int(beneath.presses.size()) == expected; }));
        EXPECT_FALSE(m_viewModel->isHovered()) << "the transparent panel area counted as the pill";
    }
    // On the pill the panel takes the click, and the hover counts. The pointer comes to rest there
    // first: the pill opens under it and its window grows, and a click while the window manager is
    // still growing it is not the one this is about.
    pointTo(globalOf(pill.center()));
    ASSERT_TRUE(spinUntil([&] { return m_viewModel->isHovered(); }));
    settledGeometry();
    clickAt(globalOf(view.pillRect().center()));
    settle();
    // The presses come in order: once a click outside has reached the window beneath, so has
    // anything the click on the pill sent it.
    const QPoint after = beneath.mapToGlobal(QPoint(10, beneath.height() - 10));
    clickAt(after);
    ASSERT_TRUE(spinUntil([&] { return !beneath.presses.empty() && beneath.presses.back() == after; }));
    EXPECT_EQ(int(beneath.presses.size()), expected + 1) << "the click on the pill reached the window beneath";
}

TEST_F(FloatingPanelX11, TheCardStaysOpenBehindItsOwnMenuAndAGrowingPillOpensUnderARestingPointer)
{
    // The pointer away from where the panel maps.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
    showPanel();
    settle();
    auto &view = m_controller->view();
    // Just below the thin idle pill, where the playing pill will reach: the pointer rests there.
    const QPointF below = view.pillRect().center() + QPointF(0, 12);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(globalOf(below).x()),
                                    QString::number(globalOf(below).y())});
    drainEvents();
    settle();
    EXPECT_FALSE(m_viewModel->isHovered());
    speech().beginStream();
    settle();
    ASSERT_TRUE(view.pillPath().contains(below));
    EXPECT_TRUE(spinUntil([&] { return m_viewModel->isHovered(); })) << "the pill grew under the pointer unopened";
    settle();
    ASSERT_TRUE(view.sequencer().contentVisible());

    // The pill's own menu grabs the pointer; the card stays open behind it, and after it.
    runTool(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(spinUntil([&] { return view.isMenuShown(); })) << "no context menu";
    settle();
    settle();
    EXPECT_TRUE(m_viewModel->isExpanded()) << "the card collapsed behind its menu";
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")});
    ASSERT_TRUE(spinUntil([&] { return !view.isMenuShown(); }));
    settle();
    settle();
    EXPECT_TRUE(m_viewModel->isExpanded()) << "the pointer is still on the card";
    speech().stop();
}

TEST_F(FloatingPanelX11, TheWindowFollowsThePillThroughOpenAndCloseAndThePillStaysPut)
{
    showPanel();
    settle();
    auto &view = m_controller->view();
    const QPointF pillCentre = QPointF(m_controller->panelOrigin()) + view.pillRect().center();
    std::set<std::pair<int, int>> sizes;
    // At each step: the window the X server has holds the pill drawn now and its shadow, and the
    // pill's centre on screen is where it was at the start.
    auto check = [&](const char *phase, int step) {
        SCOPED_TRACE(testing::Message() << phase << " step " << step);
        const QRect window = settledGeometry();
        const QRectF pill = view.pillRect();
        const QRectF onScreen = pill.translated(QPointF(window.topLeft() - m_controller->windowBounds().topLeft()));
        const double shadow = view.shadowRadius() + 4;
        EXPECT_TRUE(QRectF(window).contains(onScreen.adjusted(-shadow, -shadow, shadow, shadow)))
            << "the window does not hold the pill and its shadow";
        EXPECT_NEAR(onScreen.center().x(), pillCentre.x(), 0.01);
        EXPECT_NEAR(onScreen.center().y(), pillCentre.y(), 0.01);
        sizes.insert({window.width(), window.height()});
    };
    const QRect collapsed = settledGeometry();
    check("collapsed", 0);
    // Only as big as the pill and its shadow, not the whole panel.
    EXPECT_LT(collapsed.width(), 100);
    EXPECT_LT(collapsed.height(), 40);

    // Off the centre, where a test before may have left Qt's last known pointer position (Qt drops
    // a move that does not change it).
    pointTo(globalOf(view.pillRect().center() + QPointF(3, 1)));
    ASSERT_TRUE(spinUntil([&] { return m_viewModel->isHovered(); })) << "hovering the pill did not count";
    for (int step = 1; step <= 40; ++step) {
        m_time.advance(20ms);
        drainEvents();
        check("opening", step);
    }
    ASSERT_TRUE(view.sequencer().contentVisible());
    const QRect open = settledGeometry();
    EXPECT_GT(open.width(), collapsed.width());
    EXPECT_LT(open.width(), view.width()) << "the open card's window is the whole panel";

    pointTo(QPoint(pillCentre.toPoint().x(), pillCentre.toPoint().y() + 300));
    ASSERT_TRUE(spinUntil([&] { return !m_viewModel->isHovered(); }));
    const std::size_t before = sizes.size();
    for (int step = 1; step <= 60; ++step) {
        m_time.advance(20ms);
        drainEvents();
        check("closing", step);
    }
    EXPECT_FALSE(view.sequencer().pillExpanded());
    EXPECT_GT(sizes.size(), before + 1) << "the window did not follow the card as it shrank";
    EXPECT_EQ(settledGeometry(), collapsed);
}
