# The menu of notations of the real program under Wine: a right press on a
# copy button maps the popup, an X window of the program named "Notationen",
# at the pointer; a click on an item, and Alt+N with the arrow keys and
# Return, put the colour on the X clipboard in that notation (read with
# xclip, through Wine's clipboard); Escape and a press on the window outside
# the menu close it.
#
#   notations.sh WORK
here=$(dirname "$0")
source "$here/wine.sh"
source "$here/../lib/picker.sh"
work=$1
title="Morvane Tintara by www.morvane.example"

wine_start "$work" inspector || exit 1
xs_require xclip || exit 1
trap wine_cleanup EXIT
w=$(window_named "$title") || { echo "FAIL no main window mapped" >&2; exit 1; }
probe_cmd client
read -r cx cy _ _ <<<"$(probe_reply client | cut -d' ' -f2-)"

menu() { xdotool search --onlyvisible --name '^Notationen$' 2>/dev/null | head -n 1 | grep .; }
no_menu() { ! menu; }
height_is() { [[ "$(xwininfo -id "$w" | awk '/Height:/ {print $NF}')" == "$1" ]]; }
read -r _ _ _ oh <<<"$(xs_client_geometry "$w")"
toggle_expanded
check "expanded" xs_wait_for "$XS_WAIT" height_is $((oh + 120))
check "the colour is pasted" paste_colour "#12FF80" "$w"

picker_press mousemove $((cx + 228)) $((cy + 171)) click 3
check "a right press on the HTML copy button maps the menu" xs_wait_for "$XS_WAIT" menu
read -r mx my _ _ <<<"$(xs_client_geometry "$(menu)")"
check_eq "at the pointer" "$((cx + 228)) $((cy + 171))" "$mx $my"
check "the release of the press chose nothing" clipboard_is "#12FF80"
read -r ix iy <<<"$(menu_item_at "$(menu)" 3)"
picker_press mousemove "$ix" "$iy" click 1
check "clicking hsl() copies the colour in it" xs_wait_for "$XS_WAIT" clipboard_is "hsl(148, 100%, 54%)"
check "and closes the menu" xs_wait_for "$XS_WAIT" no_menu

xs_key "$w" alt+n
check "Alt+N maps the menu" xs_wait_for "$XS_WAIT" menu
xs_press Down
xs_press Down
xs_press Return
check "Down, Down and Return copy rgb()" xs_wait_for "$XS_WAIT" clipboard_is "rgb(18, 255, 128)"
check "and close the menu" xs_wait_for "$XS_WAIT" no_menu

xs_key "$w" alt+n
xs_wait_for "$XS_WAIT" menu
xs_press Escape
check "Escape closes it" xs_wait_for "$XS_WAIT" no_menu
xs_key "$w" alt+n
xs_wait_for "$XS_WAIT" menu
click_at 20 172
check "a press on the window outside the menu closes it" xs_wait_for "$XS_WAIT" no_menu
check "and the press does nothing else" xs_wait_for "$XS_WAIT" clipboard_is "rgb(18, 255, 128)"
copy_hex
check "a left click on a copy button copies as before" xs_wait_for "$XS_WAIT" clipboard_is "12FF80"

close_window "$w" "$PROBE_PID"
probe_exit_status
check_eq "closing ends the program with 0" 0 "$?"
checks_done
