#!/usr/bin/env bash
# Tooltips and paste in the real picker on a private Xvfb with openbox: the
# pointer resting on a control brings up an override-redirect tooltip window
# of the program, named by its text, below the pointer; Ctrl+V takes a colour
# from what xclip offers, as UTF8_STRING or only as STRING, and text without
# a colour brings up a note instead; Ctrl+Z and Ctrl+Y step back and forth
# through the pasted colours.
# Usage: tips_paste.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1

XS_SCREEN=1280x1024x24 xs_start || exit 1
xs_require xclip import || exit 1

"$program" &
pid=$!
xclip_pid=
trap 'kill $pid $xclip_pid 2>/dev/null; xs_stop' EXIT
w=$(xs_window_of_pid "$pid") || exit 1
read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"

# The program's tooltip window, whose name is the tip's text; its id, or nothing.
tooltip() { xs_unmanaged_window "$pid" _NET_WM_WINDOW_TYPE_TOOLTIP; }
tooltip_says() { [[ "$(xs_prop "$(tooltip)" _NET_WM_NAME)" == "\"$1\"" ]]; }
no_tooltip() { ! tooltip; }

# The swap image, then the pin: each tip half a second after the pointer rests.
xdotool mousemove $((cx + 172)) $((cy + 32))
check "a tooltip names the swap image" xs_wait_for "$XS_WAIT" tooltip_says "Farben tauschen (Alt+T)"
read -r tx ty _ _ <<<"$(xs_client_geometry "$(tooltip)")"
check_eq "the tooltip lies below the pointer" "$((cx + 172)) $((cy + 32 + 20))" "$tx $ty"
check "it is drawn in the tooltip colours" xs_pixel_is $((tx + 2)) $((ty + 2)) FFFFE1
xdotool mousemove 5 5
check "leaving the window ends it" xs_wait_for "$XS_WAIT" no_tooltip
xdotool mousemove $((cx + 10)) $((cy + 10))
check "the pin's tip gives its access key" xs_wait_for "$XS_WAIT" tooltip_says "Immer im Vordergrund (Alt+V)"
xdotool mousemove $((cx + 170)) $((cy + 60))
check "the second swatch's tip gives its colour" xs_wait_for "$XS_WAIT" tooltip_says "Zweite Farbe: #000000, Kontrast 21:1 (AAA)"
picker_press click 3
check "a press ends it" xs_wait_for "$XS_WAIT" no_tooltip
xdotool mousemove 5 5

# Paste: what xclip serves, then copy to read the current colour back.
toggle_expanded
check "expanded to 344x247" xs_wait_for "$XS_WAIT" bash -c "[[ \$(xwininfo -id $w | awk '/Height:/{print \$NF}') == 247 ]]"
offer() {
    [[ -n "$xclip_pid" ]] && kill "$xclip_pid" 2>/dev/null
    printf '%s' "$1" | xclip -selection clipboard -quiet "${@:2}" >/dev/null 2>&1 &
    xclip_pid=$!
    xs_wait_for "$XS_WAIT" clipboard_is "$1"
}
pasted_is() {
    copy_html
    xs_wait_for "$XS_WAIT" clipboard_is "$1"
}
for case in "#2E8B57|#2E8B57" "  ff8000 |#FF8000" "rgb(18, 52, 171)|#1234AB" "#FA3|#FFAA33"; do
    offer "${case%|*}"
    xs_key "$w" ctrl+v
    check "Ctrl+V takes [${case%|*}]" pasted_is "${case#*|}"
done
offer "#00FF7F" -t STRING
xs_key "$w" ctrl+v
check "Ctrl+V takes a colour offered only as STRING" pasted_is "#00FF7F"
xs_key "$w" ctrl+v
check "Ctrl+V takes what the picker copied itself" pasted_is "#00FF7F"
offer "kein Farbwert"
xs_key "$w" ctrl+v
check "text without a colour brings up a note" xs_wait_for "$XS_WAIT" tooltip_says "Keine Farbe in der Zwischenablage"
check "and changes nothing" pasted_is "#00FF7F"

xs_key "$w" ctrl+z
check "Ctrl+Z puts back the colour before the last paste" pasted_is "#FFAA33"
xs_key "$w" ctrl+z
check "a second Ctrl+Z the one before it" pasted_is "#1234AB"
xs_key "$w" ctrl+y
check "Ctrl+Y redoes" pasted_is "#FFAA33"
xs_key "$w" ctrl+shift+z
check "and so does Ctrl+Shift+Z" pasted_is "#00FF7F"

xs_key "$w" alt+F4
status=124
xs_wait_for "$XS_WAIT" bash -c "! kill -0 $pid" && { wait "$pid"; status=$?; }
check_eq "the program ends with exit code 0" 0 "$status"
checks_done
