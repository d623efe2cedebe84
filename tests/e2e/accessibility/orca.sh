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
# Orca names a slider by the label before it, "R", "G" or "B".
hear "the window comes up with the focus on the red slider" 0 "R horizontal slider 255"

# Each Tab of the collapsed window lands on a slider, and Orca says it.
for slider in G B R G; do
    press_hear "Tab in the collapsed window says the next slider" "$slider horizontal slider 255" Tab
done
xs_press shift+Tab
press_hear "where-am-I on a slider says its name and value" "R horizontal slider 255 100 percent" KP_Enter

# KP_Up is Orca's (the current line of flat review): the red slider keeps its
# value. The arrow key is the program's.
press_hear "Orca's review key is heard by Orca" "slider 100 percent" KP_Up
mark=$(said_mark)
xs_press alt+h
check "and does not reach the program: the red value is still 255" xs_wait_for "$XS_WAIT" clipboard_is "#FFFFFF"
hear "Alt+H says what it copied" "$mark" "In die Zwischenablage kopiert: #FFFFFF"
press_hear "an arrow key moves the slider, and Orca says the new value" "254" Up
xs_press alt+x
check "which the program has taken" xs_wait_for "$XS_WAIT" clipboard_is "FEFFFF"

press_hear "the stay-on-top key says it is off" "Immer im Vordergrund: aus" alt+v
press_hear "and on again" "Immer im Vordergrund: ein" alt+v
press_hear "storing a slot says its colour" "Gespeicherte Farbe 1 gespeichert: #FEFFFF" alt+1

expanded() { (($(xs_client_geometry "$window" | cut -d' ' -f4) > 127)); }
press_hear "the expand key says what it showed" "Erweitert: Texte, Kopierknöpfe und gespeicherte Farben" alt+e
check "and expands the window" xs_wait_for "$XS_WAIT" expanded
press_hear "Tab into the HTML text says its text" "HTML read only entry #FEFFFF selected" Tab Tab Tab
xs_press Home
press_hear "the caret moved in the text says the character it comes to" "F" Right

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
check "beside it the second swatch with its contrast" said_since "$mark" "Zweite Farbe: #000000, Kontrast 20,96:1 (AAA)"
mark=$(said_mark)
check "and down to the expand button with its key" review_to KP_Prior "Verkleinern (Alt+E)"
check "the texts with their labels" review_to KP_Prior "RGB 254 255 255"
check "the copy buttons with what they copy" review_to KP_Prior "HTML #FEFFFF HTML kopieren (Alt+H, Notationen Alt+N): #FEFFFF"
check "and the slots with their colours" review_to KP_Prior \
    "Gespeicherte Farbe 1 (Alt+1, zurückholen Umschalt+Alt+1): #FEFFFF"

# Undo and redo say the colour they went to.
press_hear "Ctrl+Z says the colour it put back" "Rückgängig: #FFFFFF" ctrl+z
press_hear "Ctrl+Y the colour it redid" "Wiederholt: #FEFFFF" ctrl+y

# The menu of notations: its items are said as the keys move through them.
press_hear "Alt+N opens the menu of notations on its first item" "#RRGGBB" alt+n
press_hear "Down says the next item" "rgb(R, G, B)" Down Down
press_hear "Return copies in it and says what it copied" "In die Zwischenablage kopiert: rgb(254, 255, 255)" Return

# The eyedropper by keyboard samples at the pointer, and says what it took.
press_hear "the eyedropper key says how it is used" "Pipette: Pfeiltasten bewegen, Eingabe übernimmt, Escape bricht ab" alt+p
press_hear "and Return says the colour it took" "Pipette übernommen: #" Return

# The colour dialog is a dialog, and Tab reaches its OK.
press_hear "the dialog key opens the colour dialog, said as a dialog" "Farbe dialog" alt+f
press_hear "Tab reaches its OK, named with the key that presses it" "OK (Eingabetaste) push button" \
    Tab Tab Tab Tab Tab Tab Tab
press_hear "Escape closes it and the main window is said again" "Morvane Tintara" Escape

echo "--- what Orca said:"
cat "$ORCA_SPEECH"
checks_done
