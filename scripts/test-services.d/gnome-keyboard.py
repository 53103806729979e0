#!/usr/bin/python3
# Keeps a keyboard on the headless GNOME session's seat: mutter's seat has one only while a virtual
# keyboard exists, and every remote-desktop session's goes with it. This session lives as long as
# the desktop, with one key pressed, so windows keep the focus between the tests' own sessions.
from gi.repository import Gio, GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
SHIFT_L = 0xFFE1

bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)


def call(path, interface, method, args=None, reply=None):
    return bus.call_sync(SERVICE, path, interface, method, args,
                         GLib.VariantType(reply) if reply else None, Gio.DBusCallFlags.NONE, 5000, None)


session = call("/org/gnome/Mutter/RemoteDesktop", SERVICE, "CreateSession", None, "(o)").unpack()[0]
call(session, SESSION, "Start")
for pressed in (True, False):
    call(session, SESSION, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (SHIFT_L, pressed)))
print("ready", flush=True)
GLib.MainLoop().run()
