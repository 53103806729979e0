#include "RemoteDesktopInput.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QUuid>

#include <X11/Xlib.h>

namespace orvanta::test {

namespace {

const QString kService = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kManagerPath = QStringLiteral("/org/gnome/Mutter/RemoteDesktop");
const QString kManagerInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop");
const QString kSessionInterface = QStringLiteral("org.gnome.Mutter.RemoteDesktop.Session");
// Far enough to reach the top-left corner from anywhere on any screen.
constexpr double kToCorner = -100000.0;

} // namespace

RemoteDesktopInput::RemoteDesktopInput(const QString &busAddress)
    : m_bus(QStringLiteral("unused")),
      m_connectionName(QStringLiteral("remote-desktop-input-%1").arg(QUuid::createUuid().toString(QUuid::Id128)))
{
    m_bus = QDBusConnection::connectToBus(busAddress, m_connectionName);
    if (!m_bus.isConnected()) {
        m_error = QStringLiteral("cannot reach the bus %1: %2").arg(busAddress, m_bus.lastError().message());
        return;
    }
    QDBusMessage create = QDBusMessage::createMethodCall(kService, kManagerPath, kManagerInterface,
                                                         QStringLiteral("CreateSession"));
    const QDBusMessage created = m_bus.call(create, QDBus::Block, int(kCallTimeout.count()));
    if (created.type() != QDBusMessage::ReplyMessage || created.arguments().isEmpty()) {
        m_error = QStringLiteral("CreateSession failed: %1").arg(created.errorMessage());
        return;
    }
    m_session = created.arguments().first().value<QDBusObjectPath>().path();
    if (!call(QStringLiteral("Start"), {}))
        m_session.clear();
}

RemoteDesktopInput::~RemoteDesktopInput()
{
    if (!m_session.isEmpty())
        call(QStringLiteral("Stop"), {});
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool RemoteDesktopInput::call(const QString &method, const QList<QVariant> &arguments)
{
    if (m_session.isEmpty() && method != QLatin1String("Start")) {
        m_error = QStringLiteral("no remote-desktop session");
        return false;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(kService, m_session, kSessionInterface, method);
    message.setArguments(arguments);
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, int(kCallTimeout.count()));
    if (reply.type() != QDBusMessage::ReplyMessage) {
        m_error = QStringLiteral("%1 failed: %2").arg(method, reply.errorMessage());
        return false;
    }
    return true;
}

bool RemoteDesktopInput::key(std::uint32_t keysym, bool pressed)
{
    return call(QStringLiteral("NotifyKeyboardKeysym"), {QVariant::fromValue(uint(keysym)), pressed});
}

bool RemoteDesktopInput::chord(const std::vector<std::uint32_t> &keysyms)
{
    bool ok = true;
    for (const std::uint32_t sym : keysyms)
        ok = key(sym, true) && ok;
    for (auto it = keysyms.rbegin(); it != keysyms.rend(); ++it)
        ok = key(*it, false) && ok;
    return ok;
}

bool RemoteDesktopInput::moveBy(double dx, double dy)
{
    return call(QStringLiteral("NotifyPointerMotionRelative"), {dx, dy});
}

bool RemoteDesktopInput::moveTo(double x, double y)
{
    return moveBy(kToCorner, kToCorner) && moveBy(x, y);
}

bool RemoteDesktopInput::button(int button, bool pressed)
{
    return call(QStringLiteral("NotifyPointerButton"), {button, pressed});
}

bool RemoteDesktopInput::click(int button)
{
    return this->button(button, true) && this->button(button, false);
}

std::uint32_t RemoteDesktopInput::keysym(const QString &name)
{
    const KeySym sym = XStringToKeysym(name.toLatin1().constData());
    return sym == NoSymbol ? 0 : std::uint32_t(sym);
}

} // namespace orvanta::test
