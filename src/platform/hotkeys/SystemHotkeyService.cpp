// The hotkey service of the session the program runs in.

#include "platform/hotkeys/HotkeyBackend.h"
#include "platform/hotkeys/HotkeyService.h"
#include "platform/hotkeys/KGlobalAccelHotkeyService.h"
#include "platform/hotkeys/X11HotkeyService.h"

#include <QDBusConnection>

namespace orvanta {

namespace {

HotkeyService *createSystemService()
{
    switch (hotkeyBackendFor(QProcessEnvironment::systemEnvironment())) {
    case HotkeyBackend::kglobalaccel:
        // A Plasma session without its shortcut service running still has the X grabs.
        if (KGlobalAccelHotkeyService::isOffered(QDBusConnection::sessionBus()))
            return new KGlobalAccelHotkeyService;
        break;
    case HotkeyBackend::x11:
        break;
    }
    return new X11HotkeyService;
}

} // namespace

HotkeyService &HotkeyService::system()
{
    static HotkeyService *service = createSystemService();
    return *service;
}

} // namespace orvanta
