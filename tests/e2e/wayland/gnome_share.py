#!/usr/bin/python3
"""Answers the "Screen Share" dialog of GNOME's portal backend as a screen
reader's user would, through its accessible objects (AT-SPI): the dialog
opens without the keyboard's focus, which XTEST and mutter's RemoteDesktop
keys cannot give it.
  shown    exits 0 when the dialog is up, 1 when it is not
  share    selects the first monitor and presses Share ("Remember this
           selection" is left as it is: checked)
  cancel   presses Cancel
Usage: gnome_share.py shown|share|cancel"""
import sys

import pyatspi

BACKEND = "xdg-desktop-portal-gnome"


def find(accessible, wanted, depth=0):
    if depth > 16:
        return None
    try:
        if wanted(accessible):
            return accessible
        children = list(accessible)
    except Exception:   # an object that went while it was walked
        return None
    for child in children:
        found = find(child, wanted, depth + 1)
        if found:
            return found
    return None


def dialog():
    for application in pyatspi.Registry.getDesktop(0):
        if application and application.name == BACKEND:
            frame = find(application, lambda a: a.getRoleName() == "frame" and a.name == "Screen Share")
            if frame:
                return frame
    return None


def button(frame, label):
    found = find(frame, lambda a: a.getRoleName() == "push button" and label in a.name)
    if not found:
        raise SystemExit(f"the dialog has no {label} button")
    return found


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in ("shown", "share", "cancel"):
        raise SystemExit(__doc__.splitlines()[-1])
    frame = dialog()
    if sys.argv[1] == "shown":
        sys.exit(0 if frame else 1)
    if not frame:
        raise SystemExit("no Screen Share dialog is up")
    if sys.argv[1] == "share":
        monitors = find(frame, lambda a: a.getRoleName() == "list")
        if not monitors or not monitors.querySelection().selectChild(0):
            raise SystemExit("the dialog lists no monitor to select")
        button(frame, "Share").queryAction().doAction(0)
    else:
        button(frame, "Cancel").queryAction().doAction(0)


main()
