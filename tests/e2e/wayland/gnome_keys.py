#!/usr/bin/python3
"""Types keys into GNOME's own dialogs, which take no XTEST input: through
mutter's RemoteDesktop, as a remote-desktop client would. Each argument
names a key (Tab, Return, Escape, space); each is pressed and released, in
order.
Usage: gnome_keys.py KEY..."""
import sys

from gi.repository import Gio, GLib

NAME = "org.gnome.Mutter.RemoteDesktop"
# The X keysyms of the keys a dialog is answered with.
KEYSYMS = {"Tab": 0xFF09, "Return": 0xFF0D, "Escape": 0xFF1B, "space": 0x20}


def call(bus, path, interface, method, args=None, reply="()"):
    return bus.call_sync(NAME, path, interface, method, args, GLib.VariantType(reply),
                         Gio.DBusCallFlags.NONE, 10000, None)


def main():
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    (session,) = call(bus, "/org/gnome/Mutter/RemoteDesktop", NAME, "CreateSession", None, "(o)").unpack()
    interface = NAME + ".Session"
    call(bus, session, interface, "Start")
    try:
        for name in sys.argv[1:]:
            keysym = KEYSYMS.get(name)
            if keysym is None:
                raise SystemExit(f"not one of the keys {', '.join(KEYSYMS)}: {name}")
            for pressed in (True, False):
                call(bus, session, interface, "NotifyKeyboardKeysym", GLib.Variant("(ub)", (keysym, pressed)))

    finally:
        call(bus, session, interface, "Stop")


main()
