#!/usr/bin/env bash
# The real picker read by a screen reader's client: a private Xvfb with
# openbox, a D-Bus session and its accessibility bus (at-spi-bus-launcher;
# the registry starts on the first query), and reader.py, which starts the
# program, querying through pyatspi with the system Python.
# Usage: screen_reader.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
program=$1
launcher=/usr/libexec/at-spi-bus-launcher

xs_start || exit 1
xs_require dbus-launch xclip xwininfo || exit 1
[[ -x "$launcher" ]] || { echo "at-spi-bus-launcher is not installed (see scripts/packages/test.txt)"; exit 1; }

eval "$(dbus-launch --sh-syntax)"
"$launcher" --launch-immediately --a11y=1 >/dev/null 2>&1 &
launcher_pid=$!
stop_all() {
    kill "$launcher_pid" "$DBUS_SESSION_BUS_PID" 2>/dev/null
    xs_stop
}
trap stop_all EXIT
xs_wait_for "$XS_WAIT" bash -c "busctl --user call org.a11y.Bus /org/a11y/bus org.a11y.Bus GetAddress" ||
    { echo "no accessibility bus came up"; exit 1; }

/usr/bin/python3 "$here/reader.py" "$program"
