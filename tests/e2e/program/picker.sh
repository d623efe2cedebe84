#!/usr/bin/env bash
# The real picker on a private Xvfb with openbox, used through xdotool as a
# person would, and read back through xprop, xwininfo, xclip and the screen.
# Usage: picker.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1

XS_SCREEN=1280x1024x24 xs_start || exit 1
xs_require xclip xsetroot import || exit 1
# A known colour under the eyedropper: the root window, painted solid.
xsetroot -solid "#12AB34"

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null; xs_stop' EXIT
w=$(xs_window_of_pid "$pid") || exit 1
xs_wait_for "$XS_WAIT" xs_pixel_is 0 0 12AB34 || true

read -r cx cy cw ch <<<"$(xs_client_geometry "$w")"
read -r left right top bottom <<<"$(xs_frame_extents "$w")"

client_corner() { read -r x y _ _ <<<"$(xs_client_geometry "$w")"; echo "$x $y"; }

check_eq "window type is utility" "_NET_WM_WINDOW_TYPE_UTILITY" "$(xs_prop "$w" _NET_WM_WINDOW_TYPE)"
check_match "on top from the start" "_NET_WM_STATE_ABOVE" "$(xs_prop "$w" _NET_WM_STATE)"
check_match "caption" '^"Morvane Tintara by [^ ]+\.example"$' "$(xs_prop "$w" _NET_WM_NAME)"
check_eq "client area" "344x127" "${cw}x${ch}"
check_eq "centred on the desktop" "$(((1280 - cw - left - right) / 2)) $(((1024 - ch - top - bottom) / 2))" \
    "$((cx - left)) $((cy - top))"
check "swatch C1 shows white" xs_pixel_is $((cx + 150)) $((cy + 35)) FFFFFF
check "swatch C2 shows black" xs_pixel_is $((cx + 170)) $((cy + 60)) 000000
check "P1 lowered at start" xs_pixel_is "$cx" "$cy" 808080

corner=$(client_corner)
toggle_on_top
check "stay-on-top off" xs_wait_for "$XS_WAIT" bash -c "! xprop -id $w _NET_WM_STATE | grep -q ABOVE"
check "P1 raised when off" xs_wait_for "$XS_WAIT" xs_pixel_is "$cx" "$cy" FFFFFF
toggle_on_top
check "stay-on-top back on" xs_wait_for "$XS_WAIT" bash -c "xprop -id $w _NET_WM_STATE | grep -q ABOVE"
check_eq "toggling does not move the window" "$corner" "$(client_corner)"

toggle_expanded
check "expanded to 344x247" xs_wait_for "$XS_WAIT" bash -c "[[ \$(xwininfo -id $w | awk '/Height:/{print \$NF}') == 247 ]]"
check_eq "expanding keeps the corner" "$corner" "$(client_corner)"

copy_html
check "HTML copy at start" xs_wait_for "$XS_WAIT" clipboard_is "#FFFFFF"
copy_hex
check "hex copy at start" xs_wait_for "$XS_WAIT" clipboard_is "FFFFFF"

xs_key "$w" Home
copy_html
check "Home on the red slider" xs_wait_for "$XS_WAIT" clipboard_is "#00FFFF"
xs_key "$w" End
copy_html
check "End on the red slider" xs_wait_for "$XS_WAIT" clipboard_is "#FFFFFF"

# The green thumb sits at the right end; dragging it halfway left.
drag $((cx + 48 + 160 - 16 - 6)) $((cy + 108)) $((cx + 48 + 80)) $((cy + 108))
copy_html
check "dragging the green thumb moves green off 255 alone" \
    xs_wait_for "$XS_WAIT" clipboard_matches '^#FF([0-9A-E][0-9A-F]|F[0-9A-E])FF$'

