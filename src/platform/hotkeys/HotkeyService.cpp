#include "HotkeyService.h"

#include "platform/hotkeys/CommandHotkeyService.h"
#include "platform/hotkeys/GnomeHotkeyService.h"
#include "platform/hotkeys/GnomeKeybindings.h"
#include "platform/hotkeys/HotkeyBackend.h"
#include "platform/hotkeys/KGlobalAccelHotkeyService.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <QCoreApplication>
#include <QDBusConnection>

#include <gio/gio.h>

namespace orvanta {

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
        case HotkeyBackend::kglobalaccel:
            if (KGlobalAccelHotkeyService::isOffered(QDBusConnection::sessionBus()))
                return new KGlobalAccelHotkeyService;
            // A Plasma session without its shortcut service running: X grabs still see keys on X11,
            // under Wayland only the bound command does.
            if (isWaylandSession(env))
                return new CommandHotkeyService;
            break;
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
