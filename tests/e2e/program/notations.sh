#!/usr/bin/env bash
# The menu of notations in the real picker on a private Xvfb with openbox: a
# right press on a copy button maps an override-redirect popup-menu window of
# the program at the pointer, which takes the pointer; an item chosen by
# click, by press-drag-release or by Alt+N and the arrow keys puts the colour
# on the clipboard in its notation (read back with xclip); Escape and a press
# outside unmap it; a left click on a copy button copies as before.
# Usage: notations.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1

XS_SCREEN=1280x1024x24 xs_start || exit 1
xs_require xclip import || exit 1

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null; xs_stop' EXIT
w=$(xs_window_of_pid "$pid") || exit 1
read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"

# The program's popup menu window; its id, or nothing.
menu() { xs_unmanaged_window "$pid" _NET_WM_WINDOW_TYPE_POPUP_MENU; }
no_menu() { ! menu; }
# Whether item INDEX shows in the highlight colour (the classic scheme's navy).
item_lit() {
    local x y left
    read -r x y <<<"$(menu_item_at "$(menu)" "$1")"
    read -r left _ _ _ <<<"$(xs_client_geometry "$(menu)")"
    xs_pixel_is $((left + 5)) "$y" 000080
}

toggle_expanded
check "expanded to 344x247" xs_wait_for "$XS_WAIT" bash -c "[[ \$(xwininfo -id $w | awk '/Height:/{print \$NF}') == 247 ]]"
check "the colour is pasted" paste_colour "#12FF80" "$w"

# A right press and release on the HTML copy button: the menu at the pointer, nothing chosen.
picker_press mousemove $((cx + 228)) $((cy + 171)) click 3
check "a right press maps the menu window" xs_wait_for "$XS_WAIT" menu
m=$(menu)
check_eq "it is named for what it holds" '"Notationen"' "$(xs_prop "$m" _NET_WM_NAME)"
read -r mx my _ _ <<<"$(xs_client_geometry "$m")"
check_eq "its top-left lies at the pointer" "$((cx + 228)) $((cy + 171))" "$mx $my"
check "the release of the press chose nothing" clipboard_is "#12FF80"
read -r ix iy <<<"$(menu_item_at "$(menu)" 3)"
picker_press mousemove "$ix" "$iy" click 1
check "clicking hsl() copies the colour in it" xs_wait_for "$XS_WAIT" clipboard_is "hsl(148, 100%, 54%)"
check "and unmaps the menu" xs_wait_for "$XS_WAIT" no_menu

# Press on the HEX copy button, drag to rgb(), release.
picker_press mousemove $((cx + 227)) $((cy + 195)) mousedown 3
check "a right press on the HEX copy button maps it too" xs_wait_for "$XS_WAIT" menu
read -r ix iy <<<"$(menu_item_at "$(menu)" 2)"
xdotool mousemove "$ix" "$iy"
picker_settle
xdotool mouseup 3
check "releasing on rgb() copies the colour in it" xs_wait_for "$XS_WAIT" clipboard_is "rgb(18, 255, 128)"
check "and unmaps the menu" xs_wait_for "$XS_WAIT" no_menu

# Alt+N: below the HTML copy button, the first item lit; the keys go to the menu.
xs_key "$w" alt+n
check "Alt+N maps the menu" xs_wait_for "$XS_WAIT" menu
read -r mx my _ _ <<<"$(xs_client_geometry "$(menu)")"
check_eq "below the HTML copy button" "$((cx + 216)) $((cy + 182))" "$mx $my"
check "its first item is highlighted" xs_wait_for "$XS_WAIT" item_lit 0
xs_press Up
check "Up goes round to R, G, B" xs_wait_for "$XS_WAIT" item_lit 4
xs_press Return
check "Return copies R, G, B" xs_wait_for "$XS_WAIT" clipboard_is "18, 255, 128"
check "and unmaps the menu" xs_wait_for "$XS_WAIT" no_menu

xs_key "$w" alt+n
xs_wait_for "$XS_WAIT" menu
xs_press Escape
check "Escape unmaps it" xs_wait_for "$XS_WAIT" no_menu
xs_key "$w" alt+n
xs_wait_for "$XS_WAIT" menu
picker_press mousemove 5 1000 click 1
check "a press outside unmaps it" xs_wait_for "$XS_WAIT" no_menu
check "and neither copies" clipboard_is "18, 255, 128"

copy_hex
check "a left click on a copy button copies as before" xs_wait_for "$XS_WAIT" clipboard_is "12FF80"
check "and maps no menu" no_menu

xs_key "$w" alt+F4
status=124
xs_wait_for "$XS_WAIT" bash -c "! kill -0 $pid" && { wait "$pid"; status=$?; }
check_eq "the program ends with exit code 0" 0 "$status"
checks_done
