#!/usr/bin/env bash
# The X server goes away under the running program: Xvfb terminated while the
# program is idle, while it samples (its pointer grab held, a screen read every
# tick) and while the colour chooser's modal loop runs; and another client
# killing our connection (xkill) with the server still there. Each time the
# program must end at once, with exit code 1 and one line on standard error
# saying the display connection was lost (no sanitizer report either), and
# leave no shared memory segment behind.
# Usage: server_gone.sh TINTARA FAULT_PEER
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/faults.sh"

LOST_MESSAGE='^tintara: the connection to the X display ":[0-9]+" was lost$'

while_idle() { :; }
while_sampling() {
    press_eyedropper
    xdotool mousemove 100 100
    xs_wait_for $XS_WAIT magnifier_is "$ROOT_RGB"
}
while_choosing() {
    open_colour_dialog
    xs_window_named Farbe >/dev/null
}
stop_server() {
    kill "$XS_XVFB_PID"
    wait "$XS_XVFB_PID" 2>/dev/null
    XS_XVFB_PID=
}
kill_our_client() { xkill -id "$WINDOW" >/dev/null; }
none_left_of() { [[ "$(xs_segments_of "$1")" == 0 ]]; }

# state | how the connection ends
while read -r state ending; do
    faults_session "$1" "$2" || exit 1
    "$state"
    "$ending"
    pid=$PID
    wait_program_end $XS_WAIT
    check_eq "$state, $ending: the program ends within $XS_WAIT s with exit code 1" 1 "$PROGRAM_STATUS"
    check_match "$state, $ending: it says why, and nothing else" "$LOST_MESSAGE" "$(program_stderr)"
    check "$state, $ending: no shared memory segment is left" xs_wait_for $XS_WAIT none_left_of "$pid"
    [[ "$ending" == kill_our_client ]] &&
        check "$state, $ending: its windows are gone" bash -c "[[ -z \$(xdotool search --pid $pid) ]]"
    faults_cleanup
    xs_stop
    FAULTS_DIR=$(mktemp -d)
done <<'CASES'
while_idle stop_server
while_sampling stop_server
while_choosing stop_server
while_sampling kill_our_client
CASES
checks_done
