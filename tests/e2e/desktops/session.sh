#!/usr/bin/env bash
# The real picker and the X session around it, on a private Xvfb with openbox:
# its command line, two monitors of different sizes, an X server started from
# a Wayland session (WAYLAND_DISPLAY set, but no Xwayland), a Wayland screen
# source forced where none can start, and its window destroyed by another
# client while it owns the clipboard.
# Usage: session.sh TINTARA HOSTILE_PEER FIND_TEXT
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1
peer=$2
find_text=$3

XS_SCREEN=2560x1024x24 xs_start || exit 1
xs_require xclip xrandr import || exit 1
work=$(mktemp -d)
pid=
manager_pid=
trap 'kill $pid $manager_pid 2>/dev/null; xs_stop; rm -rf "$work"' EXIT

# ---- the command line, read the GNU way: argument | exit code | what must be on stdout | on
# stderr (a bad one: one line that says what, one that says where help is)
try_help="Try 'tintara --help'\\.$"
while IFS='|' read -r arguments code out err; do
    # shellcheck disable=SC2086
    "$program" $arguments >"$work/out" 2>"$work/err"
    check_eq "'$arguments' exits with $code" "$code" "$?"
    check_match "'$arguments' on stdout" "$out" "$(cat "$work/out")"
    check_match "'$arguments' on stderr" "${err/TRY/$try_help}" "$(cat "$work/err")"
done <<'CASES'
--help|0|^Usage: tintara \[--display NAME\].*--version|^$
-h|0|^Usage: tintara|^$
--he|0|^Usage: tintara|^$
--version|0|^tintara [0-9]+\.[0-9]+$|^$
--vers|0|^tintara [0-9]+\.[0-9]+$|^$
--version --help|0|^Usage: tintara|^$
--bogus|2|^$|^tintara: unknown option '--bogus'.TRY
-x --help|2|^$|^tintara: unknown option '-x'.TRY
--help=yes|2|^$|^tintara: option '--help' takes no value.TRY
-display|2|^$|^tintara: option '-display' needs the name of a display.TRY
--disp|2|^$|^tintara: option '--disp' needs the name of a display.TRY
--display=|2|^$|^tintara: option '--display' needs the name of a display.TRY
picture.png|2|^$|^tintara: unexpected argument 'picture.png'.TRY
--version -- --help|2|^$|^tintara: unexpected argument '--help'.TRY
-display :1999|1|^$|^tintara: cannot open the X display ":1999"$
--display=:1999|1|^$|^tintara: cannot open the X display ":1999"$
CASES

# Every spelling of the option chooses the display, whatever DISPLAY says.
for option in "-display $DISPLAY" "--display $DISPLAY" "--display=$DISPLAY" "--disp $DISPLAY"; do
    # shellcheck disable=SC2086
    DISPLAY=:1999 "$program" $option &
    pid=$!
    w=$(xs_window_of_pid "$pid") && check_pass "'$option' opens the window there" ||
        check_fail "'$option' opens the window there" "no window"
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=
done

# ---- two monitors side by side, of different sizes, the right one primary
xrandr --setmonitor left 1280/338x1024/270+0+0 none >/dev/null
xrandr --setmonitor '*right' 1024/270x768/203+1280+0 none >/dev/null
check_match "two monitors" "right" "$(xrandr --listactivemonitors)"
"$program" &
pid=$!
w=$(xs_window_of_pid "$pid") || exit 1
read -r left right top bottom <<<"$(xs_frame_extents "$w")"
centred_on_primary() {
    local x y width height
    read -r x y width height <<<"$(xs_client_geometry "$w")"
    [[ "$((x - left)) $((y - top))" == "$((1280 + (1024 - width - left - right) / 2)) $(((768 - height - top - bottom) / 2))" ]]
}
check "centred on the primary monitor" xs_wait_for "$XS_WAIT" centred_on_primary
read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"

# ---- a Wayland screen source forced on this X server: nothing is read, and the
# first press says so; the root's colour is never taken.
box_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null | grep -vx "$2" | head -n 1; }
box_mapped() { box=$(box_of "$pid" "$w") && [[ -n $box ]]; }
box_says() { import -window "$box" "$work/box.png" 2>/dev/null && "$find_text" "$work/box.png" "$@" >/dev/null; }
box_gone() { ! xwininfo -id "$box" 2>/dev/null | grep -q IsViewable; }
swatch_stays() {
    local read
    for ((read = 0; read < $2; read++)); do xs_pixel_is $((cx + 150)) $((cy + 35)) "$1" || return 1; done
}
kill "$pid"
wait "$pid" 2>/dev/null
pid=
xsetroot -solid "#12AB34"
for source in screencopy portal; do
    TINTARA_SCREEN_SOURCE=$source "$program" 2>"$work/stderr" &
    pid=$!
    w=$(xs_window_of_pid "$pid") || exit 1
    read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"
    press_eyedropper
    xdotool mousemove 100 900
    box=
    check "$source forced: the first press opens the error box" xs_wait_for "$XS_WAIT" box_mapped
    check "$source forced: it says that the screen source cannot be used" \
        xs_wait_for "$XS_WAIT" box_says "Die gewählte Bildschirmquelle steht nicht zur"
    xdotool mouseup 1
    xdotool key --window "$box" Return
    check "$source forced: Return closes it" xs_wait_for "$XS_WAIT" box_gone
    press_eyedropper
    xdotool mousemove 100 900
    check "$source forced: a second press does not take the root's colour" swatch_stays FFFFFF 10
    xdotool mouseup 1
    check_match "$source forced: standard error says why" "no $source screen source" "$(cat "$work/stderr")"
    kill "$pid"
    wait "$pid" 2>/dev/null
    pid=
done

# ---- WAYLAND_DISPLAY in the environment does not make this Xvfb an Xwayland.
WAYLAND_DISPLAY=wayland-0 "$program" 2>"$work/stderr" &
pid=$!
w=$(xs_window_of_pid "$pid") || exit 1
read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"
check "with WAYLAND_DISPLAY set, the eyedropper reads this server's screen" sample_at 100 900 12AB34
windows=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
check_eq "and no error box opens" 1 "$windows"
loads_no_wayland() { ! grep -qE 'wayland|libsystemd|pipewire' "/proc/$pid/maps"; }
check "nor anything of a Wayland session (its module, wayland-client, sd-bus, PipeWire)" loads_no_wayland

# ---- destroyed by another client: the clipboard goes to the manager, exit 0
"$peer" manager 60 >"$work/manager" &
manager_pid=$!
xs_wait_for "$XS_WAIT" grep -qx ready "$work/manager" || echo "FAIL the clipboard manager did not start" >&2
height_is() { [[ $(xwininfo -id "$w" | awk '/Height:/{print $NF}') == "$1" ]]; }
toggle_expanded
xs_wait_for "$XS_WAIT" height_is 247
copy_html
check "the colour is copied" xs_wait_for "$XS_WAIT" clipboard_is "#12AB34"
xdotool windowclose "$w"
status=124
ended() { ! kill -0 "$pid" 2>/dev/null; }
if xs_wait_for "$XS_WAIT" ended; then wait "$pid"; status=$?; fi
pid=
check_eq "a window destroyed from outside ends the program with 0" 0 "$status"
check "the clipboard manager saved the colour" grep -qx "saved #12AB34" "$work/manager"
checks_done
