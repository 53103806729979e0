// The onboarding window on the test display with its window manager (openbox, which draws its own
// minimise and maximise buttons whatever a window asks for): no frame of the window manager, the
// title and a close button of its own; the close button and a drag of the bar work with the real
// pointer.

#include "ChildProcess.h"
#include "TestSupport.h"

#include "onboarding/OnboardingWindow.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopedPointer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;

namespace {


QString run(const QString &program, const QStringList &arguments)
{
    const auto process = ChildProcess::run(program, arguments, std::chrono::seconds(5));
    if (process.exitCode != 0)
        return {};
    return QString::fromUtf8(process.output);
}

// The event loop keeps turning while xdotool runs, so each event is handled before the next comes.
bool pointer(const QStringList &arguments)
{
    ChildProcess xdotool(QStringLiteral("xdotool"), arguments);
    if (!spinUntil([&] { return !xdotool.isRunning(); }))
        return false;
    return xdotool.exitCode() == 0;
}

bool movePointer(QPoint to)
{
    return pointer({ QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y()) });
}

class OnboardingWindowOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        auto *view = new QWidget;
        view->setFixedSize(550, 520);
        m_window.reset(makeOnboardingWindow(view, QStringLiteral("Orvanta")));
        m_window->move(200, 150);
        m_window->show();
        ASSERT_TRUE(spinUntil([&] { return m_window->windowHandle() && m_window->windowHandle()->isExposed(); }));
        // On top of anything else on the display, so the pointer lands on it.
        m_window->raise();
        m_window->activateWindow();
        ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == m_window->windowHandle(); }));
        m_bar = m_window->findChild<OnboardingTitleBar *>();
        ASSERT_NE(m_bar, nullptr);
    }

    QScopedPointer<QWidget> m_window;
    OnboardingTitleBar *m_bar = nullptr;
};

} // namespace

TEST_F(OnboardingWindowOnX11, HasNoFrameOfTheWindowManagerButItsOwnTitleAndCloseButton)
{
    // The view keeps its 550 x 520 under the bar.
    EXPECT_EQ(m_window->size(), QSize(550, 520 + OnboardingTitleBar::kHeight));
    EXPECT_EQ(m_window->minimumSize(), m_window->maximumSize());
    EXPECT_EQ(m_window->windowTitle(), QStringLiteral("Orvanta"));
    EXPECT_EQ(m_bar->title(), QStringLiteral("Orvanta"));
    EXPECT_TRUE(m_bar->closeButton()->isVisible());

    // A window manager that frames a window says how thick the frame is; this one has none.
    const QString winId = QString::number(m_window->winId());
    QString extents;
    ASSERT_TRUE(spinUntil([&] {
        extents = run(QStringLiteral("xprop"), { QStringLiteral("-id"), winId, QStringLiteral("_NET_FRAME_EXTENTS") });
        return extents.contains(QLatin1Char('='));
    })) << "the window manager never handled the window";
    EXPECT_TRUE(extents.contains(QRegularExpression(QStringLiteral("= 0, 0, 0, 0\\s*$")))) << extents.toStdString();
}

TEST_F(OnboardingWindowOnX11, TheCloseButtonHidesTheWindowAndTheBarMovesIt)
{
    const QPoint start = m_window->pos();
    const QPoint grip = m_bar->mapToGlobal(QPoint(m_bar->width() / 4, m_bar->height() / 2));
    ASSERT_TRUE(movePointer(grip));
    ASSERT_TRUE(pointer({ QStringLiteral("mousedown"), QStringLiteral("1") }));
    ASSERT_TRUE(movePointer(grip + QPoint(30, 20)));
    ASSERT_TRUE(movePointer(grip + QPoint(60, 40)));
    ASSERT_TRUE(pointer({ QStringLiteral("mouseup"), QStringLiteral("1") }));
    EXPECT_TRUE(spinUntil([&] { return m_window->pos() == start + QPoint(60, 40); }))
        << "moved to " << m_window->pos().x() << "," << m_window->pos().y();

    QWidget *close = m_bar->closeButton();
    ASSERT_TRUE(movePointer(close->mapToGlobal(close->rect().center())));
    ASSERT_TRUE(pointer({ QStringLiteral("click"), QStringLiteral("1") }));
    EXPECT_TRUE(spinUntil([&] { return !m_window->isVisible(); }));
}
