#!/usr/bin/env bash
# The real picker shows the same pixels whichever way they reach the X server:
# through a shared memory segment (MIT-SHM) on a local server that offers it,
# and through the socket on one that refuses the extension (Xvfb -extension
# MIT-SHM) and on one reached over TCP, as a remote display is, which may
# offer the extension and still cannot read this machine's memory. At the
# given dpi the window is expanded and shows a sampled colour (magnifier,
# swatch, moved thumbs, texts); its client area must be the same to the byte
# each time. The pixels go through segments where the server reads them, none
# otherwise, and no segment is left once the program has closed.
# Usage: present.sh TINTARA DPI
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
program=$1
dpi=$2

shots=$(mktemp -d)
pid=
finish() {
    [[ -n "$pid" ]] && kill "$pid" 2>/dev/null
    xs_stop
    rm -rf "$shots"
}
trap finish EXIT

ROOT_RGB=9C3463
AWAY="1200 980"   # a point of the root far from the window

# A point given in units of the client area, on the screen.
at_units() { echo $((cx + $1 * dpi / 96)) $((cy + $2 * dpi / 96)); }
pixel_at_units_is() { read -r x y <<<"$(at_units "$1" "$2")"; xs_pixel_is "$x" "$y" "$3"; }
# A blue pixel of the eyedropper picture, covered while sampling.
eyedropper_shown() { pixel_at_units_is 15 45 6080C0; }
eyedropper_hidden() { ! eyedropper_shown; }
client_height_is() { read -r _ _ _ height <<<"$(xs_client_geometry "$w")"; [[ "$height" == "$1" ]]; }
program_ended() { ! kill -0 "$pid" 2>/dev/null; }
segments_left() { [[ "$(xs_segments_of "$pid")" == "$1" ]]; }

# way: shm (a local server with the extension), refused, tcp
show_picker() {
    local way=$1 display segments
    case $way in
    shm) XS_XVFB_ARGS= ;;
    refused) XS_XVFB_ARGS="-extension MIT-SHM" ;;
    tcp) XS_XVFB_ARGS="-listen tcp" ;;
    esac
    XS_SCREEN=1280x1024x24 XS_XVFB_ARGS=$XS_XVFB_ARGS xs_start || return 1
    xs_require xrdb xsetroot import ipcs || return 1
    xrdb -nocpp -load <<<"Xft.dpi: $dpi"
    xsetroot -solid "#$ROOT_RGB"
    display=$DISPLAY
    [[ "$way" == tcp ]] && display=127.0.0.1$DISPLAY
    DISPLAY=$display "$program" &
    pid=$!
    w=$(xs_window_of_pid "$pid") || return 1
    read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"

    # Expanded, then a colour sampled from the root: every part a tick repaints.
    xdotool mousemove $(at_units 10 119) click 1
    check "$way: expanded" xs_wait_for "$XS_WAIT" client_height_is $(((247 * dpi + 48) / 96))
    xdotool mousemove $(at_units 20 50) mousedown 1
    check "$way: sampling" xs_wait_for "$XS_WAIT" eyedropper_hidden
    xdotool mousemove $AWAY
    check "$way: the magnifier shows the root" xs_wait_for "$XS_WAIT" pixel_at_units_is 84 47 "$ROOT_RGB"
    xdotool mouseup 1
    check "$way: sampling ends" xs_wait_for "$XS_WAIT" eyedropper_shown
    check "$way: the swatch shows the root" xs_wait_for "$XS_WAIT" pixel_at_units_is 150 35 "$ROOT_RGB"
    import -window "$w" -depth 8 "rgb:$shots/$way.rgb" 2>/dev/null

    segments=$(xs_segments_of "$pid")
    if [[ "$way" == shm ]]; then
        check "shm: the pixels go through shared memory" test "$segments" -ge 1
    else
        check_eq "$way: no shared memory" 0 "$segments"
    fi
    xs_key "$w" alt+F4
    check "$way: closed" xs_wait_for "$XS_WAIT" program_ended
    wait "$pid"
    check_eq "$way: exit code" 0 "$?"
    check "$way: no segment left" xs_wait_for "$XS_WAIT" segments_left 0
    pid=
    xs_stop
}

for way in shm refused tcp; do show_picker "$way" || exit 1; done
check "a window was read back" test -s "$shots/shm.rgb"
check "the same pixels where the server refuses shared memory" cmp -s "$shots/shm.rgb" "$shots/refused.rgb"
check "the same pixels over TCP" cmp -s "$shots/shm.rgb" "$shots/tcp.rgb"
checks_done
