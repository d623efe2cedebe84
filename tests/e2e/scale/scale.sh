#!/usr/bin/env bash
# The real picker on a private Xvfb with openbox at a display scale of 2, as a
# person with a 4K screen sets it: Xft.dpi 192 in the X resources (xft),
# GDK_SCALE=2 (gdk), or Xft.dpi set and changed while it runs (change). The
# window is its 96-dpi layout at twice the pixels, its pictures are crisp
# (every picture pixel a 2x2 block), the eyedropper's cursor is twice as
# large and takes the one screen pixel under its tip, the arrow keys move the
# pointer a screen pixel while sampling, and the palette gives the colour
# under the pointer; all read back through the copy buttons.
# Usage: scale.sh TINTARA SCALE_PEER MODE
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1
peer=$2
mode=$3

XS_SCREEN=1280x1024x24 xs_start || exit 1
xs_require xclip xsetroot xrdb import || exit 1

set_dpi() { xrdb -nocpp -load <<<"Xft.dpi: $1"; }
case "$mode" in
xft) set_dpi 192 ;;
gdk) export GDK_SCALE=2 ;;
change) ;;
*) echo "unknown mode $mode" >&2; exit 2 ;;
esac

# The root: one pixel of each 16x16 tile, (5, 3), is #12AB34, the rest #3456CD,
# so only the pixel itself gives its colour.
tile=$(mktemp)
cat >"$tile" <<'EOF'
#define tile_width 16
#define tile_height 16
static unsigned char tile_bits[] = {
   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00, 0x00,
   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
   0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };
EOF
xsetroot -bitmap "$tile" -fg "#12AB34" -bg "#3456CD"
rm -f "$tile"

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null; xs_stop' EXIT
w=$(xs_window_of_pid "$pid") || exit 1

s=2   # device pixels a unit
read -r cx cy cw ch <<<"$(xs_client_geometry "$w")"
client_size_is() { read -r _ _ width height <<<"$(xs_client_geometry "$w")"; [[ "${width}x$height" == "$1" ]]; }
client_corner() { read -r x y _ _ <<<"$(xs_client_geometry "$w")"; echo "$x $y"; }

if [[ "$mode" == change ]]; then
    check_eq "unscaled at first" "344x127" "${cw}x${ch}"
    corner=$(client_corner)
    set_dpi 192
    check "Xft.dpi 192 while running: 688x254" xs_wait_for "$XS_WAIT" client_size_is 688x254
    check_eq "laid out again in place" "$corner" "$(client_corner)"
    read -r cx cy cw ch <<<"$(xs_client_geometry "$w")"
else
    read -r left right top bottom <<<"$(xs_frame_extents "$w")"
    check_eq "client area" "688x254" "${cw}x${ch}"
    check_eq "centred on the desktop by its scaled size" \
        "$(((1280 - cw - left - right) / 2)) $(((1024 - ch - top - bottom) / 2))" "$((cx - left)) $((cy - top))"
fi

# The screen position of a point of the client area given in units.
ux() { echo $((cx + s * $1)); }
uy() { echo $((cy + s * $1)); }
click_units() { xdotool mousemove "$(ux "$1")" "$(uy "$2")" click 1; }
copy_html() { click_units 228 171; }

