#!/usr/bin/env bash
# The real picker where no screen reader can be: a private Xvfb with openbox
# and a session bus that offers no accessibility bus ("none": a dbus-daemon,
# nothing started on it) or that never answers ("silent": silent_bus.py). The
# window comes up and answers input at once; once the question for the
# accessibility bus has its answer (an error, or the start's time running
# out), the program maps neither the screen readers' module nor the D-Bus
# library any more, and goes on working.
# Usage: without_readers.sh TINTARA none|silent
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1
mode=$2

xs_start || exit 1
xs_require dbus-launch dbus-monitor dbus-send xclip || exit 1
work=$(mktemp -d)
pid=
helper_pid=
stop_all() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    [[ -n "$helper_pid" ]] && kill "$helper_pid" 2>/dev/null
    [[ -n "${DBUS_SESSION_BUS_PID:-}" ]] && kill "$DBUS_SESSION_BUS_PID" 2>/dev/null
    rm -rf "$work"
    xs_stop
}
trap stop_all EXIT

asked() { grep -q 'member=GetAddress' "$work/bus.log"; }
accepted() { grep -q '^accepted' "$work/bus.log"; }
closed() { grep -q '^closed' "$work/bus.log"; }
waiting() { ! closed; }
holds_dbus() { grep -qE 'accessibility\.so|libsystemd' "/proc/$pid/maps"; }
lets_go_of_dbus() { kill -0 "$pid" && ! holds_dbus; }

case $mode in
    none)
        eval "$(dbus-launch --sh-syntax)"
        # The monitor is one once the bus has taken its name away.
        dbus-monitor --session "interface='org.a11y.Bus',member='GetAddress'" >"$work/bus.log" 2>&1 &
        helper_pid=$!
        xs_wait_for "$XS_WAIT" grep -q 'member=NameLost' "$work/bus.log" || { echo "dbus-monitor did not start"; exit 1; }
        ;;
    silent)
        /usr/bin/python3 "$here/silent_bus.py" "$work/bus" >"$work/bus.log" 2>&1 &
        helper_pid=$!
        xs_wait_for "$XS_WAIT" test -S "$work/bus" || { echo "the silent bus did not start"; exit 1; }
        export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/bus
        ;;
    *)
        echo "usage: $0 TINTARA none|silent"
        exit 2
        ;;
esac

"$program" &
pid=$!
w=$(xs_window_of_pid "$pid") || exit 1

if [[ $mode == silent ]]; then
    check "the program connects to the silent session bus" xs_wait_for "$XS_WAIT" accepted
    xs_key "$w" alt+h
    check "the window answers input at once" xs_wait_for "$XS_WAIT" clipboard_is "#FFFFFF"
    check "while the program still waits for the bus" waiting
    check "the program gives up on the bus after the start's time" xs_wait_for "$XS_WAIT" closed
else
    check "the program asks for the accessibility bus" xs_wait_for "$XS_WAIT" asked
    check_match "without starting one" 'boolean false' "$(dbus-send --session --print-reply \
        --dest=org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus)"
fi
check "then it maps neither the screen readers' module nor the D-Bus library" \
    xs_wait_for "$XS_WAIT" lets_go_of_dbus
xs_key "$w" alt+x
check "and the window goes on answering" xs_wait_for "$XS_WAIT" clipboard_is "FFFFFF"
checks_done
