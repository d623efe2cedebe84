# Runs a test program (the probe, or the inspector) under wine64 on a private X
# session and talks to it. Source it from bash; it sources ../lib/xsession.sh and
# ../lib/check.sh. Commands go through a FIFO on descriptor 3, the program's
# output collects in a log.
# Every wait is bounded; the probe, the wineserver and the X session are
# stopped at exit.
#
#   wine_start WORK [PROGRAM]  X session, a copy of WORK's prefix, PROGRAM (the
#                              probe by default) started and ready
#   probe_send LINE...         send one command, do not wait
#   probe_cmd LINE...          send one command, wait until it is done
#   probe_wait_line SEC REGEX  wait until an output line matches
#   probe_reply PREFIX         the last output line starting with PREFIX
#   probe_count REGEX          number of output lines matching
#   probe_exit_status SEC      wait for the probe to end; its exit status
#   window_named NAME          the mapped X window with that exact name
#   close_window WINDOW PID    Alt+F4 on WINDOW until process PID ends (at most three times)

here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"

WINE_DIR=$(mktemp -d)
PROBE_LOG=$WINE_DIR/out.log
PROBE_TAG=0
PROBE_PID=
export WINEDEBUG=-all WINEPREFIX=$WINE_DIR/prefix

wine_cleanup() {
    if ((CHECKS_FAILED)); then
        echo "--- last output of the probe"
        tail -n 30 "$PROBE_LOG"
        echo "--- wine"
        tail -n 20 "$WINE_DIR/err.log"
    fi >&2
    exec 3>&- 2>/dev/null
    [[ -n "$PROBE_PID" ]] && kill -9 "$PROBE_PID" 2>/dev/null
    timeout 10 /usr/lib/wine/wineserver -k 2>/dev/null
    xs_stop
    rm -rf "$WINE_DIR"
}

wine_start() {
    local work=$1 program=$1/x86_64/bin/${2:-probe}.exe
    [[ -x /usr/lib/wine/wine64 ]] || { echo "FAIL wine64 is not installed" >&2; return 1; }
    [[ -f "$program" ]] || { echo "FAIL no $program: run e2e_win32_setup" >&2; return 1; }
    xs_start || return 1
    trap wine_cleanup EXIT
    cp -a "$work/prefix" "$WINEPREFIX"
    mkfifo "$WINE_DIR/in"
    /usr/lib/wine/wine64 "$program" <"$WINE_DIR/in" >"$PROBE_LOG" 2>"$WINE_DIR/err.log" &
    PROBE_PID=$!
    exec 3>"$WINE_DIR/in"
    probe_wait_line 60 '^ready$' || { echo "FAIL the probe did not start" >&2; cat "$PROBE_LOG" "$WINE_DIR/err.log" >&2; return 1; }
}

probe_send() {
    PROBE_TAG=$((PROBE_TAG + 1))
    echo "$PROBE_TAG $*" >&3
}

probe_wait_line() { xs_wait_for "$1" grep -qE "$2" "$PROBE_LOG"; }

probe_cmd() {
    probe_send "$@"
    probe_wait_line 10 "^done $PROBE_TAG\$" || echo "probe: no answer to [$*]" >&2
}

probe_reply() { grep "^$1" "$PROBE_LOG" | tail -n 1; }

probe_count() { grep -cE "$1" "$PROBE_LOG"; }

probe_exit_status() {
    local status=0
    xs_wait_for "$1" bash -c "! kill -0 $PROBE_PID" || { kill -9 "$PROBE_PID" 2>/dev/null; echo "probe: killed" >&2; }
    wait "$PROBE_PID" 2>/dev/null || status=$?
    PROBE_PID=
    return "$status"
}

window_named() {
    local deadline=$((SECONDS + 10)) window
    while ((SECONDS < deadline)); do
        window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1)
        [[ -n "$window" ]] && { echo "$window"; return 0; }
        sleep 0.05
    done
    return 1
}

# A window Wine has only just mapped may not take the key yet: ask again.
close_window() {
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$1" 2>/dev/null
        xdotool key --window "$1" alt+F4 2>/dev/null   # the key's release finds no window
        xs_wait_for 5 bash -c "! kill -0 $2" && return 0
    done
    return 1
}
