# Tooltips, paste and the work area of the real program under Wine: the
# pointer resting on the swap image brings up the tooltip popup, an X window of
# the program named by the tip's text, below the pointer; Ctrl+V takes the
# colour xclip offers on the X clipboard, through Wine's clipboard, and Ctrl+Z
# and Ctrl+Y undo and redo it; expanding
# the window at the bottom of the screen moves it up into the work area.
#
#   tips_paste.sh WORK
here=$(dirname "$0")
source "$here/wine.sh"
source "$here/../lib/picker.sh"
work=$1
title="Morvane Tintara by www.morvane.example"

wine_start "$work" inspector || exit 1
xs_require xclip || exit 1
xclip_pid=
trap 'kill $xclip_pid 2>/dev/null; wine_cleanup' EXIT
w=$(window_named "$title") || { echo "FAIL no main window mapped" >&2; exit 1; }
client() { probe_cmd client; CLIENT=$(probe_reply client | cut -d' ' -f2-); }
client
read -r cx cy _ _ <<<"$CLIENT"

tip_says() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }
no_tip() { ! tip_says "$1"; }
xdotool mousemove $((cx + 172)) $((cy + 32))
check "a tooltip names the swap image" xs_wait_for "$XS_WAIT" tip_says "Farben tauschen \(Alt\+T\)"
tip=$(xdotool search --onlyvisible --name '^Farben tauschen \(Alt\+T\)$' | head -n 1)
read -r tx ty _ _ <<<"$(xs_client_geometry "$tip")"
check_eq "it lies below the pointer" "$((cx + 172)) $((cy + 32 + 20))" "$tx $ty"
# Wine's tooltip colours are black on white.
check_eq "it is drawn in the system's tooltip colours" "000000 FFFFFF" \
    "$(xs_pixel "$tx" "$ty") $(xs_pixel $((tx + 2)) $((ty + 2)))"
xdotool mousemove 5 5
check "leaving the window ends it" xs_wait_for "$XS_WAIT" no_tip "Farben tauschen \(Alt\+T\)"

height_is() { [[ "$(xwininfo -id "$w" | awk '/Height:/ {print $NF}')" == "$1" ]]; }
read -r _ _ _ oh <<<"$(xs_client_geometry "$w")"
toggle_expanded
check "expanded" xs_wait_for "$XS_WAIT" height_is $((oh + 120))
offer() {
    [[ -n "$xclip_pid" ]] && kill "$xclip_pid" 2>/dev/null
    printf '%s' "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
    xclip_pid=$!
    xs_wait_for "$XS_WAIT" clipboard_is "$1"
}
pasted_is() {
    copy_html
    xs_wait_for "$XS_WAIT" clipboard_is "$1"
}
offer " rgb(46, 139, 87) "
xs_key "$w" ctrl+v
check "Ctrl+V takes the colour on the X clipboard" pasted_is "#2E8B57"
offer "kein Farbwert"
xs_key "$w" ctrl+v
check "text without a colour brings up the note" xs_wait_for "$XS_WAIT" tip_says "Keine Farbe in der Zwischenablage"
check "and changes nothing" pasted_is "#2E8B57"
xs_key "$w" ctrl+z
check "Ctrl+Z puts back the colour before the paste" pasted_is "#FFFFFF"
xs_key "$w" ctrl+y
check "Ctrl+Y redoes the paste" pasted_is "#2E8B57"

# Collapsed again, at the bottom of the screen; expanding moves it up.
toggle_expanded
read -r sw sh <<<"$(xdpyinfo | awk '/dimensions:/ {sub("x", " ", $2); print $2}')"
xs_wait_for "$XS_WAIT" height_is "$oh"
xdotool windowmove --sync "$w" 100 $((sh - oh - 10))
bottom_is() { read -r _ y _ h <<<"$(xs_client_geometry "$w")"; ((y + h == $1)); }
check "placed near the bottom" xs_wait_for "$XS_WAIT" bottom_is $((sh - 10))
client
read -r cx cy _ _ <<<"$CLIENT"
toggle_expanded
check "expanding there moves it up to the screen's bottom" xs_wait_for "$XS_WAIT" bottom_is "$sh"

close_window "$w" "$PROBE_PID"
probe_exit_status
check_eq "closing ends the program with 0" 0 "$?"
checks_done
