#!/usr/bin/env bash
# Input as the backend delivers it from real X events (xdotool): buttons with
# the held-button state after the event, the wheel ignored, keys and
# modifiers, leave, capture that outlives the release, capture lost, focus,
# and a disabled window that ignores input.
# Usage: input.sh BACKEND_PROBE
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/probe.sh"
probe=$1

probe_session "$probe" 100 100 || exit 1
w=$PROBE_WINDOW
timeout "$XS_WAIT" xdotool windowactivate --sync "$w" >/dev/null 2>&1
probe_wait_line "$XS_WAIT" '^focus 1 in$'
check_eq "focus reaches the window" "focus 1 in" "$(probe_reply 'focus 1 in')"
probe_cmd geometry 1
read -r _ _ ox oy _ <<<"$(probe_reply geometry)"

last_matching() { grep -E "$1" "$PROBE_LOG" | tail -n 1; }

probe_after '^mouse move' xdotool mousemove $((ox + 10)) $((oy + 10)) >/dev/null
check_eq "motion in client and screen coordinates" \
    "mouse move 1 client 10 10 screen $((ox + 10)) $((oy + 10)) state 0" "$(last_matching '^mouse move')"

# xdotool button | modifier key or - | held state at press | state at release
while read -r button modifier name pressed released; do
    keys=()
    [[ $modifier != - ]] && keys=(keydown "$modifier")
    probe_after '^mouse release' xdotool "${keys[@]}" click "$button" >/dev/null
    [[ $modifier != - ]] && xdotool keyup "$modifier"
    check_match "button $button ($modifier) press" "^mouse press 1 $name .* state $pressed\$" "$(last_matching '^mouse press')"
    check_match "button $button ($modifier) release" "^mouse release 1 $name .* state $released\$" "$(last_matching '^mouse release')"
done <<'CASES'
1 - left 8 0
2 - middle 32 0
3 - right 16 0
1 shift left 9 1
3 ctrl right 18 2
CASES
presses=$(probe_count '^mouse press')
xdotool click 4 click 5
probe_cmd pos
probe_cmd pos
check_eq "the wheel sends no button events" "$presses" "$(probe_count '^mouse press')"

# key chord | expected key event
while read -r key expected; do
    check_eq "key $key" "key 1 $expected" "$(probe_after '^key' xs_press "$key")"
done <<'CASES'
Tab tab mods 0
shift+Tab tab mods 1
ctrl+c character c mods 2
shift+a character a mods 1
alt+x character x mods 4
7 character 7 mods 0
Return enter mods 0
KP_Enter enter mods 0
Escape escape mods 0
space space mods 0
Left left mods 0
Right right mods 0
Up up mods 0
Down down mods 0
Home home mods 0
End end mods 0
Prior pageup mods 0
Next pagedown mods 0
F5 other mods 0
CASES

check_match "leaving the window" "^mouse leave" "$(probe_after '^mouse leave' xdotool mousemove 5 5)"

probe_after '^mouse move' xdotool mousemove $((ox + 20)) $((oy + 20)) >/dev/null
probe_after '^mouse press' xdotool mousedown 1 >/dev/null
probe_cmd capture 1
check_eq "captured motion outside, held button" \
    "mouse move 1 client $((50 - ox)) $((50 - oy)) screen 50 50 state 8" "$(probe_after '^mouse move' xdotool mousemove 50 50)"
check_eq "release outside is delivered to the capturing window" \
    "mouse release 1 left client $((50 - ox)) $((50 - oy)) screen 50 50 state 0" "$(probe_after '^mouse release' xdotool mouseup 1)"
check_eq "capture outlives the release" \
    "mouse move 1 client $((60 - ox)) $((60 - oy)) screen 60 60 state 0" "$(probe_after '^mouse move' xdotool mousemove 60 60)"
probe_cmd release
xdotool mousemove 70 70
probe_cmd pos
probe_cmd pos
check_eq "no motion outside once released" 0 "$(probe_count 'screen 70 70')"
check_eq "releasing is not a capture loss" 0 "$(probe_count '^capturelost')"

probe_cmd capture 1
probe_cmd hide 1
probe_wait_line "$XS_WAIT" '^capturelost 1$'
check_eq "hiding the capturing window loses capture" "capturelost 1" "$(probe_reply capturelost)"
probe_cmd show 1
xs_window_of_pid "$PROBE_PID" >/dev/null
timeout "$XS_WAIT" xdotool windowactivate --sync "$w" >/dev/null 2>&1

probe_cmd enable 1 0
presses=$(probe_count '^mouse press')
keys=$(probe_count '^key')
xdotool mousemove $((ox + 10)) $((oy + 10)) click 1
xs_press x
probe_cmd pos
probe_cmd pos
check_eq "a disabled window ignores buttons" "$presses" "$(probe_count '^mouse press')"
check_eq "a disabled window ignores keys" "$keys" "$(probe_count '^key')"
probe_cmd enable 1 1
check_match "enabled again, it gets buttons" "^mouse release 1 left" "$(probe_after '^mouse release' xdotool click 1)"

probe_stop
check_eq "exits cleanly" 0 $?
checks_done
