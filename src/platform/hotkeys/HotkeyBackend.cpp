#include "HotkeyBackend.h"

#include <QStringList>

#include <algorithm>

namespace orvanta {

bool currentDesktopIs(const QProcessEnvironment &env, const QString &desktop)
{
    const QStringList names = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    return std::any_of(names.begin(), names.end(),
        [&](const QString &name) { return name.compare(desktop, Qt::CaseInsensitive) == 0; });
}

bool isWaylandSession(const QProcessEnvironment &env)
{
    return env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
        || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
}

HotkeyBackend hotkeyBackendFor(const QProcessEnvironment &env, bool gnomeKeybindings)
{
    // Plasma's shortcut service serves its X11 sessions as well as its Wayland ones.
    if (currentDesktopIs(env, QStringLiteral("KDE"))
        || env.value(QStringLiteral("KDE_FULL_SESSION")) == QLatin1String("true"))
        return HotkeyBackend::kglobalaccel;
    if (!isWaylandSession(env))
        return HotkeyBackend::x11;
    if (currentDesktopIs(env, QStringLiteral("GNOME")) && gnomeKeybindings)
        return HotkeyBackend::gnome;
    return HotkeyBackend::command;
}

} // namespace orvanta
