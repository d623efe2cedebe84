#!/usr/bin/env bash
# Other X clients around the eyedropper while it samples (left button held
# after a press on the eyedropper image, pointer moving), and what a user sees.
#
# What X does, as these cases show: the press turns into an active pointer
# grab of ours, so another client's XGrabPointer fails with AlreadyGrabbed and
# sampling goes on untouched until our release. A client that waits for the
# pointer gets it right after that release; presses then go to it, not to
# us, until it lets go. A keyboard grab (a task switcher, a menu) takes the
# focus from our window with a grab FocusOut (the press gave our window the
# focus; only the focused window hears of the grab): sampling ends there, the image
# shows again, the pointer is ours no more (the other client can now grab
# it), the colour is the last one sampled, and a later press samples again,
# even while the keyboard stays grabbed. An override-redirect window mapped
# under the pointer is simply sampled. The window manager unmapping (here:
# minimising) our window ends the grab: sampling ends the same way.
# Usage: grabs.sh TINTARA FAULT_PEER
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/faults.sh"

faults_session "$1" "$2" || exit 1
expand || exit 1
PATCH_RGB=FF00FF
peer_start patch patch 100 100 50 50 "$PATCH_RGB"
over_patch() { xdotool mousemove 120 120; }
over_root() { xdotool mousemove 300 300; }
# Sampling that follows the pointer from the patch to the root.
sample_patch_then_root() {
    press_eyedropper
    over_patch
    xs_wait_for $XS_WAIT magnifier_is "$PATCH_RGB" || return 1
    over_root
    xs_wait_for $XS_WAIT magnifier_is "$ROOT_RGB"
}
release() {
    xdotool mouseup 1
    xs_wait_for $XS_WAIT eyedropper_shown
}

press_eyedropper
over_patch
check "sampling shows the patch" xs_wait_for $XS_WAIT magnifier_is "$PATCH_RGB"
peer_start grab grab-pointer
check_eq "another client cannot grab the pointer while we sample" "grab-pointer AlreadyGrabbed" "$(peer_line grab)"
over_root
check "sampling goes on after the refused grab" xs_wait_for $XS_WAIT magnifier_is "$ROOT_RGB"
check "our release still ends sampling" release
peer_stop grab

press_eyedropper
over_patch
xs_wait_for $XS_WAIT magnifier_is "$PATCH_RGB"
peer_start waiter grab-pointer-when-free 60000
check_eq "a waiting client is refused while we sample" "grab-pointer waiting" "$(peer_line waiter)"
check "the release ends sampling with a client waiting" release
check "the waiting client gets the pointer right after our release" \
    peer_wait_line waiter 3 '^grab-pointer Success'
read -r ex ey <<<"$PICKER_EYEDROPPER"
picker_press mousemove $((cx + ex)) $((cy + ey)) mousedown 1
over_root
check "a press while it holds the pointer goes to it" peer_wait_line waiter "$XS_WAIT" '^press 1$'
check "and does not sample" eyedropper_shown
check_eq "nor changes the colour" "$PATCH_RGB" "$(magnifier_cell 3 3)"
xdotool mouseup 1
peer_stop waiter
check "once it lets go, a press samples again" sample_patch_then_root
release

press_eyedropper
over_root
xs_wait_for $XS_WAIT magnifier_is "$ROOT_RGB"
peer_start popup patch 280 280 50 50 0000FF
check "an override-redirect window under the pointer is sampled" xs_wait_for $XS_WAIT magnifier_is 0000FF
check "and sampling ends at the release" release
peer_stop popup

press_eyedropper
over_patch
xs_wait_for $XS_WAIT magnifier_is "$PATCH_RGB"
peer_start keyboard grab-keyboard
check_eq "another client grabs the keyboard while we sample" "grab-keyboard Success" "$(peer_line keyboard)"
check "the keyboard grab ends sampling" xs_wait_for $XS_WAIT eyedropper_shown
over_root
sleep 1   # ten ticks of the sampling timer (100 ms): a sampling that went on would show the root
check_eq "the magnifier stops following the pointer" "$PATCH_RGB" "$(magnifier_cell 3 3)"
peer_start grab grab-pointer
check_eq "the pointer is released for others" "grab-pointer Success" "$(peer_line grab)"
peer_stop grab
xdotool mouseup 1
copy_html
check "the colour is the last one sampled" xs_wait_for $XS_WAIT clipboard_is "#$PATCH_RGB"
check "a later press samples again, the keyboard still grabbed" sample_patch_then_root
check "and its release ends sampling" release
peer_stop keyboard

press_eyedropper
over_patch
xs_wait_for $XS_WAIT magnifier_is "$PATCH_RGB"
xdotool windowminimize "$WINDOW"
check "minimised while sampling" xs_wait_for $XS_WAIT bash -c "xwininfo -id $WINDOW | grep -q IsUnMapped"
over_root
xdotool mouseup 1
timeout "$XS_WAIT" xdotool windowactivate --sync "$WINDOW" >/dev/null 2>&1
check "shown again, the eyedropper is idle" xs_wait_for $XS_WAIT eyedropper_shown
check_eq "with the colour last sampled" "$PATCH_RGB" "$(magnifier_cell 3 3)"
check "a press after that samples again" sample_patch_then_root
release

peer_stop patch
stop_recording
check_eq "no X error reached the program" 0 "$X_ERRORS"
check_eq "nothing on standard error" "" "$(program_stderr)"
close_program
check_eq "the program still closes with exit code 0" 0 "$PROGRAM_STATUS"
checks_done
