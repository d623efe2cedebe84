#!/usr/bin/env bash
# The real picker under one window manager (or none) on a private Xvfb: it
# opens with its outer frame centred, stays above a normal window exactly while
# the pin is on, expands and collapses, stays above when openbox is killed and
# when a new one starts, and closes through WM_DELETE_WINDOW.
# Usage: window_managers.sh TINTARA DESKTOP_PEER WINDOW_MANAGER
#        WINDOW_MANAGER: openbox, icewm, fluxbox, xfwm4, twm or none
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1
peer=$2
wm=$3
deadline=$XS_WAIT

XS_SCREEN=1280x1024x24 xs_start --no-wm || exit 1
xs_require import xwininfo || exit 1
pid=
cover_pid=
dbus_pid=
trap 'kill $pid $cover_pid 2>/dev/null; xs_stop; [[ -n $dbus_pid ]] && kill $dbus_pid' EXIT

case $wm in
    openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
    icewm) icewm >/dev/null 2>&1 & ;;
    fluxbox) fluxbox >/dev/null 2>&1 & ;;
    xfwm4)
        eval "$(dbus-launch --sh-syntax)"
        dbus_pid=$DBUS_SESSION_BUS_PID
        xfwm4 --compositor=off >/dev/null 2>&1 &
        ;;
    twm) twm >/dev/null 2>&1 & ;;
    none) ;;
    *) echo "FAIL unknown window manager $wm" >&2; exit 1 ;;
esac
[[ $wm != none ]] && XS_WM_PID=$!
# Those with EWMH say when they run; twm is seen at work once it frames a window.
case $wm in
    twm | none) ;;
    *) xs_wait_for "$XS_START_WAIT" xs_wm_running || { echo "FAIL $wm did not start" >&2; exit 1; } ;;
esac

# A normal window of another program; once the window manager has framed it,
# the window manager is at work.
# On a loaded machine ImageMagick's viewer has been seen to never show its
# window: a new one is started when the last has not shown within 20 s.
for attempt in 1 2 3; do
    display -size 400x300 -geometry +0+0 -title cover xc:'#3366CC' >/dev/null 2>&1 &
    cover_pid=$!
    cover=$(xs_search 20 --name '^cover$') && break
    kill "$cover_pid" 2>/dev/null
    wait "$cover_pid" 2>/dev/null
done
[[ -n "$cover" ]] || { echo "FAIL no mapped window named [cover]" >&2; exit 1; }
framed() { [[ $(xwininfo -tree -id "$cover" | awk '/Parent window id/{print $4}') != $(xwininfo -root | awk '/Window id/{print $4}') ]]; }
[[ $wm == none ]] || xs_wait_for $deadline framed || { echo "FAIL $wm did not frame a window" >&2; exit 1; }

start=$(date +%s%N)
"$program" &
pid=$!
w=$(xs_window_of_pid "$pid") || exit 1
echo "start-up under $wm, to the window mapped as xdotool sees it: $((($(date +%s%N) - start) / 1000000)) ms"

# "x y width height border" of the outer frame: the root's child holding the window, its X
# border included (xwininfo's absolute corner lies outside the border).
outer_geometry() {
    local top=$w parent root
    root=$(xwininfo -root | awk '/Window id/{print $4}')
    while parent=$(xwininfo -tree -id "$top" | awk '/Parent window id/{print $4}') && [[ $parent != "$root" ]]; do
        top=$parent
    done
    xwininfo -id "$top" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
        /Width:/ {w = $NF} /Height:/ {h = $NF} /Border width:/ {b = $NF}
        END {print x, y, w + 2 * b, h + 2 * b, b}'
}
centred() {
    local x y width height
    read -r x y width height _ <<<"$(outer_geometry)"
    ((x == (1280 - width) / 2 && y == (1024 - height) / 2))
}
check "the outer frame is centred ($(outer_geometry))" xs_wait_for $deadline centred
# twm's frame is the one with an X border of its own: the centring above counts it.
if [[ $wm == twm ]]; then
    read -r _ _ _ _ border <<<"$(outer_geometry)"
    check "twm's frame has an X border ($border px)" test "$border" -gt 0
fi

read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"
# The cover lies over the swatch C1 (at 150, 35) but leaves the pin (at 10, 10) free.
xdotool windowmove --sync "$cover" $((cx + 100)) $((cy - 50)) 2>/dev/null || xdotool windowmove "$cover" $((cx + 100)) $((cy - 50))
# As a user brings a window to the front: activating it where the window
# manager can be asked to (fluxbox ignores other clients' raise requests).
raise_cover() {
    case $wm in
        twm | none) xdotool windowraise "$cover" ;;
        *) xdotool windowactivate "$cover" ;;
    esac
}
picker_above() { "$peer" above "$w" "$cover"; }
cover_above() { "$peer" above "$cover" "$w"; }
swatch_shows() { xs_pixel_is $((cx + 150)) $((cy + 35)) "$1"; }

raise_cover
check "pin on: the picker stays above a window raised over it" xs_wait_for $deadline picker_above
check "pin on: the swatch is seen over the cover" xs_wait_for $deadline swatch_shows FFFFFF

toggle_on_top
raise_cover
check "pin off: a window raised over the picker covers it" xs_wait_for $deadline cover_above
check "pin off: the cover is seen over the swatch" xs_wait_for $deadline swatch_shows 3366CC

toggle_on_top
check "pin on again: the picker comes back above" xs_wait_for $deadline picker_above
raise_cover
check "pin on again: it stays above" xs_wait_for $deadline picker_above
check "pin on again: the swatch is seen" xs_wait_for $deadline swatch_shows FFFFFF

height_is() { [[ $(xwininfo -id "$w" | awk '/Height:/{print $NF}') == "$1" ]]; }
toggle_expanded
check "<< expands to 247" xs_wait_for $deadline height_is 247
toggle_expanded
check ">> collapses to 127" xs_wait_for $deadline height_is 127

# ---- openbox killed under the pinned picker, then a new one
if [[ $wm == openbox ]]; then
    # A dead window manager leaves its check window's name on the root.
    wm_alive() {
        local check
        check=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}')
        [[ -n $check ]] && xprop -id "$check" _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1
    }
    state_above() { xprop -id "$w" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
    kill -9 "$XS_WM_PID"
    wait "$XS_WM_PID" 2>/dev/null
    XS_WM_PID=
    check "openbox killed: the picker is on top" xs_wait_for $deadline picker_above
    xdotool windowraise "$cover"
    check "openbox gone: the picker stays above a window raised over it" xs_wait_for $deadline picker_above
    check "openbox gone: the swatch is seen over the cover" xs_wait_for $deadline swatch_shows FFFFFF

    openbox --sm-disable >/dev/null 2>&1 &
    XS_WM_PID=$!
    xs_wait_for "$XS_START_WAIT" wm_alive || { echo "FAIL openbox did not start again" >&2; exit 1; }
    check "a new openbox is asked to keep the picker above" xs_wait_for $deadline state_above
    xdotool windowactivate "$cover"
    check "a new openbox: the picker stays above a window raised over it" xs_wait_for $deadline picker_above
fi

"$peer" close "$w"
status=124
ended() { ! kill -0 "$pid" 2>/dev/null; }
if xs_wait_for $deadline ended; then wait "$pid"; status=$?; fi
pid=
check_eq "WM_DELETE_WINDOW ends the program with 0" 0 "$status"
checks_done
