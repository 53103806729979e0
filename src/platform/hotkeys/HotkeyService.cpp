#include "HotkeyService.h"

#include "platform/hotkeys/CommandHotkeyService.h"
#include "platform/hotkeys/GnomeHotkeyService.h"
#include "platform/hotkeys/GnomeKeybindings.h"
#include "platform/hotkeys/HotkeyBackend.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <QCoreApplication>

#include <gio/gio.h>

namespace orvanta {

bool currentDesktopIs(const QProcessEnvironment &env, const QString &desktop)
{
    const QStringList names = env.value(QStringLiteral("XDG_CURRENT_DESKTOP")).split(u':', Qt::SkipEmptyParts);
    return std::any_of(names.begin(), names.end(),
        [&](const QString &name) { return name.compare(desktop, Qt::CaseInsensitive) == 0; });
}

HotkeyBackend hotkeyBackendFor(const QProcessEnvironment &env, bool gnomeKeybindings)
{
    const bool wayland = env.value(QStringLiteral("XDG_SESSION_TYPE")) == QLatin1String("wayland")
        || !env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    if (!wayland)
        return HotkeyBackend::x11;
    if (currentDesktopIs(env, QStringLiteral("GNOME")) && gnomeKeybindings)
        return HotkeyBackend::gnome;
    return HotkeyBackend::command;
}

QString HotkeyService::commandFor(const QString &name)
{
    // gsd-media-keys parses the command as a shell would; the path may hold anything.
    const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                         : QStringLiteral("orvanta");
    gchar *quoted = g_shell_quote(program.toUtf8().constData());
    const QString command = QString::fromUtf8(quoted) + QStringLiteral(" --hotkey ") + name;
    g_free(quoted);
    return command;
}

HotkeyService &HotkeyService::system()
{
    static HotkeyService *service = []() -> HotkeyService * {
        const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        switch (hotkeyBackendFor(env, GnomeKeybindings::isAvailable())) {
        case HotkeyBackend::gnome:
            return new GnomeHotkeyService;
        case HotkeyBackend::command:
            return new CommandHotkeyService;
        case HotkeyBackend::x11:
            break;
        }
        return new X11HotkeyService;
    }();
    return *service;
}

} // namespace orvanta
