# A private X session for end-to-end tests and screenshots: Xvfb on a free
# display with openbox, and helpers that read windows back through the usual
# X tools. Source it from bash. Every wait is bounded; nothing here hangs.
#
#   xs_start [--no-wm]           start Xvfb (+ openbox), export DISPLAY; stopped at exit
#   xs_stop                      stop what xs_start started
#   xs_wait_for SECONDS CMD...   run CMD until it succeeds, at most SECONDS
#   xs_window_of_pid PID [SEC]   the mapped top-level window whose _NET_WM_PID is PID
#   xs_window_named NAME [SEC]   the mapped top-level window whose name is exactly NAME
#   xs_prop WINDOW PROPERTY      the value part of `xprop -id WINDOW PROPERTY`
#   xs_client_geometry WINDOW    "x y width height" of the client area on the root
#   xs_frame_extents WINDOW      "left right top bottom" (_NET_FRAME_EXTENTS), or "0 0 0 0"
#   xs_pixel X Y                 the root's pixel at X Y as RRGGBB (upper-case hex)
#   xs_pixel_is X Y RRGGBB       succeeds when the root's pixel at X Y is RRGGBB
#   xs_screenshot_window WINDOW FILE
#
# XS_SCREEN sets the screen geometry (default 1024x768x24).

XS_XVFB_PID=
XS_WM_PID=
XS_DISPLAY_FIRST=${XS_DISPLAY_FIRST:-90}
XS_DISPLAY_LAST=${XS_DISPLAY_LAST:-139}

xs_fail() {
    echo "xsession: $*" >&2
    return 1
}

xs_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { xs_fail "$tool is not installed (see scripts/packages.txt)"; return 1; }
    done
}

xs_wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05
    done
}

xs_display_answers() { xdpyinfo -display ":$1" >/dev/null 2>&1; }

xs_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Tries display numbers until an Xvfb of ours answers on one: the lock file
# Xvfb creates makes two parallel starts on the same number fail, not collide.
xs_start_xvfb() {
    local n
    for ((n = XS_DISPLAY_FIRST; n <= XS_DISPLAY_LAST; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        Xvfb ":$n" -screen 0 "${XS_SCREEN:-1024x768x24}" -noreset -nolisten tcp >/dev/null 2>&1 &
        XS_XVFB_PID=$!
        if xs_wait_for 5 xs_display_answers "$n" && kill -0 "$XS_XVFB_PID" 2>/dev/null; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$XS_XVFB_PID" 2>/dev/null
        wait "$XS_XVFB_PID" 2>/dev/null
        XS_XVFB_PID=
    done
    xs_fail "no free display between :$XS_DISPLAY_FIRST and :$XS_DISPLAY_LAST"
}

xs_start() {
    xs_require Xvfb xdpyinfo xprop xwininfo xdotool || return 1
    trap xs_stop EXIT
    xs_start_xvfb || return 1
    if [[ "${1:-}" != --no-wm ]]; then
        xs_require openbox || return 1
        openbox --sm-disable >/dev/null 2>&1 &
        XS_WM_PID=$!
        xs_wait_for 10 xs_wm_running || { xs_fail "openbox did not start"; return 1; }
    fi
}

xs_stop() {
    local pid
    for pid in $XS_WM_PID $XS_XVFB_PID; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    XS_WM_PID=
    XS_XVFB_PID=
}

xs_window_of_pid() {
    local pid=$1 seconds=${2:-10} deadline window
    deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
        [[ -n "$window" ]] && { echo "$window"; return 0; }
        sleep 0.05
    done
    xs_fail "no mapped window of process $pid after ${seconds}s"
}

xs_window_named() {
    local name=$1 seconds=${2:-10} deadline window
    deadline=$((SECONDS + seconds))
    while ((SECONDS < deadline)); do
        window=$(xdotool search --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
        [[ -n "$window" ]] && { echo "$window"; return 0; }
        sleep 0.05
    done
    xs_fail "no mapped window named [$name] after ${seconds}s"
}

xs_prop() {
    xprop -id "$1" "$2" 2>/dev/null | sed -n '1s/^[^=:]*[=:] *//p'
}

xs_client_geometry() {
    xwininfo -id "$1" 2>/dev/null | awk '
        /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF}
        END {print x, y, w, h}'
}

xs_frame_extents() {
    local extents
    extents=$(xs_prop "$1" _NET_FRAME_EXTENTS | tr -d ',')
    [[ "$extents" =~ ^[0-9\ ]+$ ]] && echo "$extents" || echo "0 0 0 0"
}

xs_pixel() {
    import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'a-f' 'A-F'
}

xs_pixel_is() { [[ "$(xs_pixel "$1" "$2")" == "$3" ]]; }

xs_screenshot_window() {
    import -window "$1" "$2" 2>/dev/null
}
