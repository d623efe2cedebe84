#!/usr/bin/env bash
# Screen reads at the corners of the root (off-screen reads black, no X error
# escapes), the frame window's XShape region and present() as the screen
# shows them, the pointer position, the desktop rectangle, system colours.
# Usage: screen.sh BACKEND_PROBE
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/probe.sh"
probe=$1

xs_require import xrandr xdpyinfo || exit 1
XS_SCREEN=1024x768x24 probe_session "$probe" 600 50 || exit 1

M=800000   # the frame window's maroon
B=000000   # off the screen
read_screen() { probe_cmd read "$@"; probe_reply read | cut -d' ' -f2-; }

probe_cmd popup 0 0 508 124
probe_cmd popup 516 644 508 124
xs_wait_for "$XS_WAIT" xs_pixel_is 1023 767 "$M"
check_eq "top-left corner: off-screen black, on-screen read" "$B $B $B $B $B $B $B $B $B $B $M $M $B $B $M $M" \
    "$(read_screen -2 -2 4 4)"
check_eq "bottom-right corner: off-screen black, on-screen read" "$M $M $B $B $M $M $B $B $B $B $B $B $B $B $B $B" \
    "$(read_screen 1022 766 4 4)"
check_eq "wholly off-screen reads black" "$B $B $B $B" "$(read_screen 5000 -5000 2 2)"
# RandR resizes the root while the program runs: reads follow its new size.
root_is() { [[ "$(xdpyinfo | awk '/dimensions:/ {print $2}')" == "$1" ]]; }
xrandr --fb 800x600 && xs_wait_for "$XS_WAIT" root_is 800x600
check_eq "a smaller root: beyond it reads black" "$B $B $B $B" "$(read_screen 1022 766 2 2)"
xrandr --fb 1024x768 && xs_wait_for "$XS_WAIT" root_is 1024x768
probe_cmd popup 516 644 508 124
xs_wait_for "$XS_WAIT" xs_pixel_is 1023 767 "$M"
check_eq "the root grown again: read to its new corner" "$M $M $B $B $M $M $B $B $B $B $B $B $B $B $B $B" \
    "$(read_screen 1022 766 4 4)"
probe_cmd pos
check_match "the probe survives every read" "^pos ok" "$(probe_reply pos)"

probe_cmd popup 20 300 508 124
xs_wait_for "$XS_WAIT" xs_pixel_is 20 300 "$M"
# point in the frame | inside the region?
while read -r x y inside; do
    pixel=$(xs_pixel $((20 + x)) $((300 + y)))
    if [[ $inside == yes ]]; then
        check_eq "region contains $x,$y" "$M" "$pixel"
    else
        check "region leaves out $x,$y" test "$pixel" != "$M"
    fi
done <<'CASES'
0 0 yes
1 60 yes
507 123 yes
250 1 yes
2 2 no
250 60 no
505 121 no
CASES

probe_cmd geometry 1
read -r _ _ ox oy _ <<<"$(probe_reply geometry)"
check_eq "present() shows the surface" "336699" "$(xs_pixel $((ox + 10)) $((oy + 10)))"
check_eq "readScreen() reads what the screen shows" "336699" "$(read_screen $((ox + 10)) $((oy + 10)) 1 1)"

xdotool mousemove 33 44
probe_cmd pos
check_eq "pointer position on the root" "pos ok 33 44" "$(probe_reply pos)"
probe_cmd desktop
check_eq "virtual desktop" "desktop 0 0 1024 768" "$(probe_reply desktop)"
probe_cmd monitor 1
check_eq "the window's monitor" "monitor 0 0 1024 768" "$(probe_reply monitor)"

# name | RRGGBB of the classic scheme, or none
while read -r name expected; do
    probe_cmd syscolour "$name"
    check_eq "system colour $name" "syscolour $name $expected" "$(probe_reply "syscolour $name ")"
done <<'CASES'
ButtonFace C0C0C0
Highlight 000080
TooltipBackground FFFFE1
Desktop none
CASES

probe_stop
check_eq "exits cleanly" 0 $?
checks_done
