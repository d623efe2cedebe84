#!/usr/bin/env bash
# The eyedropper on Weston (its X11 backend in an Xvfb, with Xwayland), whose
# window manager crashes, and Weston with it, on a dialog transient for a
# utility window: the error box and the colour dialog come up, and Weston
# stays. Weston has no screencopy, and the portal (installed, activated by the
# bus) has no backend for it and never answers: within 10 s the box says so,
# and says nothing for a press released before that.
# Usage: weston.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/desktops.sh"

wl_prepare "$@" || exit 1
wl_skip_without /usr/libexec/xdg-desktop-portal
wl_start_bus || exit 1
wl_start_weston || exit 1
wl_start_program || exit 1
expand_window || exit 1

weston_up() { wl_running weston; }
not_transient() { [[ "$(xs_prop "$1" WM_TRANSIENT_FOR)" == *"not found"* ]]; }

press_on_eyedropper
xdotool mousemove 300 300
pressed=$(date +%s%3N)
check "the error box opens" error_box
check "within 10 s" test $(($(date +%s%3N) - pressed)) -le 10000
check "it says that the portal has no backend for Weston" box_says "das Desktop-Portal hat kein Backend" "Desktop Weston,"
check "Weston stays up with the box mapped" weston_up
check "the box stands alone (no WM_TRANSIENT_FOR)" not_transient "$BOX"
xdotool mouseup 1
check "OK closes it" close_box

# A press released before the portal gave up: no box for it, ever.
gave_up_twice() { (($(wl_log program | grep -c 'the portal did not answer') >= 2)); }
press_eyedropper
xdotool mousemove 300 300 mouseup 1
check "a released press: the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check "the program gives up on the portal" xs_wait_for "$XS_WAIT" gave_up_twice
check "and shows no box for the press released long ago" no_box

open_colour_dialog
check "the colour dialog opens" error_box
check "Weston stays up with the dialog mapped" weston_up
xdotool key --window "$BOX" Escape
check "Escape closes the dialog" xs_wait_for "$XS_WAIT" no_box
check "Weston is still up" weston_up

wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"
checks_done
