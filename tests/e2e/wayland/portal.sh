#!/usr/bin/env bash
# The eyedropper on sway through the desktop portal, forced: one screenshot at
# each press. Until it comes the colour stays; then the magnifier shows the
# exact block of the frozen picture, whatever the desktop does meanwhile, and
# the next press takes a fresh one. A stand-in portal that refuses or fails:
# the error box says so, the colour stays, and each press asks anew.
# Usage: portal.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT PORTAL_STANDIN
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
standin=$5

wl_prepare "$@" || exit 1
cp "$standin" "$WL_DIR/prefix/bin/portal_standin" && chmod a+rx "$WL_DIR/prefix/bin/portal_standin"
coordinates=$WL_DIR/coordinates.png
wl_coordinate_picture 1280 1024 "$coordinates" || exit 1
wl_start_sway "$coordinates fill" || exit 1
wl_start_portal || exit 1

# The portal itself, before the program is blamed for what it does.
read -r response uri <<<"$(wl_portal_shot)"
check_eq "the portal answers a screenshot" 0 "$response"
check "its picture is the background, pixel for pixel" wl_same_pixels "${uri#file://}" "$coordinates"
rm -f "${uri#file://}"

wl_start_program TINTARA_SCREEN_SOURCE=portal || exit 1
expand_window || exit 1

# While the picture is awaited the colour stays white; then it is the block's.
first=$(coordinate_block 300 700)
colour_waits() {
    magnifier_shows "$first" && return 0
    local swatch
    swatch=$(xs_pixel $((cx + SWATCH_X)) $((cy + SWATCH_Y)))
    [[ "$swatch" == FFFFFF || "$swatch" == "${first%% *}" ]] || echo "$swatch" >>"$WL_DIR/changed"
    return 1
}
press_eyedropper
xdotool mousemove 300 700
check "the magnifier shows the block of the picture" xs_wait_for "$XS_WAIT" colour_waits
check_eq "until it came the colour stayed" "" "$(cat "$WL_DIR/changed" 2>/dev/null)"

wl_background HEADLESS-1 0 0 "#22CC88" solid_color || exit 1
check "a new background does not show while held (the picture is frozen)" \
    hold_at 900 200 "$(coordinate_block 900 200)"
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check_eq "the colour taken is the picture's pixel up and left of the tip" "#$(wl_coordinate_rgb 899 199)" "$(taken_colour)"

press_eyedropper
check "the next press takes a fresh picture" hold_at 300 700 "$(solid_block 22CC88)"
xdotool mouseup 1
check_eq "and its colour" "#22CC88" "$(taken_colour)"
wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"

# ---- a portal that answers no: mode | what the box says
wl_stop_portal
while IFS='|' read -r -u 9 mode words; do
    IFS=';' read -r -a says <<<"$words"
    wl_start_bus || exit 1
    wl_spawn standin "$WL_DIR/prefix/bin/portal_standin" "--$mode" || exit 1
    xs_wait_for "$XS_WAIT" wl_bus_has org.freedesktop.portal.Desktop || { wl_fail "the stand-in portal did not start"; exit 1; }
    wl_start_program TINTARA_SCREEN_SOURCE=portal || exit 1
    expand_window || exit 1
    for press in first second; do
        press_on_eyedropper
        xdotool mousemove 300 700
        check "$mode, $press press: the error box opens" error_box
        check "$mode, $press press: it says why" box_says "${says[@]}"
        xdotool mouseup 1
        check "$mode, $press press: OK closes it" close_box
        check "$mode, $press press: and it does not come again" swatch_stays FFFFFF 10
        check "$mode, $press press: no other box" no_box
        check_eq "$mode, $press press: the colour is kept" "#FFFFFF" "$(taken_colour)"
    done
    wl_close_program
    check_eq "$mode: closed, the program ends with 0" 0 "$PROGRAM_STATUS"
    wl_kill standin
    wl_stop_portal
done 9<<'CASES'
cancel|Die Bildschirmaufnahme wurde abgelehnt:;die Pipette kann den Bildschirm
fail|Die Bildschirmaufnahme des Desktops ist fehlgeschlagen:;die Pipette kann den Bildschirm
CASES
checks_done
