// The panel in a headless Wayland desktop (GNOME's mutter or KDE's kwin, chosen when this program
// is built), through that desktop's XWayland as users run it: a click beside the pill reaches the
// Wayland-native window beneath (an X input shape would not let it through), the pill takes its
// own clicks above that window, the panel never takes the keyboard focus from it, is on every
// desktop and sits at the top centre of the screen.

#include "DesktopPointer.h"
#include "DesktopSession.h"
#include "GtkTestWindow.h"
#include "NoKeyboard.h"
#include "NoSelection.h"
#include "ServerGeometry.h"
#include "SpeechManagerHarness.h"

#include "narration/TextCaptureManager.h"
#include "platform/window/PanelWindow.h"
#include "widget/FloatingWidgetView.h"
#include "widget/FloatingWidgetViewModel.h"
#include "widget/FloatingWindowController.h"
#include "widget/WidgetLayout.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <memory>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

// Qt keeps what it sets up for each pointer device of the X server to the end of the process, and
// XWayland announces its devices to every client.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QXcbConnection::xi2SetupSlavePointerDevice\n";
}

namespace {

const DesktopSession::Desktop kDesktop = QLatin1String(ORVANTA_TEST_DESKTOP) == QLatin1String("kde")
    ? DesktopSession::Desktop::kde
    : DesktopSession::Desktop::gnome;

const DesktopSession &session()
{
    static const DesktopSession s = DesktopSession::load(kDesktop);
    return s;
}

// Before the application connects to a display: its display is the desktop's XWayland.
const bool kOnDesktop = [] {
    if (!session().isPresent())
        return false;
    for (const char *name : {"DISPLAY", "XAUTHORITY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE"})
        qputenv(name, session().value(QLatin1String(name)).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}();

// Moves the pointer of the X server (the desktop's XWayland) alone, and waits until it is there.
bool moveXWaylandPointer(QPoint to)
{
    const QString there = QStringLiteral("x:%1 y:%2 ").arg(to.x()).arg(to.y());
    runTool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
    return spinUntil(
        [&] { return runTool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation")}).startsWith(there); }, 5s);
}

class FloatingPanelDesktop : public SpeechManagerTest
{
protected:
    static constexpr std::chrono::milliseconds kNudgeInterval{200};

    void SetUp() override
    {
        ORVANTA_REQUIRE_DESKTOP_SESSION(session());
        ASSERT_TRUE(kOnDesktop);
        ASSERT_TRUE(PanelWindow::isAvailable()) << "not on the desktop's XWayland";
        m_pointer = std::make_unique<DesktopPointer>(kDesktop, session());
        ASSERT_TRUE(m_pointer->isReady()) << m_pointer->error().toStdString();

        // The window beneath: native on Wayland, over the whole screen, with the focus.
        QProcessEnvironment env = session().environment();
        env.remove(QStringLiteral("DISPLAY"));
        m_beneath = std::make_unique<GtkTestWindow>(
            env, GtkTestWindow::Options{.title = QStringLiteral("beneath the panel"), .maximised = true, .undecorated = true});
        // The seat has a keyboard (and the window the focus) once a key has been pressed.
        m_pointer->tapShift();
        ASSERT_TRUE(m_beneath->waitUntilReady(10s))
            << "the Wayland window did not come up with the focus: " << m_beneath->errors().toStdString();

        // Away from where the panel shows: a pointer left on the pill by a test before would open it.
        ASSERT_TRUE(m_pointer->moveTo(away()));
        // XWayland keeps its own pointer where it last had the pointer over one of its windows, which
        // may be the pill of a test before; a panel mapped there would count as hovered under a pointer
        // that is elsewhere. Its pointer is put away too, through the X test extension.
        ASSERT_TRUE(moveXWaylandPointer(away())) << "XWayland's pointer did not move";

        m_viewModel = std::make_unique<FloatingWidgetViewModel>(speech(), m_capture, m_time);
        m_controller = std::make_unique<FloatingWindowController>(*m_viewModel, m_time, m_time);
        m_controller->showWidget();
        ASSERT_TRUE(spinUntil([&] { return panel().windowHandle()->isExposed(); }));
        settle();
    }
    void TearDown() override
    {
        m_controller.reset();
        m_viewModel.reset();
        m_beneath.reset();
    }

    static QPoint away() { return QGuiApplication::primaryScreen()->geometry().bottomLeft() + QPoint(5, -5); }
    QWidget &panel() { return *m_controller->panel(); }
    std::uint32_t panelId() { return std::uint32_t(panel().winId()); }
    QPoint globalOf(QPointF local) { return m_controller->view().mapToGlobal(local.toPoint()); }
    void settle()
    {
        for (int i = 0; i < 60; ++i) {
            m_time.advance(20ms);
            drainEvents();
        }
    }
    int count(const QString &line) { return int(m_beneath->count(line)); }
    // Moves the pointer onto the pill until the pill has it. A compositor picks the window under the
    // pointer as the pointer moves, and one under load may show the panel only after the pointer
    // came to rest: the pointer moves on by a pixel and back, as a resting hand does.
    bool pointAt(QPoint global)
    {
        QElapsedTimer sinceMove;
        int moves = 0;
        return spinUntil(
            [&] {
                if (moves == 0 || sinceMove.hasExpired(kNudgeInterval.count())) {
                    m_pointer->moveTo(global + QPoint(moves++ % 2, 0));
                    sinceMove.start();
                }
                return m_viewModel->isHovered();
            },
            5s);
    }
    // Until the compositor has the window where the controller asked for it.
    bool windowSettled()
    {
        return spinUntil([&] {
            drainEvents();
            return serverGeometry(panelId())
                == QRect(m_controller->panelOrigin() + m_controller->windowBounds().topLeft(),
                         m_controller->windowBounds().size());
        });
    }

    test::NoKeyboard m_keyboard;
    NoSelection m_selection;
    TextCaptureManager m_capture{m_keyboard, m_time, m_time, m_selection};
    std::unique_ptr<FloatingWidgetViewModel> m_viewModel;
    std::unique_ptr<FloatingWindowController> m_controller;
    std::unique_ptr<DesktopPointer> m_pointer;
    std::unique_ptr<GtkTestWindow> m_beneath;
};

} // namespace

TEST_F(FloatingPanelDesktop, AClickBesideThePillReachesTheWaylandWindowBeneath)
{
    auto &view = m_controller->view();
    const QRectF pill = view.pillRect();
    // Beside the pill, clear of its shadow but well inside the panel's nominal area.
    const double beside = WidgetLayout::shadowReach + 10;
    for (const QPointF local : {QPointF(pill.right() + beside, pill.center().y()),
                                QPointF(pill.left() - beside, pill.center().y()),
                                QPointF(pill.center().x(), pill.bottom() + beside)}) {
        SCOPED_TRACE(testing::Message() << "at " << local.x() << "," << local.y());
        const int before = count(QStringLiteral("press"));
        ASSERT_TRUE(m_pointer->click(globalOf(local)));
        EXPECT_TRUE(spinUntil([&] { return count(QStringLiteral("press")) > before; }, 5s))
            << "the click stayed with the panel";
        EXPECT_FALSE(m_viewModel->isHovered()) << "the area beside the pill counted as the pill";
    }
}

TEST_F(FloatingPanelDesktop, ThePillIsAboveTheWaylandWindowAndNeverTakesTheFocus)
{
    auto &view = m_controller->view();
    const int before = count(QStringLiteral("press"));
    // The pointer comes to rest on the pill first: the pill opens under it and its window grows, and a
    // click while the compositor is still growing it is not the one this is about.
    EXPECT_TRUE(pointAt(globalOf(view.pillRect().center())))
        << "the pill did not get the pointer; the window beneath said: " << m_beneath->lines().join(u',').toStdString();
    ASSERT_TRUE(windowSettled()) << "the panel's window did not grow around the open pill";
    ASSERT_TRUE(m_pointer->click(globalOf(view.pillRect().center())));
    settle();
    // The window beneath reports in order: once it has the key tapped after the click, it has
    // reported whatever the click did to it.
    ASSERT_TRUE(m_pointer->tapX());
    ASSERT_TRUE(m_beneath->waitForLine(QStringLiteral("key x"), 5s)) << "the Wayland window lost the keyboard";
    EXPECT_EQ(count(QStringLiteral("press")), before)
        << "the click went to the window beneath, which said: " << m_beneath->lines().join(u',').toStdString();
    EXPECT_EQ(count(QStringLiteral("focus-out")), 0)
        << "the panel took the focus from the Wayland window, which said: " << m_beneath->lines().join(u',').toStdString();
    EXPECT_FALSE(panel().isActiveWindow());
    EXPECT_TRUE(spinUntil([&] { return PanelWindow::hasState(panelId(), "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(FloatingPanelDesktop, IsOnEveryDesktopAtTheTopCentre)
{
    EXPECT_TRUE(spinUntil([&] { return PanelWindow::desktopOf(panelId()) == PanelWindow::kAllDesktops; }))
        << "desktop " << PanelWindow::desktopOf(panelId()).value_or(0);
    // The pill's centre where the nominal panel's centre is: the middle of the available area's
    // width, 40 + 70 below its top.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(windowSettled()) << "the panel's window is not where it was asked to be";
    const QRect window = serverGeometry(panelId());
    const QPointF pill = QPointF(window.topLeft() - m_controller->windowBounds().topLeft())
        + m_controller->view().pillRect().center();
    EXPECT_NEAR(pill.x(), area.left() + area.width() / 2.0, 1);
    EXPECT_NEAR(pill.y(), area.top() + WidgetLayout::panelTopMargin + WidgetLayout::panelHeight / 2, 1);
}
