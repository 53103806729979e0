#!/usr/bin/python3
# A plain GTK window for the panel's desktop tests, native on Wayland when GDK_BACKEND=wayland:
# maximised, it lies under the panel wherever the panel is, and reports on standard output, one line each,
# "ready" once it is shown and focused, "press" for every button press and "focus-out" when it
# loses the keyboard focus. It ends when standard input closes.
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


window = Gtk.Window(title="beneath the panel")
window.set_decorated(False)
window.maximize()
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
ready = False


def focused(*_):
    global ready
    if not ready:
        ready = True
        say("ready")
    return False


def pressed(_, event):
    if event.type == Gdk.EventType.BUTTON_PRESS:
        say("press")
    return False


window.connect("focus-in-event", focused)
window.connect("button-press-event", pressed)
window.connect("focus-out-event", lambda *_: say("focus-out") or False)
window.connect("destroy", Gtk.main_quit)
GLib.io_add_watch(sys.stdin, GLib.IO_HUP | GLib.IO_IN, lambda *_: Gtk.main_quit() or False)
window.show_all()
Gtk.main()
