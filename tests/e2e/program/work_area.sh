#!/usr/bin/env bash
# The window stays in the work area on a real desktop: openbox with a tint2
# panel along the bottom of the screen, whose strut the window manager leaves
# out of _NET_WORKAREA. Expanding the window just above the panel moves it up
# just enough; a change of scale at the bottom-right corner moves it back in;
# where it fits it keeps its corner.
# Usage: work_area.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1

XS_SCREEN=1280x1024x24 xs_start || exit 1
xs_require tint2 xrdb || exit 1
config=$(mktemp -d)
cat >"$config/tint2rc" <<'EOF'
panel_items = T
panel_position = bottom center horizontal
panel_size = 100% 40
strut_policy = follow_size
EOF
xrdb -nocpp -load <<<"Xft.dpi: 96"
tint2 -c "$config/tint2rc" >/dev/null 2>&1 &
panel=$!
pid=
trap 'kill $pid $panel 2>/dev/null; rm -rf "$config"; xs_stop' EXIT
work_area_bottom_is() { [[ "$(xprop -root _NET_WORKAREA | awk -F'[=,]' '{print $3 + $5}')" == "$1" ]]; }
check "the panel takes 40 pixels off the work area" xs_wait_for "$XS_WAIT" work_area_bottom_is 984

"$program" &
pid=$!
w=$(xs_window_of_pid "$pid") || exit 1
read -r left right top bottom <<<"$(xs_frame_extents "$w")"
# The frame on the screen: "left top right bottom", borders included.
frame() {
    local x y width height
    read -r x y width height <<<"$(xs_client_geometry "$w")"
    echo "$((x - left)) $((y - top)) $((x + width + right)) $((y + height + bottom))"
}
frame_is() { [[ "$(frame)" == "$1" ]]; }
# BTN, wherever the window is now.
expand_or_collapse() {
    read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"
    toggle_expanded
}
read -r fx fy fr fb <<<"$(frame)"
width=$((fr - fx))
collapsed=$((fb - fy))

# Just above the panel: growing by 120 would go 100 pixels behind it.
xdotool windowmove --sync "$w" $((100 + left)) $((984 - 20 - collapsed + top))
check "placed just above the panel" xs_wait_for "$XS_WAIT" frame_is "100 $((964 - collapsed)) $((100 + width)) 964"
expand_or_collapse
check "expanding there moves it up just enough" \
    xs_wait_for "$XS_WAIT" frame_is "100 $((984 - collapsed - 120)) $((100 + width)) 984"
expand_or_collapse
check "collapsing never moves it" xs_wait_for "$XS_WAIT" frame_is "100 $((984 - collapsed - 120)) $((100 + width)) $((984 - 120))"

# Where it fits, expanding keeps the corner.
xdotool windowmove --sync "$w" $((300 + left)) $((200 + top))
check "placed in the middle" xs_wait_for "$XS_WAIT" frame_is "300 200 $((300 + width)) $((200 + collapsed))"
expand_or_collapse
check "expanding where it fits keeps the corner" \
    xs_wait_for "$XS_WAIT" frame_is "300 200 $((300 + width)) $((200 + collapsed + 120))"

# At the bottom-right corner of the work area, the scale doubles.
xdotool windowmove --sync "$w" $((1280 - width + left)) $((984 - collapsed - 120 + top))
check "placed in the corner" xs_wait_for "$XS_WAIT" frame_is "$((1280 - width)) $((864 - collapsed)) 1280 984"
xrdb -nocpp -merge <<<"Xft.dpi: 192"
frame_inside() {
    local x y r b
    read -r x y r b <<<"$(frame)"
    ((x >= 0 && y >= 0 && r == 1280 && b == 984 && r - x > 2 * 344))
}
check "at twice the scale the frame is moved back into the work area" xs_wait_for "$XS_WAIT" frame_inside
checks_done
