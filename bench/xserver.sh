# A private X server for the benchmarks: the end-to-end tests' Xvfb (on a free
# display, -noreset, -nolisten tcp) with a window manager (openbox unless
# named), as users run the program. Source it from bash.
#
#   bx_start [WM]   start both, export DISPLAY; returns 1 when that fails
#   bx_stop         stop what bx_start started (safe to call twice)
source "$(dirname "${BASH_SOURCE[0]}")/../tests/e2e/lib/xsession.sh"

BX_WM_PID=

bx_start() {
    local tool wm=${1:-openbox}
    for tool in Xvfb xprop "$wm"; do
        command -v "$tool" >/dev/null || { echo "bench: $tool is not installed (scripts/packages/test.txt)" >&2; return 1; }
    done
    xs_start_xvfb || return 1
    case $wm in
        openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
        *) "$wm" >/dev/null 2>&1 & ;;
    esac
    BX_WM_PID=$!
    xs_wait_for 10 xs_wm_running || { echo "bench: $wm did not start" >&2; bx_stop; return 1; }
}

bx_stop() {
    local pid
    for pid in $BX_WM_PID $XS_XVFB_PID; do
        kill "$pid" 2>/dev/null
        # Bounded: SIGKILL after 5 s.
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    BX_WM_PID=
    XS_XVFB_PID=
}
