#!/usr/bin/env bash
# The eyedropper on an output at scale 2, through screencopy and through the
# portal: Xwayland's root is in logical pixels, the desktop in device pixels,
# and the magnifier shows device pixels: the tip's logical point (x, y) is the
# device pixel (2x, 2y) in cell (2, 2), a cell a device pixel; the colour
# taken is the device pixel (2x - 1, 2y - 1).
# Usage: scale.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"

WL_OUTPUT_MODE=2560x2048
wl_prepare "$@" || exit 1
coordinates=$WL_DIR/coordinates.png
wl_coordinate_picture 2560 2048 "$coordinates" || exit 1
wl_start_sway "$coordinates fill" || exit 1
check "at scale 2 the root is the output's logical size" wl_scale 2
# swaybg draws the picture anew for the new scale.
check "the background lies on the device pixels one for one" xs_wait_for "$XS_WAIT" wl_desktop_is "$coordinates"
wl_start_portal || exit 1

for source in screencopy portal; do
    wl_start_program TINTARA_SCREEN_SOURCE=$source || exit 1
    expand_window || exit 1
    press_eyedropper
    check "$source: the magnifier shows the device pixels at the tip" hold_at 300 700 "$(coordinate_block 300 700 2)"
    check "$source: and at the next logical point" hold_at 301 701 "$(coordinate_block 301 701 2)"
    xdotool mouseup 1
    check "$source: released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
    check_eq "$source: the colour taken is the device pixel up and left of the tip" \
        "#$(wl_coordinate_rgb 601 1401)" "$(taken_colour)"
    wl_close_program
    check_eq "$source: closed, the program ends with 0" 0 "$PROGRAM_STATUS"
done
checks_done
