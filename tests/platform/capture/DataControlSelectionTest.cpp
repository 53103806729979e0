// The Wayland seat's selections through data-control in the headless KDE session: a native GTK
// window's selection is read with nothing focused of this program's own, a selection an X11 window
// makes through KWin's XWayland is read the same way, and an owner that never sends costs the wait.

#include "platform/capture/DataControlSelection.h"

#include "DesktopSession.h"
#include "GtkTestWindow.h"
#include "KWinFakeInput.h"
#include "ManualTime.h"
#include "TestSupport.h"
#include "WatchedProcess.h"
#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <memory>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

constexpr auto kStartWait = 20s;
constexpr auto kWait = 500ms;

// The owner program, once it has said this line.
bool said(WatchedProcess &owner, const QString &line)
{
    return owner.waitForStdout(line, kStartWait);
}

class DataControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
        m_env = m_session.environment();
        // The seat has a keyboard (and GTK may set the primary selection) once a key has come from it.
        KWinFakeInput input(m_session.waylandSocket().toStdString());
        ASSERT_TRUE(input.isReady());
        ASSERT_TRUE(input.pressCombination("shift"));
        m_selection = std::make_unique<DataControlSelection>(m_session.waylandSocket());
        ASSERT_TRUE(spinUntil([&] { return m_selection->isAvailable(); }, kStartWait))
            << "no data-control device for the seat";
    }

    std::optional<QByteArray> read(const QByteArray &target, Scheduler &scheduler = Scheduler::system())
    {
        return settled(m_selection->convert(SelectionKind::primary, target, kWait, scheduler), 5s);
    }

    DesktopSession m_session = DesktopSession::kde();
    QProcessEnvironment m_env;
    std::unique_ptr<DataControlSelection> m_selection;
};

} // namespace

TEST_F(DataControlTest, ReadsTheSelectionOfAFocusedWaylandWindow)
{
    const QString text = QStringLiteral("Grüße from a Wayland window,  with blanks ");
    GtkTestWindow window(m_env, text);
    ASSERT_TRUE(window.waitUntilReady(kStartWait)) << window.errors().toStdString();
    ASSERT_TRUE(spinUntil([&] { return m_selection->hasOwner(SelectionKind::primary); }, kStartWait));

    // An offer comes before its types: wait for the text to be the window's.
    ASSERT_TRUE(spinUntil([&] { return read("UTF8_STRING") == text.toUtf8(); }, kStartWait))
        << read("UTF8_STRING").value_or("(none)").toStdString();
    const auto targets = read("TARGETS");
    ASSERT_TRUE(targets.has_value());
    EXPECT_TRUE(targets->split('\n').contains("text/plain;charset=utf-8")) << targets->toStdString();
    // A type the owner does not offer is refused without asking it.
    EXPECT_FALSE(read("image/png").has_value());
}

TEST_F(DataControlTest, ReadsWhatAFocusedX11WindowSelectedThroughXWayland)
{
    // KWin carries an X11 selection into Wayland while an X11 window has the focus.
    GtkTestWindow window(m_env, { .text = QStringLiteral("from X11"), .backend = QStringLiteral("x11") });
    ASSERT_TRUE(window.waitUntilReady(kStartWait)) << window.errors().toStdString();
    ASSERT_TRUE(spinUntil([&] { return read("UTF8_STRING") == QByteArray("from X11"); }, kStartWait))
        << read("UTF8_STRING").value_or("(none)").toStdString();
}

TEST_F(DataControlTest, AnOwnerThatNeverSendsCostsTheWaitAndNothingElse)
{
    WatchedProcess owner(m_env, QStringLiteral(DATA_CONTROL_OWNER), { QStringLiteral("hung") });
    ASSERT_TRUE(said(owner, QStringLiteral("ready"))) << owner.stderrText().toStdString();
    ASSERT_TRUE(spinUntil([&] {
        const auto targets = read("TARGETS");
        return targets && targets->contains("text/plain;charset=utf-8") && !targets->contains("UTF8_STRING");
    }, kStartWait));

    ManualTime time;
    const Task<std::optional<QByteArray>> reading
        = m_selection->convert(SelectionKind::primary, "UTF8_STRING", kWait, time);
    ASSERT_TRUE(said(owner, QStringLiteral("request text/plain;charset=utf-8")));
    drainEvents();
    time.advance(kWait - 1ms);
    EXPECT_FALSE(reading.isDone());
    time.advance(1ms);
    ASSERT_TRUE(reading.isDone());
    EXPECT_FALSE(reading.result().has_value());

    // The next owner is read at once.
    WatchedProcess next(m_env, QStringLiteral(DATA_CONTROL_OWNER), { QStringLiteral("primary"), QStringLiteral("next") });
    ASSERT_TRUE(said(next, QStringLiteral("ready"))) << next.stderrText().toStdString();
    EXPECT_TRUE(spinUntil([&] { return read("UTF8_STRING") == QByteArray("next"); }, kStartWait));
}
