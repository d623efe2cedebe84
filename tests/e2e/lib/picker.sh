# The picker's controls, for tests that drive the real program through
# xdotool. Source it from bash; set cx and cy to the client area's top-left on
# the screen first.
#
#   click_at X Y              click at client coordinates, then pause (no double click)
#   drag X1 Y1 X2 Y2 HOLD     left-button drag between screen points, held HOLD s at the end
#   sample_at X Y HOLD        the eyedropper taken to screen point X Y
#   palette_drag X1 Y1 X2 Y2  a drag between two points of the palette's own coordinates
#   clipboard                 the CLIPBOARD's text
#   clipboard_is TEXT         succeeds when the CLIPBOARD holds TEXT
#   copy_html, copy_hex       the two copy buttons (on the expanded window)
#   toggle_on_top, toggle_expanded, open_colour_dialog

PICKER_EYEDROPPER="20 50"
PICKER_PALETTE_ORIGIN="216 4"

click_at() {
    xdotool mousemove $((cx + $1)) $((cy + $2)) click 1
    sleep 0.6
}

drag() {
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    xdotool mousemove "$3" "$4"
    sleep "$5"
    xdotool mouseup 1
}

sample_at() {
    local ex ey
    read -r ex ey <<<"$PICKER_EYEDROPPER"
    drag $((cx + ex)) $((cy + ey)) "$1" "$2" "$3"
}

palette_drag() {
    local px py
    read -r px py <<<"$PICKER_PALETTE_ORIGIN"
    drag $((cx + px + $1)) $((cy + py + $2)) $((cx + px + $3)) $((cy + py + $4)) 0.3
}

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [[ "$(clipboard)" == "$1" ]]; }
copy_html() { click_at 228 171; }
copy_hex() { click_at 227 195; }
toggle_on_top() { click_at 10 10; }
toggle_expanded() { click_at 10 119; }
open_colour_dialog() { click_at 145 35; }
