#!/usr/bin/env bash
# The eyedropper on sway through the compositor's screencopy, which the program
# picks by itself under Xwayland: over a background whose pixels name their
# coordinates the magnifier shows the exact block under the tip, live while
# held, across two outputs of different sizes; what no output shows reads
# black; the release takes the pixel up and left of the tip; over its own
# window it samples that window.
# Usage: screencopy.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"

wl_prepare "$@" || exit 1
coordinates=$WL_DIR/coordinates.png
wl_coordinate_picture 1280 1024 "$coordinates" || exit 1
wl_start_sway "$coordinates fill" || exit 1
check "the background lies on the output pixel for pixel" xs_wait_for "$XS_WAIT" wl_desktop_is "$coordinates"

# HEADLESS-2, 640x480 and solid, to the right: the root is 1920x1024, and
# below y 480 right of x 1280 no output shows anything. The pointer cannot go
# there (Xwayland keeps it on the outputs), but a block at the edge reaches in.
wl_add_output 640x480 1280 0 || exit 1
check "a second output widens the root" xs_wait_for "$XS_WAIT" wl_root_is 1920x1024
second=3366CC
wl_background HEADLESS-2 1280 0 "#$second" solid_color || exit 1

desktop_rgb() {
    if (($1 < 1280)); then
        wl_coordinate_rgb "$1" "$2"
    elif (($2 < 480)); then
        echo "$second"
    else
        echo 000000
    fi
}

desktop_block() {
    local row column words=()
    for ((row = 0; row < 6; row++)); do
        for ((column = 0; column < 6; column++)); do words+=("$(desktop_rgb $(($1 - 1 + column)) $(($2 - 1 + row)))"); done
    done
    echo "${words[*]}"
}

wl_start_program || exit 1
expand_window || exit 1
press_eyedropper
check "the magnifier shows the block under the tip" hold_at 300 700 "$(desktop_block 300 700)"
check "and keeps showing it while held" holds "$(desktop_block 300 700)" 10
check "it follows the pointer (live)" hold_at 900 200 "$(desktop_block 900 200)"
check "the block spans both outputs" hold_at 1278 300 "$(desktop_block 1278 300)"
check "the second output reads too" hold_at 1500 200 "$(desktop_block 1500 200)"
second=DD7711
wl_background HEADLESS-2 1280 0 "#$second" solid_color
check "a change of the desktop shows while held" xs_wait_for "$XS_WAIT" magnifier_shows "$(desktop_block 1500 200)"
check "below the smaller output, black" hold_at 1500 479 "$(desktop_block 1500 479)"
check "beside the taller output, black" hold_at 1279 700 "$(desktop_block 1279 700)"
check "back on the first output" hold_at 1200 950 "$(desktop_block 1200 950)"
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check_eq "the colour taken is the pixel up and left of the tip" "#$(wl_coordinate_rgb 1199 949)" "$(taken_colour)"
check "and nothing went wrong" no_box

# The palette does not change while the eyedropper samples it.
own_x=$((cx + 216 + 60))
own_y=$((cy + 4 + 30))
own=$(root_block "$own_x" "$own_y")
press_eyedropper
check "over its own window it samples that window" hold_at "$own_x" "$own_y" "$own"
xdotool mouseup 1
check_eq "and takes its pixel" "#${own%% *}" "$(taken_colour)"

wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"
checks_done
