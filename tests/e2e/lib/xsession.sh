# A private X session for end-to-end tests and screenshots: Xvfb on a free
# display with openbox, and helpers that read windows back through the usual
# X tools. Source it from bash. Every wait is for a condition and bounded;
# nothing here hangs.
#
#   xs_start [--no-wm]           start Xvfb (+ openbox), export DISPLAY; stopped at exit
#   xs_start_xvfb                start Xvfb alone on a free display, export DISPLAY
#   xs_stop                      release every key and button, stop what xs_start started
#   xs_wait_for SECONDS CMD...   run CMD until it succeeds, at most SECONDS
#   xs_window_of_pid PID [SEC]   the mapped top-level window whose _NET_WM_PID is PID
#   xs_window_named NAME [SEC]   the mapped top-level window whose name is exactly NAME
#   xs_press CHORD...            press the chords (xdotool's "alt+F4") on the focused
#                                window, and release every key of them whatever happened
#   xs_key WINDOW CHORD...       activate WINDOW, then xs_press; nothing pressed if it cannot be
#   xs_release_input             release the modifiers and the mouse buttons
#   xs_unmanaged_window PID TYPE the mapped override-redirect window of PID of that
#                                _NET_WM_WINDOW_TYPE (a tooltip, a popup menu)
#   xs_prop WINDOW PROPERTY      the value part of `xprop -id WINDOW PROPERTY`
#   xs_client_geometry WINDOW    "x y width height" of the client area on the root
#   xs_frame_extents WINDOW      "left right top bottom" (_NET_FRAME_EXTENTS), or "0 0 0 0"
#   xs_pixel X Y                 the root's pixel at X Y as RRGGBB (upper-case hex)
#   xs_pixel_is X Y RRGGBB       succeeds when the root's pixel at X Y is RRGGBB
#   xs_screenshot_window WINDOW FILE
#   xs_segments_of PID           how many shared memory segments process PID made are left
#
# XS_SCREEN sets the screen geometry (default 1024x768x24); XS_XVFB_ARGS adds
# options to Xvfb's (-extension NAME, -listen tcp).
#
# The deadlines of every wait of the end-to-end tests. They are generous, for
# a loaded 2-core machine running sanitizer builds and Wine side by side: they
# cost only when what is awaited does not happen.
XS_WAIT=${XS_WAIT:-30}               # the effect of input or of a command
XS_START_WAIT=${XS_START_WAIT:-60}   # a program's first window, Wine's included

XS_XVFB_PID=
XS_WM_PID=

xs_fail() {
    echo "xsession: $*" >&2
    return 1
}

xs_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { xs_fail "$tool is not installed (see scripts/packages/test.txt)"; return 1; }
    done
}

xs_wait_for() {
    local seconds=$1
    shift
    local deadline=$((SECONDS + seconds))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05   # the polling interval
    done
}

xs_display_answers() { xdpyinfo -display ":$1" >/dev/null 2>&1; }

xs_wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Xvfb picks the display itself (-displayfd): the first number whose sockets
# it can bind, written once it is ready. A number picked here and probed could
# be answered by an earlier server that is still going away. The number comes
# through a FIFO, whose end of file says that Xvfb has died.
xs_start_xvfb() {
    local folder fd n=
    folder=$(mktemp -d) && mkfifo "$folder/display" || { xs_fail "cannot make a FIFO"; return 1; }
    Xvfb -displayfd 3 -screen 0 "${XS_SCREEN:-1024x768x24}" -noreset -nolisten tcp ${XS_XVFB_ARGS:-} \
        3>"$folder/display" >/dev/null 2>&1 &
    XS_XVFB_PID=$!
    exec {fd}<"$folder/display"
    rm -rf "$folder"
    read -r -t "$XS_WAIT" -u "$fd" n
    exec {fd}<&-
    if [[ "$n" =~ ^[0-9]+$ ]]; then
        export DISPLAY=":$n"
        return 0
    fi
    kill "$XS_XVFB_PID" 2>/dev/null
    wait "$XS_XVFB_PID" 2>/dev/null
    XS_XVFB_PID=
    xs_fail "Xvfb did not start"
}

