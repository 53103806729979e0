#include "KGlobalAccelHotkeyService.h"

#include "platform/hotkeys/QtKeyCode.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusReply>

namespace orvanta {

namespace {

constexpr char kPath[] = "/kglobalaccel";
constexpr char kInterface[] = "org.kde.KGlobalAccel";
constexpr char kComponentInterface[] = "org.kde.kglobalaccel.Component";
// setShortcut's flags: the action is present (its key is listened for), and the keys given are set
// instead of those KDE stored for it: the program's settings are the shortcuts' truth.
constexpr unsigned kSetPresent = 2;
constexpr unsigned kNoAutoloading = 4;

} // namespace

bool KGlobalAccelHotkeyService::isOffered(const QDBusConnection &bus)
{
    return bus.isConnected() && bus.interface()
        && bus.interface()->isServiceRegistered(QLatin1String(kService)).value();
}

KGlobalAccelHotkeyService::KGlobalAccelHotkeyService(const QDBusConnection &bus, QObject *parent)
    : HotkeyService(parent), m_bus(bus), m_keyboard(std::make_unique<X11HotkeyService>())
{
    m_bus.connect(QLatin1String(kService), QStringLiteral("/component/%1").arg(QLatin1String(kComponent)),
        QLatin1String(kComponentInterface), QStringLiteral("globalShortcutPressed"), this,
        SLOT(shortcutPressed(QString, QString, qlonglong)));
    // The program's end does not destroy the shared service: its keys are let go of here.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &KGlobalAccelHotkeyService::deactivateAll);
}

KGlobalAccelHotkeyService::~KGlobalAccelHotkeyService()
{
    deactivateAll();
}

bool KGlobalAccelHotkeyService::isAvailable() const
{
    return isOffered(m_bus);
}

HotkeyService::Id KGlobalAccelHotkeyService::registerHotkey(std::uint32_t carbonCode, unsigned modifiers)
{
    const QString name = QStringLiteral("shortcut-%1-%2").arg(carbonCode).arg(modifiers);
    return registerHotkey(carbonCode, modifiers, { name, name });
}

HotkeyService::Id KGlobalAccelHotkeyService::registerHotkey(
    std::uint32_t carbonCode, unsigned modifiers, const HotkeyAction &action)
{
    const Id id = m_nextId++;
    Registration registration { carbonCode, modifiers, action, false };
    registration.registered = assign(action, hotkeys::qtKeyCode(carbonCode, modifiers), !m_suspended);
    m_registrations[id] = registration;
    m_current[action.name] = id;
    return id;
}

void KGlobalAccelHotkeyService::unregisterHotkey(Id id)
{
    const auto it = m_registrations.find(id);
    if (it == m_registrations.end())
        return;
    const HotkeyAction action = it->second.action;
    m_registrations.erase(it);
    // A replaced registration leaves the action to its successor.
    const auto current = m_current.find(action.name);
    if (current == m_current.end() || current->second != id)
        return;
    m_current.erase(current);
    call(QStringLiteral("unregister"), { QLatin1String(kComponent), action.name });
}

bool KGlobalAccelHotkeyService::isRegistered(Id id) const
{
    const auto it = m_registrations.find(id);
    return it != m_registrations.end() && it->second.registered;
}

void KGlobalAccelHotkeyService::suspend()
{
    if (m_suspended)
        return;
    m_suspended = true;
    deactivateAll();
}

void KGlobalAccelHotkeyService::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    for (const auto &[name, id] : m_current) {
        Registration &registration = m_registrations[id];
        const bool registered = assign(
            registration.action, hotkeys::qtKeyCode(registration.carbonCode, registration.modifiers), true);
        if (registered != registration.registered) {
            registration.registered = registered;
            Q_EMIT registeredChanged(id);
        }
    }
}

std::optional<std::uint32_t> KGlobalAccelHotkeyService::carbonCodeForKeyCode(std::uint32_t keyCode) const
{
    return m_keyboard->carbonCodeForKeyCode(keyCode);
}

void KGlobalAccelHotkeyService::shortcutPressed(const QString &component, const QString &action, qlonglong)
{
    if (component != QLatin1String(kComponent) || m_suspended)
        return;
    const auto current = m_current.find(action);
    if (current != m_current.end() && isRegistered(current->second))
        Q_EMIT pressed(current->second);
}

QStringList KGlobalAccelHotkeyService::actionId(const HotkeyAction &action) const
{
    // Component and action, each by its unique name and then by the name shown.
    return { QLatin1String(kComponent), action.name, QLatin1String(kComponentTitle), action.title };
}

bool KGlobalAccelHotkeyService::assign(const HotkeyAction &action, std::optional<int> key, bool active)
{
    if (!isAvailable())
        return false;
    call(QStringLiteral("doRegister"), { actionId(action) });
    const QList<int> keys = key ? QList<int> { *key } : QList<int> {};
    const unsigned flags = kNoAutoloading | (active ? kSetPresent : 0);
    std::optional<QList<int>> taken = setShortcut(action, keys, flags);
    if (key && taken && !taken->contains(*key) && releaseStaleHolder(*key))
        taken = setShortcut(action, keys, flags);
    if (!active)
        call(QStringLiteral("setInactive"), { actionId(action) });
    return key && taken && taken->contains(*key);
}

std::optional<QList<int>> KGlobalAccelHotkeyService::setShortcut(
    const HotkeyAction &action, const QList<int> &keys, unsigned flags)
{
    const QDBusMessage reply
        = call(QStringLiteral("setShortcut"), { actionId(action), QVariant::fromValue(keys), flags });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return qdbus_cast<QList<int>>(reply.arguments().constFirst());
}

bool KGlobalAccelHotkeyService::releaseStaleHolder(int key)
{
    const QDBusMessage reply = call(QStringLiteral("action"), { key });
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    const QStringList holder = reply.arguments().constFirst().toStringList();
    if (holder.size() < 2 || holder[0] != QLatin1String(kComponent) || m_current.count(holder[1]))
        return false;
    setShortcut({ holder[1], holder.value(3) }, {}, kNoAutoloading);
    return true;
}

void KGlobalAccelHotkeyService::deactivateAll()
{
    if (!isAvailable())
        return;
    for (const auto &[name, id] : m_current)
        call(QStringLiteral("setInactive"), { actionId(m_registrations[id].action) });
}

QDBusMessage KGlobalAccelHotkeyService::call(const QString &method, const QVariantList &arguments) const
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        QLatin1String(kService), QLatin1String(kPath), QLatin1String(kInterface), method);
    message.setArguments(arguments);
    return m_bus.call(message, QDBus::Block, int(kCallTimeout.count()));
}

} // namespace orvanta
