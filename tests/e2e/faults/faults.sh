# Helpers for the fault tests: the real picker on the private X session, the
# eyedropper driven with xdotool and read back from the screen, and fault_peer,
# another X client, started and stopped by name. Needs lib/xsession.sh and
# lib/check.sh (sourced first); sources lib/picker.sh for the picker's controls
# (copy_html, clipboard_is, press_eyedropper, magnifier_is, ...).
#
#   faults_session PROGRAM PEER      xs_start (XS_SCREEN applies), root painted ROOT_RGB,
#                                    the program started: PID, WINDOW, cx, cy; its X
#                                    errors recorded; everything stopped at exit
#   faults_start_program             starts the program on the running session (as above)
#   peer_start NAME ACTION ARGS...   start fault_peer; waits (bounded) for its first line
#   peer_line NAME                   its last output line
#   peer_wait_line NAME SEC REGEX    wait until an output line matches
#   peer_stop NAME                   close its input: it lets go and exits
#   stop_recording                   stop the recorder; X_ERRORS: the number of X errors
#                                    sent to the program since it started (or "unknown")
#   expand                           shows the copy buttons ("<<") and waits for them
#   program_stderr                   what the program wrote to standard error
#   close_program                    Alt+F4, then wait_program_end $XS_WAIT
#   wait_program_end SECONDS         wait for the program to end; PROGRAM_STATUS: its exit
#                                    status (124: still running)
#
# The functions that stop something run in this shell, not in $(...): they
# close descriptors and wait for children.

source "$(dirname "${BASH_SOURCE[0]}")/../lib/picker.sh"

ROOT_RGB=12AB34
FAULTS_DIR=$(mktemp -d)
FAULT_PEER=
PROGRAM=
PID=
WINDOW=
cx=
cy=
declare -A PEER_PID PEER_FD

faults_session() {
    PROGRAM=$1
    FAULT_PEER=$2
    xs_start || return 1
    trap 'faults_cleanup; xs_stop' EXIT
    xs_require xclip xsetroot import || return 1
    xsetroot -solid "#$ROOT_RGB"
    faults_start_program
}

faults_start_program() {
    "$PROGRAM" >"$FAULTS_DIR/program.out" 2>"$FAULTS_DIR/program.err" &
    PID=$!
    WINDOW=$(xs_window_of_pid "$PID") || return 1
    read -r cx cy _ _ <<<"$(xs_client_geometry "$WINDOW")"
    xs_wait_for $XS_WAIT eyedropper_shown || { xs_fail "the eyedropper image is not shown"; return 1; }
    peer_start recorder record-errors "$WINDOW"
}

faults_cleanup() {
    local name
    for name in "${!PEER_FD[@]}"; do peer_stop "$name"; done
    [[ -n "$PID" ]] && kill -9 "$PID" 2>/dev/null
    rm -rf "$FAULTS_DIR"
}

peer_start() {
    local name=$1 fd
    shift
    rm -f "$FAULTS_DIR/$name.in" "$FAULTS_DIR/$name.out"
    mkfifo "$FAULTS_DIR/$name.in"
    "$FAULT_PEER" "$@" <"$FAULTS_DIR/$name.in" >"$FAULTS_DIR/$name.out" 2>&1 &
    PEER_PID[$name]=$!
    exec {fd}>"$FAULTS_DIR/$name.in"
    PEER_FD[$name]=$fd
    xs_wait_for $XS_WAIT test -s "$FAULTS_DIR/$name.out"
}

peer_line() { tail -n 1 "$FAULTS_DIR/$1.out" 2>/dev/null; }

peer_wait_line() { xs_wait_for "$2" grep -qE "$3" "$FAULTS_DIR/$1.out"; }

# A peer that does not end by itself is killed, without the shell's report.
peer_stop() {
    local name=$1
    [[ -n "${PEER_FD[$name]:-}" ]] || return 0
    eval "exec ${PEER_FD[$name]}>&-"
    xs_wait_for $XS_WAIT bash -c "! kill -0 ${PEER_PID[$name]}" || kill -9 "${PEER_PID[$name]}" 2>/dev/null
    wait "${PEER_PID[$name]}" 2>/dev/null
    unset "PEER_FD[$name]" "PEER_PID[$name]"
}

stop_recording() {
    peer_stop recorder
    X_ERRORS=$(sed -n 's/^errors \([0-9]*\)$/\1/p' "$FAULTS_DIR/recorder.out")
    X_ERRORS=${X_ERRORS:-unknown}
    grep '^x-error' "$FAULTS_DIR/recorder.out" >&2
}

expand() {
    toggle_expanded
    xs_wait_for $XS_WAIT bash -c "[[ \$(xwininfo -id $WINDOW | awk '/Height:/{print \$NF}') == 247 ]]" ||
        xs_fail "the window did not expand"
}

program_stderr() { cat "$FAULTS_DIR/program.err"; }

close_program() {
    xs_key "$WINDOW" alt+F4
    wait_program_end $XS_WAIT
}

wait_program_end() {
    PROGRAM_STATUS=124
    xs_wait_for "$1" bash -c "! kill -0 $PID" || return 1
    wait "$PID"
    PROGRAM_STATUS=$?
    PID=
}