# Succeeds when every 2x2 block of the area (units, from the client origin)
# is one colour, and the area holds at least three colours.
in_blocks_of_two() {
    import -window root -crop "$((s * $3))x$((s * $4))+$(ux "$1")+$(uy "$2")" -depth 8 txt:- 2>/dev/null | awk -F'[,: ]+' '
        /^[0-9]/ { colour[$1, $2] = $0; sub(/.*#/, "", colour[$1, $2]); sub(/ .*/, "", colour[$1, $2]);
                   seen[colour[$1, $2]] = 1; if ($1 > maxX) maxX = $1; if ($2 > maxY) maxY = $2 }
        END {
            for (x = 0; x < maxX; x += 2) for (y = 0; y < maxY; y += 2) {
                c = colour[x, y]
                if (colour[x + 1, y] != c || colour[x, y + 1] != c || colour[x + 1, y + 1] != c) exit 1
            }
            n = 0; for (c in seen) n++
            exit n < 3
        }'
}
check "the stay-on-top picture is crisp" in_blocks_of_two 1 1 20 20
check "the eyedropper picture is crisp" in_blocks_of_two 7 37 32 32
check "the palette is crisp" in_blocks_of_two 216 4 40 40

magnifier_cell() { xs_pixel "$(ux $((59 + 10 * ($1 - 1) + 5)))" "$(uy $((22 + 10 * ($2 - 1) + 5)))"; }
magnifier_cell_is() { [[ "$(magnifier_cell "$1" "$2")" == "$3" ]]; }
pointer_at() { [[ "$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')" == "$1 $2" ]]; }

# Sampling: the tip one pixel right of and below (165, 163), the tile's own
# pixel, which the first cell shows; the tip's pixel itself is the other colour.
# A blue pixel of the eyedropper picture, covered while sampling.
eyedropper_shown() { xs_pixel_is "$(ux 15)" "$(uy 45)" 6080C0; }
eyedropper_hidden() { ! eyedropper_shown; }
xdotool mousemove "$(ux 20)" "$(uy 50)" mousedown 1
check "sampling starts" xs_wait_for "$XS_WAIT" eyedropper_hidden
xdotool mousemove 167 165
check "the cursor at twice its size, hotspot on the tip" xs_wait_for "$XS_WAIT" \
    bash -c "[[ \$('$peer' cursor) == '64x64 hot 0,0' ]]"
check "off the pixel, the first cell shows the rest" xs_wait_for "$XS_WAIT" magnifier_cell_is 1 1 3456CD
xs_press Left Up
check "Left and Up move the pointer one screen pixel each" xs_wait_for "$XS_WAIT" pointer_at 166 164
check "the first cell shows the screen pixel up and left of the tip" xs_wait_for "$XS_WAIT" magnifier_cell_is 1 1 12AB34
check "the tip's own pixel is the next cell" magnifier_cell_is 2 2 3456CD
xs_press shift+Right
check "Shift+Right moves ten" xs_wait_for "$XS_WAIT" pointer_at 176 164
xs_press shift+Left
check "Shift+Left moves back" xs_wait_for "$XS_WAIT" pointer_at 166 164
check "the magnifier follows" xs_wait_for "$XS_WAIT" magnifier_cell_is 1 1 12AB34
xdotool mouseup 1
check "releasing ends sampling" xs_wait_for "$XS_WAIT" eyedropper_shown

click_units 10 119
check "expanded to 688x494" xs_wait_for "$XS_WAIT" client_size_is 688x494
copy_html
check "the eyedropper took the pixel under its tip" xs_wait_for "$XS_WAIT" clipboard_is "#12AB34"

# The palette's colour at (60, 30) in units, from its last device pixel.
drag "$(ux 221)" "$(uy 9)" $(($(ux 277) - 1)) $(($(uy 35) - 1))
copy_html
check "palette pick at (60, 30)" xs_wait_for "$XS_WAIT" clipboard_is "#7BFFFF"
drag "$(ux 266)" "$(uy 64)" 1270 "$(uy 64)"
copy_html
check "dragging past the right edge keeps column 119" xs_wait_for "$XS_WAIT" clipboard_is "#FF0008"

if [[ "$mode" == change ]]; then
    set_dpi 144
    check "Xft.dpi 144 while running: 516x371" xs_wait_for "$XS_WAIT" client_size_is 516x371
    xrdb -remove
    check "no Xft.dpi: 344x247" xs_wait_for "$XS_WAIT" client_size_is 344x247
    check_eq "still in place" "$corner" "$(client_corner)"
    s=1
    copy_html
    check "the colour kept" xs_wait_for "$XS_WAIT" clipboard_is "#FF0008"
fi

xs_key "$w" alt+F4
status=124
xs_wait_for "$XS_WAIT" bash -c "! kill -0 $pid" && { wait "$pid"; status=$?; }
check_eq "closing ends the program with exit code 0" 0 "$status"
checks_done
