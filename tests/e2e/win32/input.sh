# Input through the Win32 backend under Wine: buttons with their state bits,
# signed coordinates while captured, capture loss (another window, cancel
# mode) but not for our own release, leave, keys, disabled windows, timers.
#
#   input.sh WORK
source "$(dirname "$0")/wine.sh"
wine_start "$1" || exit 1

probe_cmd tool 344 127
window=$(window_named "$PROBE_TITLE") || { echo "FAIL no tool window mapped" >&2; exit 1; }
probe_cmd geometry 1
read -r _ _ ox oy _ <<<"$(probe_reply geometry)"
timeout "$XS_WAIT" xdotool windowactivate --sync "$window" 2>/dev/null

probe_after "^mouse move 1 client 30 40 " xdotool mousemove $((ox + 30)) $((oy + 40)) >/dev/null
for case in "1 left 8" "3 right 16" "2 middle 32"; do
    read -r number name held <<<"$case"
    check_eq "$name press: client, screen, held bit" \
        "mouse press 1 $name client 30 40 screen $((ox + 30)) $((oy + 40)) state $held" \
        "$(probe_after "^mouse press 1 $name " xdotool mousedown "$number")"
    check_eq "$name release: no bit held after it" \
        "mouse release 1 $name client 30 40 screen $((ox + 30)) $((oy + 40)) state 0" \
        "$(probe_after "^mouse release 1 $name " xdotool mouseup "$number")"
done
check_match "shift-click: shift and left" 'state 9$' "$(probe_after '^mouse press 1 left ' xdotool keydown shift mousedown 1)"
probe_after '^mouse release 1 left ' xdotool mouseup 1 keyup shift >/dev/null

# Capture: moves and the release far outside still come, in client coordinates.
probe_after '^mouse press 1 left ' xdotool mousedown 1 >/dev/null
probe_cmd capture 1
check_eq "captured move: negative client coordinates" \
    "mouse move 1 client $((5 - ox)) $((6 - oy)) screen 5 6 state 8" \
    "$(probe_after "^mouse move 1 client $((5 - ox)) $((6 - oy)) " xdotool mousemove 5 6)"
check_match "captured release outside the window" "client $((5 - ox)) $((6 - oy)) screen 5 6 state 0" \
    "$(probe_after '^mouse release 1 left ' xdotool mouseup 1)"
probe_cmd release
check_eq "our own release is no capture loss" 0 "$(probe_count '^capturelost')"

probe_cmd popup 600 600 60 40
probe_cmd capture 1
probe_cmd capture 2
xs_wait_for "$XS_WAIT" probe_count_above '^capturelost 1$' 0
check_eq "capture taken by another window: lost" 1 "$(probe_count '^capturelost 1$')"
probe_cmd release
probe_cmd capture 1
probe_cmd enable 1 0
xs_wait_for "$XS_WAIT" probe_count_above '^capturelost 1$' 1
check_eq "cancel mode (window disabled): lost" 2 "$(probe_count '^capturelost 1$')"

# A disabled window gets no input. Wine delivers input in order: once a move
# onto the frame window's outline (window 2) has come, the click before it
# would have too.
presses=$(probe_count '^mouse press')
xdotool mousemove $((ox + 50)) $((oy + 50)) click 1
probe_after '^mouse move 2 client 1 20 ' xdotool mousemove 601 620 >/dev/null
check_eq "disabled: no press" "$presses" "$(probe_count '^mouse press')"
probe_cmd enable 1 1

probe_cmd activate 1
probe_after "^mouse move 1 client 50 50 " xdotool mousemove $((ox + 50)) $((oy + 50)) >/dev/null
leaves=$(probe_count '^mouse leave 1 ')
xdotool mousemove 700 10
check "leaving the window" xs_wait_for "$XS_WAIT" probe_count_above '^mouse leave 1 client' "$leaves"

timeout "$XS_WAIT" xdotool windowactivate --sync "$window" 2>/dev/null
probe_wait_line "$XS_WAIT" '^focus 1 in$'
check_match "focus on activation" 'focus 1 in' "$(probe_reply focus)"
for case in "ctrl+c|character c mods 2" "Tab|tab mods 0" "shift+Tab|tab mods 1" "a|character a mods 0" \
    "7|character 7 mods 0" "Escape|escape mods 0" "Return|enter mods 0" "space|space mods 0" \
    "Home|home mods 0" "End|end mods 0" "Prior|pageup mods 0" "Next|pagedown mods 0" \
    "Left|left mods 0" "Right|right mods 0" "Up|up mods 0" "Down|down mods 0" "alt+x|character x mods 4"; do
    keys=${case%%|*}
    event=${case#*|}
    check_eq "key $keys" "key 1 $event" "$(probe_after "^key 1 $event\$" xs_key "$window" "$keys")"
done

# A timer that stops itself from its own third tick ticks no more, while a
# second one ticks five times at the same interval.
probe_cmd timer 40 3
probe_wait_line "$XS_WAIT" '^timer stopped$'
probe_cmd timer 40 5
timers_stopped() { (($(probe_count '^timer stopped$') == $1)); }
xs_wait_for "$XS_WAIT" timers_stopped 2
check_eq "self-stopping timer: three ticks" $((3 + 5)) "$(probe_count '^tick ')"
checks_done
