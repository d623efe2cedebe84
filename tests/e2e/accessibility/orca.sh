#!/usr/bin/env bash
# The real Orca reading the real picker, as a blind user meets it: a private
# Xvfb with openbox, Orca with its speech written to a file (orca_session.sh),
# keys typed with xdotool, and what Orca says read back. Orca hears the keys
# only through the program (the registry's device event controller): its
# where-am-I and review keys work, and do not reach the program.
# Usage: orca.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
source "$here/orca_session.sh"
program=$1

xs_start || exit 1
xs_require xclip xwininfo || exit 1
work=$(mktemp -d)
pid=
stop_all() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    orca_stop
    rm -rf "$work"
    xs_stop
}
trap stop_all EXIT
orca_start "$work" || exit 1

"$program" &
pid=$!
window=$(xs_window_of_pid "$pid") || exit 1
read -r cx cy _ < <(xs_client_geometry "$window")
# Orca names a slider by the label before it, "R", "G" or "B".
hear "the window comes up with the focus on the red slider" 0 "R horizontal slider 255"

# Each Tab of the collapsed window lands on a slider, and Orca says it.
for slider in G B R G; do
    mark=$(said_mark)
    xs_press Tab
    hear "Tab in the collapsed window says the next slider" "$mark" "$slider horizontal slider 255"
done
xs_press shift+Tab
mark=$(said_mark)
xs_press KP_Enter
hear "where-am-I on a slider says its name and value" "$mark" "R horizontal slider 255 100 percent"

# KP_Up is Orca's (the current line of flat review): the red slider keeps its
# value. The arrow key is the program's.
mark=$(said_mark)
xs_press KP_Up
hear "Orca's review key is heard by Orca" "$mark" "slider 100 percent"
mark=$(said_mark)
xs_press alt+h
check "and does not reach the program: the red value is still 255" xs_wait_for "$XS_WAIT" clipboard_is "#FFFFFF"
hear "Alt+H says what it copied" "$mark" "In die Zwischenablage kopiert: #FFFFFF"
mark=$(said_mark)
xs_press Up
hear "an arrow key moves the slider, and Orca says the new value" "$mark" "254"
xs_press alt+x
check "which the program has taken" xs_wait_for "$XS_WAIT" clipboard_is "FEFFFF"

mark=$(said_mark)
xs_press alt+v
hear "the stay-on-top key says it is off" "$mark" "Immer im Vordergrund: aus"
mark=$(said_mark)
xs_press alt+v
hear "and on again" "$mark" "Immer im Vordergrund: ein"
mark=$(said_mark)
xs_press alt+1
hear "storing a slot says its colour" "$mark" "Gespeicherte Farbe 1 gespeichert: #FEFFFF"

expanded() { (($(xs_client_geometry "$window" | cut -d' ' -f4) > 127)); }
xs_press alt+e
check "the expand key expands the window" xs_wait_for "$XS_WAIT" expanded
mark=$(said_mark)
xs_press Tab Tab Tab
hear "Tab into the HTML text says its text" "$mark" "HTML read only entry #FEFFFF selected"

# Flat review, line by line: up to the top of the window, then down. Orca
# cuts off what it is saying at each key: the next key waits until something
# was said, and the review goes on until the line looked for was heard.
said_anything_since() { (($(said_mark) > $1)); }
review_to() {
    local key=$1 text=$2 line before
    for ((line = 0; line < 10; line++)); do
        said_since "$mark" "$text" && return 0
        before=$(said_mark)
        xs_press "$key"
        xs_wait_for "$XS_WAIT" said_anything_since "$before"
    done
    said_since "$mark" "$text"
}
mark=$(said_mark)
check "flat review goes up to the eyedropper" review_to KP_Home "Pipette (Alt+P)"
mark=$(said_mark)
check "and down to the expand button with its key" review_to KP_Prior "Verkleinern (Alt+E)"
check "the texts with their labels" review_to KP_Prior "RGB 254 255 255"
check "the copy buttons with what they copy" review_to KP_Prior "HTML #FEFFFF HTML kopieren (Alt+H): #FEFFFF"
check "and the slots with their colours" review_to KP_Prior \
    "Gespeicherte Farbe 1 (Alt+1, zurückholen Umschalt+Alt+1): #FEFFFF"

checks_done
