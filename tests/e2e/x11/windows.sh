#!/usr/bin/env bash
# The tool window's hints, placement, size, stacking and closing, and a modal
# dialog, as openbox and the X tools see them; then placement without a WM.
# Usage: windows.sh BACKEND_PROBE
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/probe.sh"
probe=$1

probe_session "$probe" 100 50 || exit 1
w=$PROBE_WINDOW

outer_top_left() {
    local x y width height left right top bottom
    read -r x y width height <<<"$(xs_client_geometry "$w")"
    read -r left right top bottom <<<"$(xs_frame_extents "$w")"
    echo "$((x - left)) $((y - top))"
}
outer_at() { [[ "$(outer_top_left)" == "$1" ]]; }

check_eq "window type is utility" "_NET_WM_WINDOW_TYPE_UTILITY" "$(xs_prop "$w" _NET_WM_WINDOW_TYPE)"
check_match "always on top from the start" "_NET_WM_STATE_ABOVE" "$(xs_prop "$w" _NET_WM_STATE)"
check_eq "WM_CLASS" '"tintara", "Tintara"' "$(xs_prop "$w" WM_CLASS)"
check_eq "_NET_WM_PID names the process" "$PROBE_PID" "$(xs_prop "$w" _NET_WM_PID)"
check_eq "caption in UTF-8" '"Probe ö window"' "$(xs_prop "$w" _NET_WM_NAME)"
check_eq "icon name" '"Probe"' "$(xs_prop "$w" _NET_WM_ICON_NAME)"
check_eq "close and move only, title and border" "0x3, 0x24, 0xa, 0x0, 0x0" "$(xs_prop "$w" _MOTIF_WM_HINTS)"
hints=$(xprop -id "$w" WM_NORMAL_HINTS)
check_match "fixed size: minimum" "minimum size: 344 by 127" "$hints"
check_match "fixed size: maximum" "maximum size: 344 by 127" "$hints"
icons=$(xprop -id "$w" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | sort -u | tr '\n' ' ')
check_match "_NET_WM_ICON carries the icon's images" "Icon \(16 x 16\).*Icon \(32 x 32\)" "$icons"
# The window manager may still be fitting its frame around the new window.
xs_wait_for "$XS_WAIT" outer_at "100 50"
check_eq "placed where asked before mapping (outer corner)" "100 50" "$(outer_top_left)"

probe_cmd geometry 1
read -r _ _ ox oy _ left top right bottom <<<"$(probe_reply geometry)"
check_eq "frame insets are the WM's frame extents" "$(xs_frame_extents "$w" | awk '{print $1, $3, $2, $4}')" \
    "$left $top $right $bottom"
read -r cx cy _ <<<"$(xs_client_geometry "$w")"
check_eq "client origin on the root" "$cx $cy" "$ox $oy"

probe_cmd move 1 300 200
xs_wait_for "$XS_WAIT" outer_at "300 200"
check_eq "moved at run time (outer corner)" "300 200" "$(outer_top_left)"

probe_cmd topmost 1 0
xs_wait_for "$XS_WAIT" bash -c "! xprop -id $w _NET_WM_STATE | grep -q ABOVE"
check "on-top switched off" bash -c "! xprop -id $w _NET_WM_STATE | grep -q ABOVE"
probe_cmd topmost 1 1
xs_wait_for "$XS_WAIT" bash -c "xprop -id $w _NET_WM_STATE | grep -q ABOVE"
check "on-top switched on again" bash -c "xprop -id $w _NET_WM_STATE | grep -q ABOVE"
check_eq "switching on-top does not move the window" "300 200" "$(outer_top_left)"

probe_cmd size 1 344 247
xs_wait_for "$XS_WAIT" bash -c "xwininfo -id $w | grep -q 'Height: 247'"
check_eq "taller by 120" "344 247" "$(xs_client_geometry "$w" | awk '{print $3, $4}')"
check_eq "growing keeps the top-left corner" "300 200" "$(outer_top_left)"
check_match "size hints follow the new height" "maximum size: 344 by 247" "$(xprop -id "$w" WM_NORMAL_HINTS)"

probe_cmd taskbar 1 "Tintara ü"
check_eq "taskbar name in UTF-8" '"Tintara ü"' "$(xs_prop "$w" _NET_WM_ICON_NAME)"
check_match "taskbar name in Latin-1 for ICCCM" '^WM_ICON_NAME\(STRING\)' "$(xprop -id "$w" WM_ICON_NAME)"

timeout "$XS_WAIT" xdotool windowactivate --sync "$w" >/dev/null 2>&1
probe_cmd enable 1 0
xs_press alt+F4
# openbox handles the key before this move, so once the window has moved the
# close request, if any, is on its way to the probe.
probe_cmd move 1 310 210
xs_wait_for "$XS_WAIT" outer_at "310 210"
probe_cmd pos
probe_cmd pos
check_eq "a disabled window ignores the close request" 0 "$(probe_count '^close')"
probe_cmd enable 1 1

probe_cmd dialog 1
d=$(xs_window_named "Probe dialog")
xs_wait_for "$XS_WAIT" bash -c "xprop -id $d _NET_WM_STATE | grep -q MODAL"
check_eq "dialog type" "_NET_WM_WINDOW_TYPE_DIALOG" "$(xs_prop "$d" _NET_WM_WINDOW_TYPE)"
check_match "dialog is modal" "_NET_WM_STATE_MODAL" "$(xs_prop "$d" _NET_WM_STATE)"
check_match "dialog is transient for the tool window" "$(printf '0x%x' "$w")" "$(xprop -id "$d" WM_TRANSIENT_FOR)"
stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | tr -d ',' | tr ' ' '\n' | grep '^0x' |
    while read -r id; do printf '%d\n' "$id"; done)
check "dialog stacks above the on-top tool window" bash -c \
    "echo '$stacking' | grep -n . | awk -F: '\$2==$w{m=\$1} \$2==$d{d=\$1} END{exit !(d>m)}'"

# While its modal dialog is open the tool window cannot be activated: close the dialog first.
xs_key "$d" alt+F4
probe_wait_line "$XS_WAIT" '^close 2$'
xs_key "$w" alt+F4
probe_wait_line "$XS_WAIT" '^close 1$'
check_eq "the close button asks to close (WM_DELETE_WINDOW)" "close 1" "$(probe_reply close)"
probe_stop
check_eq "exits cleanly after closing" 0 $?

xs_stop
xs_start --no-wm || exit 1
probe_start "$probe" 40 30 || exit 1
w=$PROBE_WINDOW
probe_cmd geometry 1
check_match "no window manager: no frame" " insets 0 0 0 0$" "$(probe_reply geometry)"
check_eq "no window manager: placed where asked" "40 30" "$(xs_client_geometry "$w" | awk '{print $1, $2}')"

# The server going away ends dispatch() with false instead of exiting inside Xlib.
kill "$XS_XVFB_PID"
xs_wait_for "$XS_WAIT" bash -c "! kill -0 $PROBE_PID"
wait "$PROBE_PID"
check_eq "a lost display ends the event loop" 3 $?
check_eq "and says so" "connection lost" "$(probe_reply connection)"
PROBE_PID=
checks_done
