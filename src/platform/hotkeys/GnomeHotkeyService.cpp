#include "GnomeHotkeyService.h"

#include "platform/hotkeys/GnomeAccelerator.h"

#include <QCoreApplication>

#include <algorithm>

namespace orvanta {

GnomeHotkeyService::GnomeHotkeyService(QObject *parent) : HotkeyService(parent)
{
    removeAll();
    // The entries go with the program: a binding left behind would start a command nobody answers.
    if (auto *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &GnomeHotkeyService::removeAll);
}

GnomeHotkeyService::~GnomeHotkeyService()
{
    removeAll();
}

QString GnomeHotkeyService::pathFor(const QString &name)
{
    return QLatin1String(kPathPrefix) + name + u'/';
}

void GnomeHotkeyService::removeAll()
{
    const QStringList paths = m_settings.customKeybindings();
    QStringList kept;
    for (const QString &path : paths) {
        if (path.startsWith(QLatin1String(kPathPrefix)))
            m_settings.resetCustomKeybinding(path);
        else
            kept << path;
    }
    if (kept != paths)
        m_settings.setCustomKeybindings(kept);
    m_settings.sync();
    m_holders.clear();
}

bool GnomeHotkeyService::heldByDesktop(std::uint32_t carbonCode, unsigned modifiers) const
{
    const auto ours = gnomeCombination(carbonCode, modifiers);
    if (!ours)
        return true;
    QStringList held = m_settings.desktopAccelerators();
    // The user's own custom keybindings hold their keys as well.
    for (const QString &path : m_settings.customKeybindings())
        if (!path.startsWith(QLatin1String(kPathPrefix)))
            held << m_settings.customKeybindingBinding(path);
    return std::any_of(held.begin(), held.end(), [&](const QString &accelerator) {
        return parseGnomeAccelerator(accelerator) == ours;
    });
}

HotkeyService::Id GnomeHotkeyService::registerHotkey(std::uint32_t carbonCode, unsigned modifiers)
{
    const QString name = QStringLiteral("hotkey-%1").arg(m_nextId);
    return registerHotkey(carbonCode, modifiers, { name, name });
}

HotkeyService::Id GnomeHotkeyService::registerHotkey(
    std::uint32_t carbonCode, unsigned modifiers, const HotkeyAction &action)
{
    const QString &name = action.name;
    const Id id = m_nextId++;
    Registration registration { carbonCode, modifiers & (kHotkeyShift | kHotkeyControl | kHotkeyAlt | kHotkeySuper),
        action };
    registration.registered
        = !gnomeAccelerator(carbonCode, registration.modifiers).isEmpty() && !heldByDesktop(carbonCode, modifiers);
    m_registrations[id] = registration;
    m_holders[name] = id;
    if (registration.registered)
        bind(registration, !m_suspended);
    else
        unbind(name);
    return id;
}

void GnomeHotkeyService::unregisterHotkey(Id id)
{
    const auto it = m_registrations.find(id);
    if (it == m_registrations.end())
        return;
    const QString name = it->second.action.name;
    m_registrations.erase(it);
    // A newer registration under the same name owns the entry now.
    const auto holder = m_holders.find(name);
    if (holder != m_holders.end() && holder->second == id) {
        m_holders.erase(holder);
        unbind(name);
    }
}

bool GnomeHotkeyService::isRegistered(Id id) const
{
    const auto it = m_registrations.find(id);
    return it != m_registrations.end() && it->second.registered;
}

void GnomeHotkeyService::bind(const Registration &registration, bool withKeys)
{
    const HotkeyAction &action = registration.action;
    const QString path = pathFor(action.name);
    // GNOME's keyboard settings list the entry by this name.
    m_settings.writeCustomKeybinding(path,
        QStringLiteral("Orvanta: %1").arg(action.title.isEmpty() ? action.name : action.title),
        commandFor(action.name),
        withKeys ? gnomeAccelerator(registration.carbonCode, registration.modifiers) : QString());
    QStringList paths = m_settings.customKeybindings();
    if (!paths.contains(path)) {
        paths << path;
        m_settings.setCustomKeybindings(paths);
    }
    m_settings.sync();
}

void GnomeHotkeyService::unbind(const QString &name)
{
    const QString path = pathFor(name);
    QStringList paths = m_settings.customKeybindings();
    if (paths.removeAll(path) > 0)
        m_settings.setCustomKeybindings(paths);
    m_settings.resetCustomKeybinding(path);
    m_settings.sync();
}

void GnomeHotkeyService::suspend()
{
    if (m_suspended)
        return;
    m_suspended = true;
    for (const auto &[name, id] : m_holders)
        if (m_registrations.at(id).registered)
            bind(m_registrations.at(id), false);
}

void GnomeHotkeyService::resume()
{
    if (!m_suspended)
        return;
    m_suspended = false;
    for (const auto &[name, id] : m_holders) {
        Registration &registration = m_registrations.at(id);
        // GNOME's bindings may have changed meanwhile.
        const bool registered = !heldByDesktop(registration.carbonCode, registration.modifiers);
        if (registered)
            bind(registration, true);
        else
            unbind(name);
        if (registered != registration.registered) {
            registration.registered = registered;
            Q_EMIT registeredChanged(id);
        }
    }
}

std::optional<std::uint32_t> GnomeHotkeyService::carbonCodeForKeyCode(std::uint32_t keyCode) const
{
    return m_keymap.carbonCodeForKeyCode(keyCode);
}

} // namespace orvanta