xs_start() {
    xs_require Xvfb xdpyinfo xprop xwininfo xdotool || return 1
    trap xs_stop EXIT
    xs_start_xvfb || return 1
    if [[ "${1:-}" != --no-wm ]]; then
        xs_require openbox || return 1
        openbox --sm-disable >/dev/null 2>&1 &
        XS_WM_PID=$!
        xs_wait_for "$XS_WAIT" xs_wm_running || { xs_fail "openbox did not start"; return 1; }
    fi
}

# A key or button left held would reach the next program on this server, or
# the next test's (xdotool stops at its first error, a vanished window, with
# what it pressed still down).
xs_release_input() {
    timeout 10 xdotool keyup Alt_L Alt_R Control_L Control_R Shift_L Shift_R Super_L F4 >/dev/null 2>&1
    local button
    for button in 1 2 3; do timeout 10 xdotool mouseup "$button" >/dev/null 2>&1; done
}

xs_stop() {
    local pid
    [[ -n "$XS_XVFB_PID" ]] && xs_release_input
    for pid in $XS_WM_PID $XS_XVFB_PID; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    XS_WM_PID=
    XS_XVFB_PID=
}

# The first window xdotool search ARGS... finds, waiting at most SECONDS.
xs_search() {
    local seconds=$1 deadline window
    shift
    deadline=$((SECONDS + seconds))
    until window=$(xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1) && [[ -n "$window" ]]; do
        ((SECONDS < deadline)) || return 1
        sleep 0.05   # the polling interval
    done
    echo "$window"
}

xs_window_of_pid() {
    local seconds=${2:-$XS_START_WAIT}
    xs_search "$seconds" --pid "$1" || xs_fail "no mapped window of process $1 after ${seconds}s"
}

xs_window_named() {
    local seconds=${2:-$XS_START_WAIT}
    xs_search "$seconds" --name "^$1\$" || xs_fail "no mapped window named [$1] after ${seconds}s"
}

# Keys go through XTEST to the focused window, never to a named one
# (--window): a window that vanishes halfway, as Alt+F4 makes it, would stop
# xdotool with the chord's keys held. Each key of each chord is released again
# after it, whatever xdotool said.
xs_press() {
    local status=0 chord
    xdotool key "$@" >/dev/null 2>&1 || status=1
    for chord in "$@"; do
        timeout 10 xdotool keyup ${chord//+/ } >/dev/null 2>&1
    done
    return "$status"
}

# Nothing is pressed unless WINDOW could be activated: the keys never reach another one.
xs_key() {
    timeout "$XS_WAIT" xdotool windowactivate --sync "$1" >/dev/null 2>&1 || return 1
    xs_press "${@:2}"
}

# The mapped override-redirect window of process PID whose window type is
# TYPE (_NET_WM_WINDOW_TYPE_TOOLTIP ...): its id, or nothing.
xs_unmanaged_window() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
        [[ "$(xs_prop "$id" _NET_WM_PID)" == "$1" ]] || continue
        [[ "$(xs_prop "$id" _NET_WM_WINDOW_TYPE)" == "$2" ]] || continue
        xwininfo -id "$id" | grep -q 'Override Redirect State: yes' || continue
        xwininfo -id "$id" | grep -q 'Map State: IsViewable' || continue
        echo "$id"
        return 0
    done
    return 1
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

# System V segments outlive their processes unless marked for removal; ipcs
# lists each with the process that made it.
xs_segments_of() {
    ipcs -m -p | awk -v pid="$1" '$1 ~ /^[0-9]+$/ && $3 == pid {n++} END {print n + 0}'
}