# The eyedropper over the painted root, far from the window.
check "the magnifier follows the eyedropper over the root" sample_at 100 100 12AB34
copy_html
check "eyedropper takes the colour under the pointer" xs_wait_for "$XS_WAIT" clipboard_is "#12AB34"
check "the magnifier shows the sampled block" xs_pixel_is $((cx + 53 + 6 + 35)) $((cy + 16 + 6 + 35)) 12AB34
check "the marker outlines the first cell" xs_pixel_is $((cx + 53 + 6)) $((cy + 16 + 6)) FF0000

# The palette: a drag that ends at (60, 30), then one past the right edge at row 60.
palette_drag 5 5 60 30
copy_html
check "palette pick at (60, 30)" xs_wait_for "$XS_WAIT" clipboard_is "#7BFFFF"
palette_drag 100 60 300 60
copy_html
check "dragging past the right edge keeps column 119" xs_wait_for "$XS_WAIT" clipboard_is "#FF0008"

# The colour chooser: Escape cancels with nothing changed; Home on its red
# slider and Enter choose (0, G, B) from the current colour.
copy_html
before=$(clipboard)
open_colour_dialog
chooser=$(xs_window_named Farbe)
check "the swatch opens the colour chooser" test -n "$chooser"
check_eq "the chooser is transient for the picker" "window id # $(printf 0x%x "$w")" "$(xprop -id "$chooser" WM_TRANSIENT_FOR | sed 's/.*: //')"
xs_key "$chooser" Escape
check "Escape closes the chooser" xs_wait_for "$XS_WAIT" bash -c "! xdotool search --onlyvisible --name '^Farbe\$'"
copy_html
check_eq "cancelling changes nothing" "$before" "$(clipboard)"
open_colour_dialog
chooser=$(xs_window_named Farbe)
xs_key "$chooser" Home Return
check "Enter closes the chooser" xs_wait_for "$XS_WAIT" bash -c "! xdotool search --onlyvisible --name '^Farbe\$'"
copy_html
check_eq "the chosen colour is current" "#00${before:3}" "$(clipboard)"

# Sampling by keyboard over the painted root ends where the user is taken
# away: Alt+F keeps the sampled colour for the chooser it opens, another
# program's window activated puts back the colour from before.
keyboard_sampling() {
    xdotool mousemove 100 100
    xs_key "$w" alt+p
    xs_wait_for "$XS_WAIT" eyedropper_hidden && xs_wait_for "$XS_WAIT" magnifier_is 12AB34
}
check "Alt+P samples at the pointer" keyboard_sampling
xs_press alt+f
chooser=$(xs_window_named Farbe)
check "Alt+F opens the chooser while sampling" test -n "$chooser"
check "sampling is over under the chooser" eyedropper_shown
xs_key "$chooser" Escape
check "Escape closes the chooser" xs_wait_for "$XS_WAIT" bash -c "! xdotool search --onlyvisible --name '^Farbe\$'"
copy_html
check "Alt+F kept the sampled colour" xs_wait_for "$XS_WAIT" clipboard_is "#12AB34"

palette_drag 5 5 60 30
xmessage -geometry +900+800 "Anderes Programm" &
other_pid=$!
other=$(xs_window_named xmessage)
check "Alt+P samples at the pointer again" keyboard_sampling
timeout "$XS_WAIT" xdotool windowactivate --sync "$other" >/dev/null 2>&1
check "another window activated ends sampling" xs_wait_for "$XS_WAIT" eyedropper_shown
kill "$other_pid"
copy_html
check "and puts back the colour from before" xs_wait_for "$XS_WAIT" clipboard_is "#7BFFFF"

toggle_expanded
check "collapsed back to 344x127" xs_wait_for "$XS_WAIT" bash -c "[[ \$(xwininfo -id $w | awk '/Height:/{print \$NF}') == 127 ]]"
check_eq "collapsing keeps the corner" "$corner" "$(client_corner)"

xs_key "$w" alt+F4
status=124
xs_wait_for "$XS_WAIT" bash -c "! kill -0 $pid" && { wait "$pid"; status=$?; }
check_eq "closing ends the program with exit code 0" 0 "$status"
checks_done
