#!/usr/bin/python3
# A GTK 3 window for the desktop tests, native on Wayland under GDK_BACKEND=wayland:
#   gtk_selection_window.py TEXT
# An entry holds TEXT, all of it selected, which makes it the primary selection. Prints "ready" once
# the window is active with the selection made, "key NAME" for every key press it receives
# (modifier keys alone left out; held modifiers as in "<Primary>y"), and
# "focus out" when it loses the focus.
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402


def say(line):
    print(line, flush=True)


text = sys.argv[1] if len(sys.argv) > 1 else "selected text"
window = Gtk.Window(title="orvanta-test-selection")
window.set_default_size(480, 120)
entry = Gtk.Entry()
entry.set_text(text)
window.add(entry)
ready = False
# The primary selection can only be taken with the serial of the keyboard's arrival, which comes a
# little after the window turns active.
SELECT_DELAY_MS = 300


def select():
    global ready
    entry.grab_focus()
    entry.select_region(0, -1)
    if not ready:
        ready = True
        say("ready")
    return False


def on_active(*_):
    if window.is_active():
        GLib.timeout_add(SELECT_DELAY_MS, select)
    else:
        say("focus out")


MODIFIER_KEYS = {"Shift_L", "Shift_R", "Control_L", "Control_R", "Alt_L", "Alt_R", "Super_L", "Super_R"}


def on_key(_, event):
    name = Gtk.accelerator_name(event.keyval, 0)
    if name not in MODIFIER_KEYS:
        held = event.state & Gtk.accelerator_get_default_mod_mask()
        say("key " + Gtk.accelerator_name(event.keyval, held))
    return False


window.connect("notify::is-active", on_active)
window.connect("key-press-event", on_key)
window.connect("destroy", Gtk.main_quit)
window.maximize()
window.show_all()
Gtk.main()
