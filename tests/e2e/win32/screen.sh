# Screen, pointer, cursor, system colours, clipboard and text of the Win32
# backend under Wine, which reads the real X screen through GetDC(NULL).
#
#   screen.sh WORK
source "$(dirname "$0")/wine.sh"
wine_start "$1" || exit 1

probe_cmd desktop
check_eq "virtual desktop is the X screen" "desktop 0 0 1024 768" "$(probe_reply desktop)"
probe_cmd tool 344 127
window_named "$PROBE_TITLE" >/dev/null || { echo "FAIL no tool window mapped" >&2; exit 1; }
probe_cmd monitor 1
check_eq "monitor of the window" "monitor 0 0 1024 768" "$(probe_reply monitor)"
probe_cmd geometry 1
read -r _ _ ox oy _ <<<"$(probe_reply geometry)"

probe_cmd read $((ox + 10)) $((oy + 10)) 6 6
check_eq "a 6x6 block of the presented window" "read$(printf ' 336699%.0s' {1..36})" "$(probe_reply read)"

# Frame windows in two corners of the desktop: reads across its edges give
# the outline's maroon inside and black (with a zero top byte) outside.
probe_cmd popup 0 0 508 124
probe_cmd popup $((1024 - 508)) $((768 - 124)) 508 124
xs_wait_for "$XS_WAIT" bash -c "[[ \"\$(import -window root -crop 1x1+1023+767 -depth 8 txt:- 2>/dev/null)\" == *800000* ]]"
edge="000000 000000 000000 000000 000000 000000 000000 000000 000000 000000 800000 800000 000000 000000 800000 800000"
probe_cmd read -2 -2 4 4
check_eq "read across the top-left edge" "read $edge" "$(probe_reply read)"
corner="800000 800000 000000 000000 800000 800000 000000 000000 000000 000000 000000 000000 000000 000000 000000 000000"
probe_cmd read 1022 766 4 4
check_eq "read across the bottom-right edge" "read $corner" "$(probe_reply read)"
probe_cmd read 2000 -500 2 1
check_eq "read wholly off the desktop" "read 000000 000000" "$(probe_reply read)"

xdotool mousemove 123 45
probe_cmd pos
check_eq "pointer position" "pos ok 123 45" "$(probe_reply pos)"

probe_cmd cursor TINTARA
check_match "eyedropper cursor from the resources, loaded once" '^cursor [1-9][0-9]* again [1-9]' "$(probe_reply cursor)"
read -r _ first _ again <<<"$(probe_reply cursor)"
check_eq "the same cursor id for the same name" "$first" "$again"
probe_cmd cursor NOSUCHCURSOR
check_eq "missing cursor resource" "cursor 0 again 0" "$(probe_reply cursor)"

for name in ButtonFace Highlight TooltipBackground; do
    probe_cmd syscolour "$name"
    check_match "system colour $name" "^syscolour $name [0-9A-F]{6}\$" "$(probe_reply "syscolour $name ")"
done
# Wine's highlight is blue in its classic scheme (000080) and in its light one
# (3096FA) alike: read with red and blue swapped it would be red.
probe_cmd syscolour Highlight
read -r _ _ highlight <<<"$(probe_reply "syscolour Highlight ")"
[[ $highlight =~ ^[0-9A-F]{6}$ ]] || highlight=000000
check "the highlight comes as RRGGBB" test "$((16#${highlight:4:2}))" -gt "$((16#${highlight:0:2}))"

for text in "#1234AB" "FFFFFF"; do
    probe_cmd clip 1 "$text"
    check_eq "clipboard accepts $text" "clip true" "$(probe_reply clip)"
    check_eq "X clipboard holds $text" "$text" "$(timeout 5 xclip -o -selection clipboard 2>/dev/null)"
done

probe_cmd text 1 4 4 0 0 344 127 Hello world
check_match "text drawn, nothing outside the clip" '^text width [1-9][0-9]* ascent [1-9][0-9]* height [1-9][0-9]* changed [1-9][0-9]* outside 0$' "$(probe_reply text)"
probe_cmd text 1 4 60 8 62 10 5 Hello world
check_match "text clipped to a small box" 'changed [1-9][0-9]* outside 0$' "$(probe_reply text)"
probe_cmd text 1 -20 -5 0 0 344 127 Hello world
check_match "text hanging off the surface" 'outside 0$' "$(probe_reply text)"
probe_cmd text 1 4 4 0 0 0 0 Hello world
check_match "empty clip: nothing drawn" 'changed 0 outside 0$' "$(probe_reply text)"
checks_done
