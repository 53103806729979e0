#!/usr/bin/python3
"""A GTK window holding a selected text, native on the session's display (Wayland under GDK_BACKEND=wayland).

selection_window.py TEXT [TITLE]: shows TEXT in a field, selected whole, and prints "ready" once the
window has the keyboard focus and the selection is made (GTK then offers it as the primary selection).
Prints "focus lost" if the focus goes elsewhere. Runs until killed."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk  # noqa: E402

text = sys.argv[1]
title = sys.argv[2] if len(sys.argv) > 2 else "orvanta selection window"

window = Gtk.Window(title=title)
window.set_default_size(640, 120)
entry = Gtk.Entry()
entry.set_text(text)
window.add(entry)
announced = False


def focused(*_):
    global announced
    if window.is_active() and not announced:
        entry.grab_focus()
        entry.select_region(0, -1)
        announced = True
        GLib.timeout_add(50, lambda: print("ready", flush=True) and False)
    elif not window.is_active() and announced:
        print("focus lost", flush=True)


window.connect("notify::is-active", focused)
window.connect("destroy", Gtk.main_quit)
window.show_all()
window.present()
Gtk.main()
