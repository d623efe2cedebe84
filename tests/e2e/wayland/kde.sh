#!/usr/bin/env bash
# The eyedropper on KDE Plasma (kwin_wayland headless with Xwayland and KDE's
# real portal) through the portal's screenshot, the source when a screencast
# gives no frame in time. KDE's backend saves its picture into the folder of
# pictures and, where a new account has none, answers "cancelled": the box
# says that the folder is missing, not that anyone refused. With the folder,
# exact picks of the native background, and nothing left in the folder.
# Usage: kde.sh TINTARA COORDINATE_PICTURE FIND_TEXT PORTAL_SHOT
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/lib/session.sh"
source "$here/lib/desktops.sh"

wl_prepare "$@" || exit 1
coordinates=$WL_DIR/coordinates.png
wl_coordinate_picture 1280 1024 "$coordinates" || exit 1
wl_start_kde "$coordinates" || exit 1
wl_start_settled_program TINTARA_SCREEN_SOURCE=portal || exit 1
expand_window || exit 1

press_on_eyedropper
xdotool mousemove 300 700
check "no Pictures folder: the error box opens" error_box
check "it says that the desktop's folder of pictures is missing" box_says \
    "Die Bildschirmaufnahme des Desktops ist fehlgeschlagen: es gibt den Ordner nicht" "Ist er angelegt, kann die Pipette den"
check "and names it" box_says "home/Pictures)."
box_never_says() { ! box_says "$@"; }
check "and speaks of no refusal" box_never_says "abgelehnt"
xdotool mouseup 1
check "OK closes it" close_box
check_eq "the colour is kept" "#FFFFFF" "$(taken_colour)"

wl_as_user mkdir "$WL_DIR/home/Pictures" || exit 1
press_eyedropper
check "with the folder: the magnifier shows the native background's block" hold_at 300 700 "$(coordinate_block 300 700)"
check "and follows the pointer (a picture of the whole desktop)" hold_at 900 200 "$(coordinate_block 900 200)"
xdotool mouseup 1
check "released, the eyedropper comes back" xs_wait_for "$XS_WAIT" eyedropper_shown
check_eq "the colour taken is the pixel up and left of the tip" "#$(wl_coordinate_rgb 899 199)" "$(taken_colour)"
check "no box came" no_box
check_eq "nothing is left in the user's folders" "" "$(wl_home_pictures)"

wl_close_program
check_eq "closed, the program ends with 0" 0 "$PROGRAM_STATUS"
checks_done
