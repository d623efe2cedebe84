#!/usr/bin/env bash
# The eyedropper on GNOME (gnome-shell headless with Xwayland and its real
# portal) through the portal's screenshot, the source when a screencast
# gives no frame in time. With the permission given, exact picks of the native
# background and nothing left in the user's folders. On first use, with no
# answer kept, the press ends at once while the desktop asks, with a line
# that says to press again; the shell's dialog answered Deny, the next press
# says that the desktop keeps the refusal and how to undo it; undone, the
# desktop asks again, and after Allow the next press works.
# Usage: gnome.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT GNOME_KEYS
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/desktops.sh"

wl_start_gnome_test "$@" || exit 1

wl_start_settled_program TINTARA_SCREEN_SOURCE=portal || exit 1
expand_window || exit 1
press_eyedropper
check "allowed: the magnifier shows the native background's block" hold_at 300 700 "$(coordinate_block 300 700)"
check "and follows the pointer (a picture of the whole desktop)" hold_at 900 200 "$(coordinate_block 900 200)"
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check_eq "the colour taken is the pixel up and left of the tip" "#$(wl_coordinate_rgb 899 199)" "$(taken_colour)"
check_eq "the portal's pictures are not left in the user's folders" "" "$(wl_home_pictures)"

# ---- first use: no answer kept, so the desktop asks (its dialog can take the
# pointer, and the program would never see the release)
wl_set_screenshot_permission unset || exit 1
first_use() {
    press_on_eyedropper
    xdotool mousemove 300 700
    check "$1: a box opens while the button is still held" error_box
    check "$1: it says to answer and press again" box_says "Der Desktop fragt, ob die Pipette den Bildschirm lesen darf."
    check "$1: sampling ended with it: the eyedropper is back" eyedropper_shown
    xdotool mouseup 1
    check "$1: OK closes it" close_box
    check_eq "$1: the colour is kept" "#$(wl_coordinate_rgb 899 199)" "$(taken_colour)"
}
first_use "first use"
# The shell's dialog takes only real Wayland input; Deny has the focus.
wl_gnome_keys Return || exit 1
check "Deny is kept by the desktop" xs_wait_for "$XS_WAIT" wl_permission_is screenshot screenshot "['no']"

press_on_eyedropper
xdotool mousemove 300 700
check "refused: the error box opens" error_box
check "it says that the desktop keeps the refusal" box_says "Die Bildschirmaufnahme wurde abgelehnt, und der Desktop hat" \
    "sich die Antwort gemerkt"
check "and how to undo it" box_says "DeletePermission"
xdotool mouseup 1
check "OK closes it" close_box
check_eq "the colour is kept" "#$(wl_coordinate_rgb 899 199)" "$(taken_colour)"

# The box's command, as the user would type it.
wl_as_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
    --object-path /org/freedesktop/impl/portal/PermissionStore \
    --method org.freedesktop.impl.portal.PermissionStore.DeletePermission screenshot screenshot '' >/dev/null ||
    check_fail "the box's command to undo the refusal failed"
first_use "undone, the desktop asks again"
wl_gnome_keys Tab Return || exit 1
check "Allow is kept by the desktop" xs_wait_for "$XS_WAIT" wl_permission_is screenshot screenshot "['yes']"
press_eyedropper
check "the next press after Allow works" hold_at 400 300 "$(coordinate_block 400 300)"
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check "no box came" no_box
check_eq "nothing is left in the user's folders" "" "$(wl_home_pictures)"

wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"
checks_done
