#!/usr/bin/env bash
# The first use of the live eyedropper on GNOME (gnome-shell headless with
# its real portal): no token kept, so the desktop's "Screen Share" dialog
# comes up at the press. The press ends at once with a line that says to
# answer and press again, the colour kept; after Share the token the desktop
# handed back is kept and the next press is live without a dialog. In a new
# run without the token, Cancel is kept for the run: the later presses take
# the portal's screenshot without asking again. While the dialog waits for
# the person, the pinned picker is not kept above it; the answer pins it again.
# Usage: gnome_share.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT GNOME_SHARE
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/desktops.sh"

wl_start_gnome_test "$@" || exit 1
token_file=$WL_DIR/home/.local/state/tintara/screencast-token

share_dialog_shown() { wl_as_user /usr/bin/python3 "$WL_DIR/prefix/bin/gnome_share.py" shown; }
no_share_dialog() { ! share_dialog_shown; }
answer_share_dialog() { wl_as_user /usr/bin/python3 "$WL_DIR/prefix/bin/gnome_share.py" "$1"; }
pinned() { xprop -id "$WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
not_pinned() { ! pinned; }
token_kept() { [[ "$(cat "$token_file" 2>/dev/null)" =~ ^[0-9a-f-]{36}$ ]]; }

first_press() {
    local before
    before=$(taken_colour)
    check "$1: the picker stays on top" pinned
    press_on_eyedropper
    xdotool mousemove 300 700
    check "$1: a box opens while the button is still held" error_box
    check "$1: it says to answer and press again" box_says "Der Desktop fragt, ob die Pipette den Bildschirm teilen darf."
    check "$1: and what a refusal means until the program starts again" box_says "bis zum nächsten Programmstart"
    check "$1: sampling ended with it: the eyedropper is back" eyedropper_shown
    xdotool mouseup 1
    check "$1: OK closes it" close_box
    check_eq "$1: the colour is kept" "$before" "$(taken_colour)"
    check "$1: the desktop's Screen Share dialog is up" xs_wait_for "$XS_WAIT" share_dialog_shown
    check "$1: the picker is not kept above the dialog" xs_wait_for "$XS_WAIT" not_pinned
}

wl_start_settled_program || exit 1
expand_window || exit 1
first_press "first use"
answer_share_dialog share || check_fail "the Share button could not be pressed"
check "Share: the dialog goes" xs_wait_for "$XS_WAIT" no_share_dialog
check "Share: the picker stays on top again" xs_wait_for "$XS_WAIT" pinned
check "Share: the token the desktop handed back is kept" xs_wait_for "$XS_WAIT" token_kept
press_eyedropper
check "the next press shows the native background's block" hold_at 300 700 "$(coordinate_block 300 700)"
check "and is live: a portal session is open" wl_portal_session_open
check "no dialog came" no_share_dialog
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check "no box came" no_box
wl_close_program

# ---- a new run without the token: Cancel
rm -f "$token_file"
wl_start_settled_program || exit 1
expand_window || exit 1
first_press "again without a token"
answer_share_dialog cancel || check_fail "the Cancel button could not be pressed"
check "Cancel: the dialog goes" xs_wait_for "$XS_WAIT" no_share_dialog
check "Cancel: the picker stays on top again" xs_wait_for "$XS_WAIT" pinned
check "Cancel: the session ends" xs_wait_for "$XS_WAIT" wl_no_portal_session
for press in 1 2; do
    press_eyedropper
    check "cancelled, press $press: the screenshot shows the native background's block" \
        hold_at 900 200 "$(coordinate_block 900 200)"
    check "cancelled, press $press: the desktop is not asked again" no_share_dialog
    check "cancelled, press $press: no portal session is opened" wl_no_portal_session
    xdotool mouseup 1
    check "cancelled, press $press: released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
    check "cancelled, press $press: no box came" no_box
done
check_eq "the colour taken is the pixel up and left of the tip" "#$(wl_coordinate_rgb 899 199)" "$(taken_colour)"
check "no token is kept" eval '[[ ! -e "$token_file" ]]'
check_eq "the portal's screenshots are not left in the user's folders" "" "$(wl_home_pictures)"

wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"
checks_done
