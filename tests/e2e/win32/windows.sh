# Windows of the Win32 backend under Wine: the tool window's size, centring
# and frame; presented pixels; a client-size change that keeps the top-left;
# the frame window's even-odd region; the close button's path to exit code 0.
#
#   windows.sh WORK
source "$(dirname "$0")/wine.sh"
wine_start "$1" || exit 1

probe_cmd tool 344 127
window=$(window_named "$PROBE_TITLE") || { echo "FAIL no tool window mapped" >&2; exit 1; }
probe_cmd geometry 1
read -r _ _ ox oy _ left top right bottom <<<"$(probe_reply geometry)"
read -r x y w h <<<"$(xs_client_geometry "$window")"
probe_cmd desktop
read -r _ _ _ dw dh <<<"$(probe_reply desktop)"

# Wine draws the caption itself: the X window is the whole Win32 window.
check_eq "outer size is client + frame" "$((344 + left + right)) $((127 + top + bottom))" "$w $h"
check_eq "centred on the desktop" "$(((dw - w) / 2)) $(((dh - h) / 2))" "$x $y"
check_eq "client origin inside the frame" "$((x + left)) $((y + top))" "$ox $oy"
check "a caption above the client" test "$top" -gt "$left"
check_match "always on top" '_NET_WM_STATE_ABOVE' "$(xs_prop "$window" _NET_WM_STATE)"
check_eq "presented pixels: client centre" 336699 "$(xs_pixel $((ox + 172)) $((oy + 63)))"
check_eq "presented pixels: client corner" 336699 "$(xs_pixel "$ox" "$oy")"

probe_cmd size 1 344 247
xs_wait_for "$XS_WAIT" bash -c "[[ \"\$(xwininfo -id $window | awk '/Height:/ {print \$NF}')\" == $((h + 120)) ]]"
read -r x2 y2 w2 h2 <<<"$(xs_client_geometry "$window")"
check_eq "taller by 120, same top-left and width" "$x $y $w $((h + 120))" "$x2 $y2 $w2 $h2"
check_eq "the new rows are presented" 336699 "$(xs_pixel $((ox + 172)) $((oy + 240)))"
probe_cmd size 1 344 127
xs_wait_for "$XS_WAIT" bash -c "[[ \"\$(xwininfo -id $window | awk '/Height:/ {print \$NF}')\" == $h ]]"
check_eq "back to the start size" "$x $y $w $h" "$(xs_client_geometry "$window")"

# The frame window: 508x124, only a two-pixel outline can be seen.
probe_cmd popup 100 500 508 124
xs_wait_for "$XS_WAIT" bash -c "[[ \"\$(import -window root -crop 1x1+100+500 -depth 8 txt:- 2>/dev/null)\" == *800000* ]]"
for case in "0 0 in" "1 60 in" "507 123 in" "250 1 in" "2 2 out" "250 60 out" "505 121 out"; do
    read -r px py where <<<"$case"
    pixel=$(xs_pixel $((100 + px)) $((500 + py)))
    if [[ $where == in ]]; then
        check_eq "region holds ($px, $py)" 800000 "$pixel"
    else
        check "region leaves out ($px, $py)" test "$pixel" != 800000
    fi
done

close_window "$window" "$PROBE_PID"
check_eq "close button: a close request" "close 1" "$(probe_reply close)"
probe_exit_status
check_eq "closing ends the program with 0" 0 "$?"
checks_done
