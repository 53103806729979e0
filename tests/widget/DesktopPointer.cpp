#include "DesktopPointer.h"

#include "KWinFakeInput.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

namespace orvanta::test {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
const QString kBusName = QStringLiteral("desktop-pointer");
// Linux input codes and the X keysym, as the two APIs take them.
constexpr int kLeftButton = 0x110;
constexpr std::uint32_t kShiftCode = 42;
constexpr unsigned kShiftKeysym = 0xffe1;
// Far enough past any corner of the screen that a relative move lands on the top-left one.
constexpr double kToCorner = -100000;

} // namespace

DesktopPointer::DesktopPointer(DesktopSession::Desktop desktop, const DesktopSession &session)
{
    if (desktop == DesktopSession::Desktop::kde) {
        m_kwin = std::make_unique<KWinFakeInput>(session.waylandSocket().toStdString());
        if (!m_kwin->isReady())
            m_error = QStringLiteral("KWin offers no fake input on ") + session.waylandSocket();
        return;
    }
    m_bus = session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    const QDBusConnection bus = QDBusConnection::connectToBus(m_bus, kBusName);
    QDBusMessage create = QDBusMessage::createMethodCall(kService, QStringLiteral("/org/gnome/Mutter/RemoteDesktop"),
                                                         kService, QStringLiteral("CreateSession"));
    const QDBusMessage reply = bus.call(create);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_error = QStringLiteral("RemoteDesktop.CreateSession: ") + reply.errorMessage();
        return;
    }
    m_session = reply.arguments().front().value<QDBusObjectPath>().path();
    if (!call(QStringLiteral("Start"), {}))
        m_session.clear();
}

DesktopPointer::~DesktopPointer()
{
    if (!m_session.isEmpty())
        call(QStringLiteral("Stop"), {});
    if (!m_bus.isEmpty())
        QDBusConnection::disconnectFromBus(kBusName);
}

bool DesktopPointer::call(const QString &method, const QVariantList &args)
{
    if (m_session.isEmpty())
        return false;
    QDBusMessage message = QDBusMessage::createMethodCall(kService, m_session, kSessionInterface, method);
    message.setArguments(args);
    const QDBusMessage reply = QDBusConnection(kBusName).call(message);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    m_error = method + QStringLiteral(": ") + reply.errorMessage();
    return false;
}

bool DesktopPointer::moveTo(QPoint global)
{
    if (m_kwin)
        return m_kwin->moveTo(global.x(), global.y());
    // Absolute motion needs a screen-cast stream; from the corner, relative motion is exact.
    return call(QStringLiteral("NotifyPointerMotionRelative"), {kToCorner, kToCorner})
        && call(QStringLiteral("NotifyPointerMotionRelative"), {double(global.x()), double(global.y())});
}

bool DesktopPointer::click(QPoint global)
{
    if (!moveTo(global))
        return false;
    if (m_kwin)
        return m_kwin->click(kLeftButton);
    return call(QStringLiteral("NotifyPointerButton"), {kLeftButton, true})
        && call(QStringLiteral("NotifyPointerButton"), {kLeftButton, false});
}

bool DesktopPointer::tapShift()
{
    if (m_kwin)
        return m_kwin->key(kShiftCode, true) && m_kwin->key(kShiftCode, false);
    return call(QStringLiteral("NotifyKeyboardKeysym"), {kShiftKeysym, true})
        && call(QStringLiteral("NotifyKeyboardKeysym"), {kShiftKeysym, false});
}

} // namespace orvanta::test
