#!/usr/bin/python3
"""Writes the pixel the shell shows at X Y of the desktop to FILE as a PNG,
taken by the compositor itself (org.gnome.Shell.Screenshot's ScreenshotArea,
no flash): what a test checks the screen by before it blames the program.
The shell answers only allow-listed bus names; owning org.gnome.Screenshot
is one.
Usage: gnome_pixel.py X Y FILE"""
import sys

from gi.repository import Gio, GLib

SHELL = "org.gnome.Shell.Screenshot"
ALLOWED_NAME = "org.gnome.Screenshot"
DO_NOT_QUEUE = 4
PRIMARY_OWNER = 1


def main():
    if len(sys.argv) != 4:
        raise SystemExit(__doc__.splitlines()[-1])
    x, y, file = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (owned,) = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                             GLib.Variant("(su)", (ALLOWED_NAME, DO_NOT_QUEUE)), GLib.VariantType("(u)"),
                             Gio.DBusCallFlags.NONE, 10000, None).unpack()
    if owned != PRIMARY_OWNER:
        raise SystemExit(f"cannot own {ALLOWED_NAME}: {owned}")
    (done, _) = bus.call_sync("org.gnome.Shell", "/org/gnome/Shell/Screenshot", SHELL, "ScreenshotArea",
                              GLib.Variant("(iiiibs)", (x, y, 1, 1, False, file)), GLib.VariantType("(bs)"),
                              Gio.DBusCallFlags.NONE, 10000, None).unpack()
    if not done:
        raise SystemExit("the shell took no picture")


main()
