# The picker's controls, for tests that drive the real program through
# xdotool. Source it from bash after lib/xsession.sh; set cx and cy to the
# client area's top-left on the screen first. Nothing here sleeps for an
# effect: each caller waits for the one it needs.
#
#   click_at X Y              left click at client coordinates
#   drag X1 Y1 X2 Y2          left-button drag between screen points, released once
#                             the program has handled it (see picker_settle)
#   press_eyedropper          left press on the eyedropper image, held; waits
#                             (bounded) until sampling shows
#   sample_at X Y RRGGBB      the eyedropper taken to screen point X Y, held until the
#                             magnifier shows RRGGBB there, released; fails if it does not
#   eyedropper_shown / _hidden  whether the eyedropper image is shown (not sampling)
#   magnifier_cell COL ROW    the colour of a magnifier cell (1..6) on the screen
#   magnifier_is RRGGBB       succeeds when cell (3, 3) shows RRGGBB
#   palette_drag X1 Y1 X2 Y2  a drag between two points of the palette's own coordinates
#   clipboard                 the CLIPBOARD's text
#   clipboard_is TEXT         succeeds when the CLIPBOARD holds TEXT
#   clipboard_matches REGEX   succeeds when the CLIPBOARD's text matches REGEX
#   copy_html, copy_hex       the two copy buttons (on the expanded window)
#   paste_colour TEXT WINDOW  TEXT offered on the CLIPBOARD (xclip, stopped again), Ctrl+V
#                             on WINDOW, then the HTML copy button; fails unless it copies TEXT
#   menu_item_at MENU INDEX   the screen centre of item INDEX of the popup menu window MENU
#   toggle_on_top, toggle_expanded, open_colour_dialog

PICKER_EYEDROPPER="20 50"
PICKER_PALETTE_ORIGIN="216 4"
# The eyedropper image lies at (7, 37), the magnifier at (59, 22) with 10x10
# cells; this pixel of the image is one of its blue ones, covered by the grey
# box behind it while sampling.
EYEDROPPER_X=15
EYEDROPPER_Y=45
EYEDROPPER_RGB=6080C0

# Two presses of one button within vcl's double-click time (500 ms, by the
# server's event times) make a double click. A press is made only once that
# time has passed since the last one: xdotool has returned by then, so the
# server has stamped it. The interval itself is the condition here.
PICKER_DOUBLE_CLICK_MS=500
PICKER_LAST_PRESS_MS=0

picker_now_ms() { date +%s%3N; }

picker_press() {
    local left=$((PICKER_LAST_PRESS_MS + PICKER_DOUBLE_CLICK_MS + 50 - $(picker_now_ms)))
    ((left > 0)) && sleep "$((left / 1000)).$(printf %03d $((left % 1000)))"
    xdotool "$@"
    PICKER_LAST_PRESS_MS=$(picker_now_ms)
}

click_at() { picker_press mousemove $((cx + $1)) $((cy + $2)) click 1; }

# The palette reads where the pointer is when it handles a motion, not where
# the motion was; so the button is released only once the program has handled
# the drag with the pointer still at its end. The program answers a read of
# the CLIPBOARD it owns from its event loop, after every event before it: that
# read is the sign (where it owns none, the read returns at once and nothing
# is awaited).
picker_settle() { clipboard >/dev/null; }

drag() {
    picker_press mousemove "$1" "$2" mousedown 1
    xdotool mousemove "$3" "$4"
    picker_settle
    xdotool mouseup 1
}

eyedropper_shown() { xs_pixel_is $((cx + EYEDROPPER_X)) $((cy + EYEDROPPER_Y)) "$EYEDROPPER_RGB"; }
eyedropper_hidden() { ! eyedropper_shown; }

magnifier_cell() { xs_pixel $((cx + 59 + 10 * ($1 - 1) + 5)) $((cy + 22 + 10 * ($2 - 1) + 5)); }

magnifier_is() { [[ "$(magnifier_cell 3 3)" == "$1" ]]; }

press_eyedropper() {
    local ex ey
    read -r ex ey <<<"$PICKER_EYEDROPPER"
    picker_press mousemove $((cx + ex)) $((cy + ey)) mousedown 1
    xs_wait_for "$XS_WAIT" eyedropper_hidden
}

sample_at() {
    local sampled=0
    press_eyedropper
    xdotool mousemove "$1" "$2"
    xs_wait_for "$XS_WAIT" magnifier_is "$3" || sampled=1
    xdotool mouseup 1
    xs_wait_for "$XS_WAIT" eyedropper_shown || sampled=1
    return "$sampled"
}

palette_drag() {
    local px py
    read -r px py <<<"$PICKER_PALETTE_ORIGIN"
    drag $((cx + px + $1)) $((cy + py + $2)) $((cx + px + $3)) $((cy + py + $4))
}

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [[ "$(clipboard)" == "$1" ]]; }
clipboard_matches() { [[ "$(clipboard)" =~ $1 ]]; }
copy_html() { click_at 228 171; }

paste_colour() {
    local offering pasted=0
    printf '%s' "$1" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
    offering=$!
    xs_wait_for "$XS_WAIT" clipboard_is "$1" && xs_key "$2" ctrl+v && copy_html &&
        xs_wait_for "$XS_WAIT" clipboard_is "$1" || pasted=1
    kill "$offering" 2>/dev/null
    return "$pasted"
}

# The menu's frame is 3 pixels wide; its items are of one height.
menu_item_at() {
    local mx my mw mh items=5
    read -r mx my mw mh <<<"$(xs_client_geometry "$1")"
    local height=$(((mh - 6) / items))
    echo $((mx + mw / 2)) $((my + 3 + height * $2 + height / 2))
}
copy_hex() { click_at 227 195; }
toggle_on_top() { click_at 10 10; }
toggle_expanded() { click_at 10 119; }
open_colour_dialog() { click_at 145 35; }
