# The real program under Wine (the x86_64 build, with the inspector thread
# that tells its client area and handle counts), used through xdotool as on
# X11: size and centring, BTN, the eyedropper over another program's window,
# the copy buttons through the X clipboard, the stay-on-top toggle, a palette drag, GDI objects and
# windows that stay constant while it is used, and the close path. Then the
# plain program: the same window, and exit code 0.
#
#   program.sh WORK
here=$(dirname "$0")
source "$here/wine.sh"
source "$here/../lib/picker.sh"
work=$1
title="Morvane Tintara by www.morvane.example"

wine_start "$work" inspector || exit 1
xs_require xclip display || exit 1
# A known colour for the eyedropper: a window of another program.
display -size 160x160 -title helper -geometry +40+40 xc:'#12AB34' &
helper=$!
trap 'kill $helper 2>/dev/null; wine_cleanup' EXIT

w=$(window_named "$title") || { echo "FAIL no main window mapped" >&2; exit 1; }
# The inspector's answers; probe_cmd counts its tags, so it runs in this shell.
client() { probe_cmd client; CLIENT=$(probe_reply client | cut -d' ' -f2-); }
handles() { probe_cmd handles; HANDLES=$(probe_reply handles); }
client
read -r cx cy cw ch <<<"$CLIENT"
read -r x y ow oh <<<"$(xs_client_geometry "$w")"
height_is() { [[ "$(xwininfo -id "$w" | awk '/Height:/ {print $NF}')" == "$1" ]]; }
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}')"

check_eq "client area" "344 127" "$cw $ch"
check_eq "centred on the desktop" "$(((sw - ow) / 2)) $(((sh - oh) / 2))" "$x $y"
check_match "on top from the start" '_NET_WM_STATE_ABOVE' "$(xs_prop "$w" _NET_WM_STATE)"
# P1's corner shows its bevel: the shadow colour while lowered, white raised.
lowered=$(xs_pixel "$cx" "$cy")
check "P1 lowered at start" test "$lowered" != FFFFFF

# Wine 8 leaves an owned window topmost after HWND_NOTOPMOST, so only the
# toggle's own look and the window's place can be read back here.
toggle_on_top
check "P1 raised when stay-on-top is off" xs_wait_for "$XS_WAIT" xs_pixel_is "$cx" "$cy" FFFFFF
toggle_on_top
check "P1 lowered when it is back on" xs_wait_for "$XS_WAIT" xs_pixel_is "$cx" "$cy" "$lowered"
check_match "on top again" '_NET_WM_STATE_ABOVE' "$(xs_prop "$w" _NET_WM_STATE)"
check_eq "toggling does not move the window" "$x $y $ow $oh" "$(xs_client_geometry "$w")"

toggle_expanded
check "BTN expands to 344x247" xs_wait_for "$XS_WAIT" height_is $((oh + 120))
client
check_eq "expanded client, same corner" "$cx $cy 344 247" "$CLIENT"

check "the helper window is shown" xs_wait_for "$XS_WAIT" xs_pixel_is 100 100 12AB34
check "the magnifier follows the eyedropper over the helper" sample_at 100 100 12AB34
copy_html
check "the eyedropper takes the helper's colour" xs_wait_for "$XS_WAIT" clipboard_is "#12AB34"
copy_hex
check "hex copy" xs_wait_for "$XS_WAIT" clipboard_is "12AB34"
check "the magnifier shows the sampled block" xs_pixel_is $((cx + 53 + 6 + 35)) $((cy + 16 + 6 + 35)) 12AB34

palette_drag 5 5 60 30
copy_html
check "palette pick at (60, 30)" xs_wait_for "$XS_WAIT" clipboard_is "#7BFFFF"

# Everything above was the warm-up: the same use again must hold no more.
handles
before=$HANDLES
for round in 1 2 3; do
    sample_at $((60 + 20 * round)) 100 12AB34
    palette_drag 10 10 $((20 * round)) 50
    # The copies alternate between the two forms, so that each shows on the clipboard.
    if ((round % 2)); then
        copy_hex
        xs_wait_for "$XS_WAIT" clipboard_matches '^[0-9A-F]{6}$'
    else
        copy_html
        xs_wait_for "$XS_WAIT" clipboard_matches '^#[0-9A-F]{6}$'
    fi
    toggle_expanded
    xs_wait_for "$XS_WAIT" height_is "$oh"
    toggle_expanded
    xs_wait_for "$XS_WAIT" height_is $((oh + 120))
done
handles
check_eq "GDI objects and windows constant in use" "$before" "$HANDLES"

toggle_expanded
check "BTN shrinks back" xs_wait_for "$XS_WAIT" height_is "$oh"
client
check_eq "collapsed client, same corner" "$cx $cy 344 127" "$CLIENT"

close_window "$w" "$PROBE_PID"
probe_exit_status
check_eq "closing ends the inspected program with 0" 0 "$?"

/usr/lib/wine/wine64 "$work/x86_64/bin/Tintara.exe" >/dev/null 2>&1 &
program=$!
w=$(window_named "$title") || { echo "FAIL Tintara.exe mapped no window" >&2; kill -9 $program; exit 1; }
check_eq "Tintara.exe: the same window" "$x $y $ow $oh" "$(xs_client_geometry "$w")"
close_window "$w" "$program" || kill -9 $program
wait $program
check_eq "closing Tintara.exe ends it with 0" 0 "$?"
checks_done
