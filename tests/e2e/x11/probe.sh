# The X11 backend's probe on the private X session. Needs lib/xsession.sh and
# lib/check.sh (sourced first); sources lib/probe.sh for the conversation.
#
#   probe_start PROBE [X Y]     start it with its tool window (344x127, its outer corner
#                               at X Y when given): PROBE_PID, PROBE_WINDOW
#   probe_session PROBE [X Y]   a private X session, then probe_start; both stopped at exit

source "$(dirname "${BASH_SOURCE[0]}")/../lib/probe.sh"
PROBE_WINDOW=

probe_start() {
    local program=$1
    shift
    probe_launch "$program" || return 1
    probe_cmd tool 344 127 "$@"
    PROBE_WINDOW=$(xs_window_of_pid "$PROBE_PID")
}

probe_session() {
    xs_start || return 1
    trap 'probe_cleanup; xs_stop' EXIT
    probe_start "$@"
}
