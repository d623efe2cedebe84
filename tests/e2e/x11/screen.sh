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

xs_require import || exit 1
XS_SCREEN=1024x768x24 probe_session "$probe" 600 50 || exit 1

M=800000   # the frame window's maroon
read_screen() { probe_cmd read "$@"; probe_reply pixels | cut -d' ' -f2-; }

probe_cmd frame 0 0
probe_cmd frame 516 644
xs_wait_for 5 xs_pixel_is 1023 767 "$M"
check_eq "top-left corner: off-screen black, on-screen read" "0 0 0 0 0 0 0 0 0 0 $M $M 0 0 $M $M" \
    "$(read_screen -2 -2 4 4)"
check_eq "bottom-right corner: off-screen black, on-screen read" "$M $M 0 0 $M $M 0 0 0 0 0 0 0 0 0 0" \
    "$(read_screen 1022 766 4 4)"
check_eq "wholly off-screen reads black" "0 0 0 0" "$(read_screen 5000 -5000 2 2)"
probe_cmd pos
check_match "the probe survives every read" "^pos ok" "$(probe_reply pos)"

probe_cmd frame 20 300
xs_wait_for 5 xs_pixel_is 20 300 "$M"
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

probe_cmd origin
read -r _ ox oy <<<"$(probe_reply origin)"
check_eq "present() shows the surface" "336699" "$(xs_pixel $((ox + 10)) $((oy + 10)))"
check_eq "readScreen() reads what the screen shows" "336699" "$(read_screen $((ox + 10)) $((oy + 10)) 1 1)"

xdotool mousemove 33 44
probe_cmd pos
check_eq "pointer position on the root" "pos ok 33 44" "$(probe_reply pos)"
probe_cmd desktop
check_eq "virtual desktop and monitor" "desktop 0 0 1024 768 monitor 0 0 1024 768" "$(probe_reply desktop)"

# index | 0x00BBGGRR in decimal, or none
while read -r index expected; do
    probe_cmd syscolour "$index"
    check_eq "system colour $index" "syscolour $index $expected" "$(probe_reply "syscolour $index ")"
done <<'CASES'
15 12632256
30 12632256
31 none
-1 none
CASES

probe_stop
check_eq "exits cleanly" 0 $?
checks_done
