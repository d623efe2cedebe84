# Talks to a test program that reads commands "TAG VERB ARGS..." one a line and
# prints "done TAG" after each: the backend probes (probe_common/) and the
# inspector of the Win32 tests. Commands go through a FIFO on descriptor 3,
# the program's output collects in a log. Source it from bash after
# lib/xsession.sh and lib/check.sh.
#
#   probe_launch CMD...         start CMD on the FIFO: PROBE_PID; waits (bounded) for "ready"
#   probe_send VERB ARGS...     send one command, do not wait
#   probe_cmd VERB ARGS...      send one command, wait (bounded) until it is done
#   probe_wait_line SEC REGEX   wait until an output line matches
#   probe_reply PREFIX          the last output line starting with PREFIX
#   probe_count REGEX           number of output lines matching
#   probe_count_above REGEX N   succeeds when more than N output lines match
#   probe_after REGEX CMD...    run CMD, wait (bounded) for a new output line matching
#                               REGEX and print it; prints nothing if none came
#   probe_exit_status           wait (bounded) for it to end; its exit status
#   probe_stop                  ask it to quit, then probe_exit_status
#   probe_cleanup [STATUS]      kill it if it still runs; its logs shown when the test failed
#                               (STATUS, by default $?: called first in an EXIT trap)
#
# PROBE_TITLE is the caption of the probes' tool windows.

# A probe that died must fail the checks, not kill the test with SIGPIPE.
trap '' PIPE
PROBE_DIR=$(mktemp -d)
PROBE_LOG=$PROBE_DIR/out.log
PROBE_TAG=0
PROBE_PID=
PROBE_TITLE="Probe ö window"

probe_launch() {
    rm -f "$PROBE_DIR/in"
    mkfifo "$PROBE_DIR/in"
    echo 0 >"$PROBE_DIR/tag"
    "$@" <"$PROBE_DIR/in" >"$PROBE_LOG" 2>"$PROBE_DIR/err.log" &
    PROBE_PID=$!
    exec 3>"$PROBE_DIR/in"
    probe_wait_line "$XS_START_WAIT" '^ready$' || {
        echo "FAIL $1 did not start" >&2
        cat "$PROBE_LOG" "$PROBE_DIR/err.log" >&2
        return 1
    }
}

# The last tag is kept in a file, not only in the variable: a command sent from
# a command substitution's subshell must not reuse a tag, whose old "done"
# would end the wait before the answer comes.
probe_send() {
    PROBE_TAG=$(($(cat "$PROBE_DIR/tag") + 1))
    echo "$PROBE_TAG" >"$PROBE_DIR/tag"
    echo "$PROBE_TAG $*" >&3
}

probe_wait_line() { xs_wait_for "$1" grep -qE "$2" "$PROBE_LOG"; }

probe_cmd() {
    probe_send "$@"
    probe_wait_line "$XS_WAIT" "^done $PROBE_TAG\$" || echo "probe: no answer to [$*]" >&2
}

probe_reply() { grep "^$1" "$PROBE_LOG" | tail -n 1; }

probe_count() { grep -cE "$1" "$PROBE_LOG"; }

probe_count_above() { (($(probe_count "$1") > $2)); }

probe_after() {
    local regex=$1 before
    shift
    before=$(probe_count "$regex")
    "$@" >/dev/null 2>&1
    xs_wait_for "$XS_WAIT" probe_count_above "$regex" "$before" || return 1
    grep -E "$regex" "$PROBE_LOG" | tail -n 1
}

probe_exit_status() {
    local status=0
    [[ -n "$PROBE_PID" ]] || return 0
    xs_wait_for "$XS_WAIT" bash -c "! kill -0 $PROBE_PID" || { kill -9 "$PROBE_PID" 2>/dev/null; echo "probe: killed" >&2; }
    wait "$PROBE_PID" 2>/dev/null || status=$?
    PROBE_PID=
    return "$status"
}

probe_stop() {
    [[ -n "$PROBE_PID" ]] || return 0
    echo "0 quit" >&3 2>/dev/null
    exec 3>&-
    probe_exit_status
}

probe_cleanup() {
    local status=${1:-$?}
    if ((CHECKS_FAILED || status)); then
        echo "--- last output of the probe"
        tail -n 30 "$PROBE_LOG"
        echo "--- its standard error"
        tail -n 20 "$PROBE_DIR/err.log"
    fi >&2
    exec 3>&- 2>/dev/null
    if [[ -n "$PROBE_PID" ]]; then
        kill -9 "$PROBE_PID" 2>/dev/null
        wait "$PROBE_PID" 2>/dev/null
    fi
    rm -rf "$PROBE_DIR"
}
