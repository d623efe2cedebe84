# A private X server for the benchmarks: Xvfb (-noreset, so that it does not
# reset when its last client leaves; -nolisten tcp) on a free display number,
# with a window manager (openbox unless named), as users run the program.
# Source it from bash. Display numbers 140-189 stay clear of the end-to-end tests'.
#
#   bx_start [WM]   start both, export DISPLAY; returns 1 when that fails
#   bx_stop         stop what bx_start started (safe to call twice)

BX_XVFB_PID=
BX_WM_PID=

bx_wait_for() {   # bx_wait_for SECONDS CMD...: retries CMD, bounded
    local deadline=$((SECONDS + $1))
    shift
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

bx_start() {
    local n tool wm=${1:-openbox}
    for tool in Xvfb xdpyinfo xprop "$wm"; do
        command -v "$tool" >/dev/null || { echo "bench: $tool is not installed (scripts/packages/test.txt)" >&2; return 1; }
    done
    for ((n = 140; n <= 189; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        BX_XVFB_PID=$!
        if bx_wait_for 5 xdpyinfo -display ":$n" && kill -0 "$BX_XVFB_PID" 2>/dev/null; then
            export DISPLAY=":$n"
            break
        fi
        kill "$BX_XVFB_PID" 2>/dev/null
        wait "$BX_XVFB_PID" 2>/dev/null
        BX_XVFB_PID=
    done
    [[ -n "$BX_XVFB_PID" ]] || { echo "bench: no free display between :140 and :189" >&2; return 1; }
    case $wm in
        openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
        *) "$wm" >/dev/null 2>&1 & ;;
    esac
    BX_WM_PID=$!
    bx_wait_for 10 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
        { echo "bench: $wm did not start" >&2; bx_stop; return 1; }
}

bx_stop() {
    local pid
    for pid in $BX_WM_PID $BX_XVFB_PID; do
        kill "$pid" 2>/dev/null
        # Bounded: SIGKILL after 5 s.
        timeout 5 tail --pid="$pid" -f /dev/null 2>/dev/null || kill -9 "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    BX_WM_PID=
    BX_XVFB_PID=
}
