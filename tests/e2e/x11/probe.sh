# Drives backend_probe from a test: commands go through a FIFO on descriptor 3,
# the probe's output collects in a log. Needs lib/xsession.sh (sourced first).
#
#   probe_start PROBE [X Y]     start it, set PROBE_PID and PROBE_WINDOW
#   probe_cmd VERB ARGS...      run one command, wait (bounded) until it is done
#   probe_reply PREFIX          the last output line starting with PREFIX
#   probe_wait_line SEC REGEX   wait until an output line matches
#   probe_count REGEX           number of output lines matching
#   probe_stop                  ask it to quit; its exit status (killed after 10 s)

# A probe that died must fail the checks, not kill the test with SIGPIPE.
trap '' PIPE
PROBE_DIR=$(mktemp -d)
PROBE_LOG=$PROBE_DIR/out.log
PROBE_TAG=0
PROBE_PID=
PROBE_WINDOW=

probe_start() {
    local program=$1
    shift
    rm -f "$PROBE_DIR/in"
    mkfifo "$PROBE_DIR/in"
    PROBE_TAG=0
    "$program" "$@" <"$PROBE_DIR/in" >"$PROBE_LOG" 2>"$PROBE_DIR/err.log" &
    PROBE_PID=$!
    exec 3>"$PROBE_DIR/in"
    PROBE_WINDOW=$(xs_window_of_pid "$PROBE_PID" 10) || {
        cat "$PROBE_LOG" "$PROBE_DIR/err.log" >&2
        return 1
    }
}

probe_wait_line() {
    xs_wait_for "$1" grep -qE "$2" "$PROBE_LOG"
}

probe_cmd() {
    PROBE_TAG=$((PROBE_TAG + 1))
    echo "$PROBE_TAG $*" >&3
    probe_wait_line 10 "^done $PROBE_TAG\$" || echo "probe: no answer to [$*]" >&2
}

probe_reply() {
    grep "^$1" "$PROBE_LOG" | tail -n 1
}

probe_count() {
    grep -cE "$1" "$PROBE_LOG"
}

probe_stop() {
    [[ -n "$PROBE_PID" ]] || return 0
    echo "0 quit" >&3 2>/dev/null
    exec 3>&-
    local status=0
    if ! xs_wait_for 10 bash -c "! kill -0 $PROBE_PID"; then
        kill -9 "$PROBE_PID" 2>/dev/null
    fi
    wait "$PROBE_PID" 2>/dev/null || status=$?
    PROBE_PID=
    return "$status"
}

# A private X session with the probe's window on it; both are stopped at exit.
probe_session() {
    xs_start || return 1
    trap 'probe_cleanup; xs_stop' EXIT
    probe_start "$@"
}

probe_cleanup() {
    [[ -n "$PROBE_PID" ]] && kill -9 "$PROBE_PID" 2>/dev/null
    [[ -s "$PROBE_DIR/err.log" ]] && { echo "probe's stderr:"; cat "$PROBE_DIR/err.log"; } >&2
    rm -rf "$PROBE_DIR"
}
