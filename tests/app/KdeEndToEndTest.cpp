// The whole program in the headless KDE Plasma session, through KWin's XWayland: a GTK window native
// on Wayland holds a selection and has the focus, the trigger is pressed through KWin's fake input
// (kglobalaccel reports it; no X grab sees keys aimed at a Wayland window), the selection is read
// through data-control, and the speech is heard on the null sink.

#include "DesktopSession.h"
#include "EndToEndServices.h"
#include "GtkTestWindow.h"
#include "KWinFakeInput.h"
#include "ProgramCorner.h"
#include "SinkMonitor.h"
#include "TestSupport.h"
#include "WatchedProcess.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

#include <gtest/gtest.h>

using namespace orvanta;
using namespace std::chrono_literals;
using orvanta::test::EndToEndServices;
using orvanta::test::spinUntil;

namespace {

const QString kService = QStringLiteral("test.orvanta.kde");
const QString kOwnKey = QStringLiteral("sk-kde-0123456789");
const QString kSelection = QStringLiteral("Read this Wayland sentence aloud, please.");
// Alt+Super+D, the default trigger, as kglobalaccel stores it.
constexpr int kTriggerKey = int(Qt::AltModifier) | int(Qt::MetaModifier) | Qt::Key_D;

// The key kglobalaccel has set for one of the program's actions.
QList<int> keysOf(const QDBusConnection &bus, const QString &action)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.kde.kglobalaccel"),
        QStringLiteral("/kglobalaccel"), QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("shortcut"));
    call.setArguments({ QStringList { QStringLiteral("orvanta"), action, QString(), QString() } });
    const QDBusMessage reply = bus.call(call);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return qdbus_cast<QList<int>>(reply.arguments().constFirst());
}

} // namespace

TEST(KdeEndToEnd, TheTriggerReadsTheSelectionOfAFocusedWaylandWindowAloud)
{
    const test::DesktopSession session = test::DesktopSession::kde();
    ORVANTA_REQUIRE_DESKTOP_SESSION(session);
    const QString bus = session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    // The key goes to the session's own keyring: the secret service on its bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.toUtf8());

    EndToEndServices services(kService);
    ASSERT_TRUE(services.storeOwnKey(kOwnKey));
    const test::FakeSpeechServer &speech = services.speech;

    // The seat gets its keyboard with the first key from it.
    test::KWinFakeInput input(session.waylandSocket().toStdString());
    ASSERT_TRUE(input.isReady());
    ASSERT_TRUE(input.pressCombination("shift"));

    test::ProgramCorner corner(kService);
    QProcessEnvironment env = corner.environment();
    const QProcessEnvironment variables = session.programVariables();
    for (const QString &name : variables.keys())
        env.insert(name, variables.value(name));
    env.insert(QStringLiteral("ORVANTA_OPENAI_URL"), services.speechUrl());
    test::WatchedProcess orvanta(env, QStringLiteral(ORVANTA_PROGRAM));
    const auto programSaid = [&] { return orvanta.stderrText().toStdString(); };
    ASSERT_TRUE(orvanta.waitForStderr(QStringLiteral("orvanta: ready"))) << programSaid();

    QDBusConnection kdeBus = QDBusConnection::connectToBus(bus, QStringLiteral("kde-end-to-end"));
    ASSERT_TRUE(spinUntil([&] { return keysOf(kdeBus, QStringLiteral("trigger")) == QList<int> { kTriggerKey }; }, 20s))
        << "the trigger is not set in kglobalaccel; program said: " << programSaid();

    test::SinkMonitor monitor;
    ASSERT_TRUE(monitor.start("test"));

    test::GtkTestWindow window(session.environment(), kSelection);
    ASSERT_TRUE(window.waitUntilReady()) << window.errors().toStdString();

    const std::int64_t quiet = test::nowNs();
    EXPECT_FALSE(monitor.firstLoud(quiet, EndToEndServices::kSoundThreshold, 300ms).has_value());

    const std::int64_t pressed = test::nowNs();
    ASSERT_TRUE(input.pressCombination("alt+super+d"));
    ASSERT_TRUE(spinUntil([&] { return !speech.requests().empty(); }, 20s)) << programSaid();
    EXPECT_EQ(speech.requests().front().field("input"), kSelection);
    EXPECT_TRUE(
        monitor.firstLoud(pressed, EndToEndServices::kSoundThreshold, EndToEndServices::kHearingWindow).has_value())
        << "nothing reached the sink; program said: " << programSaid();

    QDBusConnection::disconnectFromBus(QStringLiteral("kde-end-to-end"));
}
