#!/usr/bin/env bash
# The eyedropper on GNOME (gnome-shell headless with its real portal) live
# through the ScreenCast portal, with the desktop's answer kept: the restore
# token the program stored is taken without a dialog, the picks are exact,
# and the magnifier follows a change of the screen while the button is held
# (the portal's screenshot would stay frozen), once the shell itself shows
# the change. The portal's session ends a few seconds after the release.
# Usage: gnome_screencast.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT GNOME_PIXEL
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/desktops.sh"

wl_start_gnome_test "$@" || exit 1
plain=$WL_DIR/plain.png
convert -size 1280x1024 xc:'#3A6EA5' "$plain" || exit 1
chmod a+r "$plain"
token=$(cat /proc/sys/kernel/random/uuid)
wl_seed_screencast_token "$token" || exit 1
token_file=$WL_DIR/home/.local/state/tintara/screencast-token
wl_as_user mkdir -p "$(dirname "$token_file")" && echo "$token" | wl_as_user tee "$token_file" >/dev/null || exit 1

wl_start_settled_program || exit 1
expand_window || exit 1
press_eyedropper
check "the magnifier shows the native background's block" hold_at 300 700 "$(coordinate_block 300 700)"
check "and follows the pointer" hold_at 900 200 "$(coordinate_block 900 200)"
check "a portal session is open while sampling" wl_portal_session_open
wl_gnome_background "$plain"
# The desktop's own redraw can take its time on a busy machine: the program is
# asked only once the shell shows the change.
check "the shell shows the new background" xs_wait_for "$XS_WAIT" wl_gnome_shows 900 200 3A6EA5
check "live: the new background shows while the button is held" \
    xs_wait_for "$XS_WAIT" magnifier_shows "$(solid_block 3A6EA5)"
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check_eq "the colour taken is the new background's" "#3A6EA5" "$(taken_colour)"
check "no box came" no_box
check_eq "the kept token is the one the desktop knows" "$token" "$(cat "$token_file")"
check "the portal's session ends a few seconds after the release" xs_wait_for 10 wl_no_portal_session
check_eq "the portal's screenshots are not left in the user's folders" "" "$(wl_home_pictures)"

wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"
checks_done
