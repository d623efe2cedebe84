"""Starts the system's Orca as /usr/bin/orca does, but beside any other Orca
of this user: /usr/bin/orca refuses to start while one runs, and tests that
run side by side each have an X server and buses of their own.

Usage: orca_beside.py PREFERENCES_DIR"""

import sys

from orca import orca


def main(preferences):
    manager = orca.getSettingsManager()
    if not manager:
        return 1
    manager.activate(preferences, {})
    sys.path.insert(0, manager.getPrefsDir())
    return orca.main()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
