#!/usr/bin/python3
"""A GTK 3 window for the tests on the desktop sessions, native on Wayland under GDK_BACKEND=wayland.

gtk_test_window.py [--text TEXT] [--title TITLE] [--maximised] [--undecorated]

With --text an entry holds TEXT, all of it selected, which makes it the primary selection; without,
the window is plain and takes the button presses itself. It reports on standard output, one line each:
  ready          once the window has the keyboard focus (and, with a text, the selection is made)
  key NAME       for every key press it receives (modifier keys alone left out; held ones as in "<Primary>y")
  press          for every button press that reaches the window itself
  focus-out      whenever it loses the keyboard focus
It ends when standard input closes."""
import argparse
import os
import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

MODIFIER_KEYS = {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", "Super_L", "Super_R",
                 "Meta_L", "Meta_R"}

parser = argparse.ArgumentParser()
parser.add_argument("--text")
parser.add_argument("--title", default="orvanta test window")
parser.add_argument("--maximised", action="store_true")
parser.add_argument("--undecorated", action="store_true")
options = parser.parse_args()


def say(line):
    print(line, flush=True)


window = Gtk.Window(title=options.title)
window.set_default_size(640, 120)
window.set_decorated(not options.undecorated)
if options.maximised:
    window.maximize()
window.add_events(Gdk.EventMask.BUTTON_PRESS_MASK)
entry = None
if options.text is not None:
    entry = Gtk.Entry()
    entry.set_text(options.text)
    window.add(entry)
ready = False


# Only with the keyboard's arrival does the window have the serial a selection is taken with, and on
# Wayland the focus comes with it (turning active comes before).
def focused(*_):
    global ready
    if entry is not None:
        entry.grab_focus()
        entry.select_region(0, -1)
    if not ready:
        ready = True
        say("ready")
    return False


def key_pressed(_, event):
    if Gtk.accelerator_name(event.keyval, 0) not in MODIFIER_KEYS:
        held = event.state & Gtk.accelerator_get_default_mod_mask()
        say("key " + Gtk.accelerator_name(event.keyval, held))
    return False


def button_pressed(_, event):
    if event.type == Gdk.EventType.BUTTON_PRESS:
        say("press")
    return False


def stdin_readable(*_):
    try:
        data = os.read(sys.stdin.fileno(), 4096)
    except OSError:
        data = b""
    if not data:
        Gtk.main_quit()
        return False
    return True


window.connect("focus-in-event", focused)
window.connect("focus-out-event", lambda *_: say("focus-out") or False)
window.connect("key-press-event", key_pressed)
window.connect("button-press-event", button_pressed)
window.connect("destroy", Gtk.main_quit)
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR, stdin_readable)
window.show_all()
window.present()
Gtk.main()
