#!/usr/bin/env bash
# The eyedropper on a Wayland desktop where nothing reads the screen for it:
# Xwayland's root forced as the source, and the portal forced with no session
# bus to find one on. The first press says why in the error box; the colour
# stays, and a later press neither takes a colour (no black) nor says it again.
# Usage: unavailable.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"

wl_prepare "$@" || exit 1
wl_start_sway "#CC3366 solid_color" || exit 1
NOTHING_READS=("Dieser X-Server" "Wayland-Compositor," "nur Schwarz.")

# ---- source | what it says on standard error at the first press
while IFS='|' read -r -u 9 source said; do
    wl_start_program TINTARA_SCREEN_SOURCE=$source || exit 1
    expand_window || exit 1
    press_on_eyedropper
    xdotool mousemove 300 300
    check "$source: the first press opens the error box" error_box
    check "$source: it says that Xwayland shows nothing" box_says "${NOTHING_READS[@]}"
    xdotool mouseup 1
    check "$source: OK closes it" close_box
    check_eq "$source: the colour is kept" "#FFFFFF" "$(taken_colour)"
    check_match "$source: standard error says why" "$said" "$(wl_log program)"

    press_eyedropper
    xdotool mousemove 300 300
    check "$source: a second press takes no colour while held" swatch_stays FFFFFF 10
    xdotool mouseup 1
    check "$source: the eyedropper comes back at the release" xs_wait_for "$XS_WAIT" eyedropper_shown
    check "$source: and says nothing again" no_box
    check_eq "$source: the colour is still kept" "#FFFFFF" "$(taken_colour)"
    wl_close_program
    check_eq "$source: closed, the program ends with 0" 0 "$PROGRAM_STATUS"
done 9<<'CASES'
x11|^$
portal|^no portal screen source: no session bus
CASES
checks_done
