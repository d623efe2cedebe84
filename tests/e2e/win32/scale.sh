# The real program under Wine (the x86_64 build with the inspector) with the
# display set to DPI dots per inch in the prefix, as on a Windows machine
# scaled to 150 or 200 %: the window at that scale, its icons and the
# eyedropper's cursor at the sizes of the dpi, the pixel under the tip taken
# from another program's window, the arrow keys moving the sampled point a
# screen pixel while sampling (Wine's pointer warp would end the drag, so the
# pointer itself stays), and the palette's colour under the pointer, read back
# through the X clipboard; then WM_DPICHANGED to another dpi, as moving the
# window onto another monitor sends it: laid out again at once at that scale,
# in the suggested rectangle (moved up where that would leave the screen),
# with its colour kept.
#
#   scale.sh WORK DPI
here=$(dirname "$0")
source "$here/wine.sh"
work=$1
dpi=$2
title="Morvane Tintara by www.morvane.example"

WINE_LOG_PIXELS=$dpi wine_start "$work" inspector || exit 1
xs_require xclip display convert || exit 1
# Another program's window, #3456CD but for one pixel, (65, 45), of #12AB34.
convert -size 160x160 xc:'#3456CD' -fill '#12AB34' -draw 'point 65,45' "$PROBE_DIR/helper.png"
display -title helper -geometry +40+300 "$PROBE_DIR/helper.png" &
helper=$!
trap 'kill $helper 2>/dev/null; wine_cleanup' EXIT

w=$(window_named "$title") || { echo "FAIL no main window mapped" >&2; exit 1; }
hw=$(window_named helper) || { echo "FAIL no helper window" >&2; exit 1; }
client() { probe_cmd client; CLIENT=$(probe_reply client | cut -d' ' -f2-); }
client
read -r cx cy cw ch <<<"$CLIENT"

# A unit edge in device pixels, rounded half up; a point of the client area in units.
device() { echo $((($1 * dpi + 48) / 96)); }
ux() { echo $((cx + $(device "$1"))); }
uy() { echo $((cy + $(device "$1"))); }
click_units() { xdotool mousemove "$(ux "$1")" "$(uy "$2")" click 1; }
clipboard_is() { [[ "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)" == "$1" ]]; }
copy_html() { click_units 228 171; }
height_is() { client; [[ "$(cut -d' ' -f4 <<<"$CLIENT")" == "$1" ]]; }
magnifier_first_cell_is() { xs_pixel_is "$(ux 64)" "$(uy 27)" "$1"; }
pointer_at() { [[ "$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')" == "$1 $2" ]]; }
cursor_is() { probe_cmd cursor; [[ "$(probe_reply cursor)" == "cursor $1" ]]; }

check_eq "client area at $dpi dpi" "$(device 344) $(device 127)" "$cw $ch"
icon=$((32 * dpi / 96))
check_match "the taskbar icon at the size of $dpi dpi" "Icon \\($icon x $icon\\)" "$(xprop -id "$w" _NET_WM_ICON | head -n 1)"

read -r hx hy _ _ <<<"$(xs_client_geometry "$hw")"
px=$((hx + 65))
py=$((hy + 45))
check "the helper's pixel is shown" xs_wait_for "$XS_WAIT" xs_pixel_is "$px" "$py" 12AB34
xdotool mousemove "$(ux 20)" "$(uy 50)" mousedown 1 mousemove $((px + 2)) $((py + 2))
cursor_size=$((32 * dpi / 96))
check "the cursor at the size of $dpi dpi, its hotspot on the tip" xs_wait_for "$XS_WAIT" \
    cursor_is "$cursor_size $cursor_size hot 0 0"
check "two pixels off, the first cell shows the helper's background" xs_wait_for "$XS_WAIT" magnifier_first_cell_is 3456CD
xs_press Left Up
check "Left and Up move the sampled point a screen pixel each" xs_wait_for "$XS_WAIT" magnifier_first_cell_is 12AB34
check "the pointer stays" pointer_at $((px + 2)) $((py + 2))
xdotool mouseup 1
check "the release ends sampling" xs_wait_for "$XS_WAIT" xs_pixel_is "$(ux 15)" "$(uy 45)" 6080C0

click_units 10 119
check "expanded by 120 units" xs_wait_for "$XS_WAIT" height_is "$(device 247)"
copy_html
check "the eyedropper took the helper's pixel" xs_wait_for "$XS_WAIT" clipboard_is "#12AB34"

# The button is released only once the swatch shows the colour at the drag's end: a
# release that came before the program had handled the motion would end the drag where
# the press was.
swatch_shows() { xs_pixel_is "$(ux 150)" "$(uy 35)" "$1"; }
xdotool mousemove "$(ux 221)" "$(uy 9)" mousedown 1 mousemove "$(ux 276)" "$(uy 34)"
check "the palette's colour at (60, 30) while the button is held" xs_wait_for "$XS_WAIT" swatch_shows 7BFFFF
xdotool mouseup 1
copy_html
check "palette pick at (60, 30)" xs_wait_for "$XS_WAIT" clipboard_is "#7BFFFF"

screen_bottom=$(xdpyinfo | awk '/dimensions:/ {split($2, d, "x"); print d[2]}')
# At the suggested place, or moved up just as far as keeps the frame (Wine's X
# window, which holds it all) on the screen.
in_suggested_place() {
    local x y width height frame_y frame_height
    read -r x y width height <<<"$CLIENT"
    read -r _ frame_y _ frame_height <<<"$(xs_client_geometry "$w")"
    [[ "$x $width $height" == "$bx $(device 344) $(device 247)" ]] || return 1
    ((y == by && frame_y + frame_height <= screen_bottom)) || ((y < by && frame_y + frame_height == screen_bottom))
}
read -r bx by _ _ <<<"$CLIENT"
for other in $((dpi == 192 ? 96 : 192)) "$dpi"; do
    probe_cmd "dpi-$other"
    dpi=$other
    check "WM_DPICHANGED to $other dpi: laid out at its scale" xs_wait_for "$XS_WAIT" height_is "$(device 247)"
    client
    bx=$((bx + 10))
    by=$((by + 20))
    check "in the suggested place at its scale, on the screen" in_suggested_place
    read -r cx cy _ _ <<<"$CLIENT"
    by=$cy
    check "the colour kept, shown at $other dpi" xs_wait_for "$XS_WAIT" swatch_shows 7BFFFF
done

close_window "$w" "$PROBE_PID"
probe_exit_status
check_eq "closing ends the program with 0" 0 "$?"
checks_done
