// The headless GNOME session of scripts/test as the desktop tests use it: keys through mutter's
// remote desktop reach the focused Wayland window, and the capture, running through XWayland as the
// program does, reads that window's selection from PRIMARY without sending it a key.

#include "DesktopSession.h"
#include "GtkTestWindow.h"
#include "RemoteDesktopInput.h"
#include "TestSupport.h"

#include "narration/TextCaptureManager.h"

#include <gtest/gtest.h>

using namespace orvanta;
using namespace orvanta::test;
using namespace std::chrono_literals;

namespace {

const QString kSelection = QStringLiteral("Selected in a Wayland window.");
const GtkTestWindow::Options kWindow { .text = kSelection, .maximised = true };

class GnomeSession : public ::testing::Test
{
protected:
    DesktopSession m_session = DesktopSession::gnome();
};

TEST_F(GnomeSession, KeysFromTheRemoteDesktopReachTheFocusedWaylandWindow)
{
    ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
    GtkTestWindow window(m_session.environment(), kWindow);
    ASSERT_TRUE(window.waitUntilReady()) << window.errors().toStdString();

    RemoteDesktopInput input(m_session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    ASSERT_TRUE(input.isReady()) << input.error().toStdString();
    ASSERT_TRUE(input.tap(RemoteDesktopInput::keysym(QStringLiteral("x"))));
    ASSERT_TRUE(input.chord({RemoteDesktopInput::keysym(QStringLiteral("Control_L")),
                             RemoteDesktopInput::keysym(QStringLiteral("y"))}));
    EXPECT_TRUE(spinUntil([&] { return window.keys().size() >= 2; }, 5s));
    EXPECT_EQ(window.keys(), QStringList({QStringLiteral("key x"), QStringLiteral("key <Primary>y")}));
}

TEST_F(GnomeSession, TheCaptureReadsTheWaylandWindowsSelectionThroughXWaylandWithoutAKey)
{
    ORVANTA_REQUIRE_DESKTOP_SESSION(m_session);
    GtkTestWindow window(m_session.environment(), kWindow);
    ASSERT_TRUE(window.waitUntilReady()) << window.errors().toStdString();

    TextCaptureManager capture;
    EXPECT_TRUE(capture.checkAccessibilityPermission());
    // The selection reaches XWayland's PRIMARY a moment after the window took it.
    std::optional<QString> text;
    spinUntil([&] {
        text = settled(capture.captureSelectedText());
        return text == kSelection;
    }, 5s);
    EXPECT_EQ(text, kSelection);
    drainEvents();
    EXPECT_TRUE(window.keys().isEmpty()) << window.keys().join(u',').toStdString();
}

} // namespace
