#!/usr/bin/env bash
# The real picker on a private Xvfb with openbox at one screen depth: the
# eyedropper reads the screen's own pixels exactly, the palette gives its own
# colours, and the window's white is full white; a screen without a TrueColor
# visual of 15 bits or more is refused with a message.
# Usage: depths.sh TINTARA DEPTH [--no-composite]
# Without Composite a 16-bit Xvfb offers no 32-bit visual, so the program has
# to draw 16-bit pixels itself.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1
depth=$2

# xs_start runs the Xvfb it finds first on PATH; the shim is needed only to start it.
if [[ "${3:-}" == --no-composite ]]; then
    shim=$(mktemp -d)
    printf '#!/bin/sh\nexec %s "$@" -extension Composite\n' "$(command -v Xvfb)" >"$shim/Xvfb"
    chmod +x "$shim/Xvfb"
    PATH="$shim:$PATH"
fi

XS_SCREEN=1024x768x$depth xs_start
started=$?
[[ -n "${shim:-}" ]] && rm -rf "$shim"
((started == 0)) || exit 1
xs_require xclip xsetroot import || exit 1

if ((depth < 15)); then
    message=$(timeout 30 "$program" 2>&1 >/dev/null)
    check_eq "refused with exit code 1" 1 "$?"
    check_eq "the reason on standard error" "tintara: the X display has no TrueColor visual of depth 15 or more." "$message"
    checks_done
    exit
fi

"$program" &
pid=$!
trap 'kill $pid 2>/dev/null; xs_stop' EXIT
w=$(xs_window_of_pid "$pid" 20) || exit 1
read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"
window_depth() { [[ -n "$1" ]] && xwininfo -id "$1" | awk '/Depth:/ {print $NF}'; }
window_height_is() { [[ "$(xwininfo -id "$w" | awk '/Height:/ {print $NF}')" == "$1" ]]; }
swatch_shows_root_at() { [[ "$(xs_pixel $((cx + 150)) $((cy + 35)))" == "$(xs_pixel "$1" "$2")" ]]; }
chooser_closed() { ! xdotool search --onlyvisible --name '^Farbe$' >/dev/null; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }

# 8 bits a channel where the screen has them: Composite's 32-bit visual on a
# 16-bit screen, the screen's own 10 bits at depth 30.
case "$depth:${3:-}" in
16:) expected_depth=32 ;;
*) expected_depth=$depth ;;
esac
check_eq "the window's depth" "$expected_depth" "$(window_depth "$w")"
check "the swatch's white is full white" xs_wait_for 10 xs_pixel_is $((cx + 150)) $((cy + 35)) FFFFFF

toggle_expanded
check "expanded" xs_wait_for 10 window_height_is 247

# The eyedropper taken to a point of the root painted COLOUR (rgb:RR/GG/BB,
# which unlike #RRGGBB fills 16-bit channels to the full), released once the
# swatch shows what is there; then the copied text must be EXPECTED.
pick_root() {
    local colour=$1 expected=$2 ex ey
    xsetroot -solid "$colour"
    read -r ex ey <<<"$PICKER_EYEDROPPER"
    xdotool mousemove $((cx + ex)) $((cy + ey)) mousedown 1 mousemove 100 100
    check "the swatch shows $colour while sampling" xs_wait_for 10 swatch_shows_root_at 100 100
    xdotool mouseup 1
    copy_html
    check "the eyedropper reads $colour as $expected" xs_wait_for 10 clipboard_is "$expected"
}
# At depth 16 both are exact in 5/6/5 bits.
pick_root rgb:9c/34/63 "#9C3463"
pick_root rgb:ff/ff/ff "#FFFFFF"
# 3 of 1023 is nearer 1 of 255 than 0.
((depth == 30)) && pick_root rgb:00c0/00c0/00c0 "#010101"

# The palette's own colours by its rule, whatever the screen makes of them.
palette_drag 5 5 30 90
copy_html
check "palette pick at (30, 90)" xs_wait_for 10 clipboard_is "#397D00"
palette_drag 5 5 60 30
copy_html
check "palette pick at (60, 30)" xs_wait_for 10 clipboard_is "#7BFFFF"

open_colour_dialog
chooser=$(xs_window_named Farbe 10)
check_eq "the colour chooser has the window's depth" "$expected_depth" "$(window_depth "$chooser")"
xdotool key Escape
check "the chooser closes" xs_wait_for 10 chooser_closed

xdotool windowactivate --sync "$w" key alt+F4
status=running
xs_wait_for 20 program_ended && { wait "$pid"; status=$?; }
check_eq "closing ends the program with exit code 0" 0 "$status"
checks_done
