#!/usr/bin/env bash
# The session's X server is its own, even where another one is going away: a
# server whose socket file is already gone but which still takes connections
# on its abstract socket, on the display number a start takes first, and which
# ends right after the start. The display the start names must be served by the
# Xvfb it started, before and after the other one has ended.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/check.sh"
source "$here/xsession.sh"
xs_require Xvfb xdpyinfo || exit 1

dying_pid=
end_dying() {
    [[ -n "$dying_pid" ]] || return 0
    kill "$dying_pid"
    wait "$dying_pid" 2>/dev/null
    dying_pid=
}
trap 'end_dying; xs_stop' EXIT

xs_start_xvfb || exit 1
dying_pid=$XS_XVFB_PID dying_display=$DISPLAY
XS_XVFB_PID=
rm -f "/tmp/.X11-unix/X${dying_display#:}" "/tmp/.X${dying_display#:}-lock"

xs_start_xvfb || exit 1
check "the display answers" xs_display_answers "${DISPLAY#:}"
end_dying
check "the start's Xvfb still runs" kill -0 "$XS_XVFB_PID"
check "and its display answers once the other server has ended" xs_display_answers "${DISPLAY#:}"
[[ "$DISPLAY" != "$dying_display" ]] && check_pass "not the other server's" ||
    check_fail "not the other server's" "both on $DISPLAY"
checks_done
