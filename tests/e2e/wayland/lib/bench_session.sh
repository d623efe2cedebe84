#!/usr/bin/env bash
# Benchmarks on the Wayland desktop of lib/sway.sh, for scripts/bench: a
# command run inside a sway session (as its user, with WAYLAND_DISPLAY,
# DISPLAY and the session bus set), and the eyedropper's press-to-first-sample
# time through each Wayland screen source. Prints what it measured; exits 0
# once it could measure, 77 when sway or the portal is not installed.
#
#   bench_session.sh BUILD_DIR run PROGRAM [ARGS...]
#                    PROGRAM (a file, copied where the user can run it) inside
#                    the session; its exit status
#   bench_session.sh BUILD_DIR first-sample [PRESSES]
#                    per source, PRESSES presses (default 15): the milliseconds
#                    from the press to the first colour taken, median, least, most
#   bench_session.sh BUILD_DIR desktop-first-sample DESKTOP [PRESSES]
#                    the same on GNOME or KDE (the portal's screenshot, allowed)
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../lib/xsession.sh"
source "$here/../../lib/picker.sh"
source "$here/sway.sh"
source "$here/sampling.sh"
source "$here/desktops.sh"
build=${1:?usage: $0 BUILD_DIR run PROGRAM [ARGS...] | first-sample [PRESSES]}
tools=$build/tests/e2e/wayland

session() {
    wl_prepare "$build/bin/tintara" "$tools/coordinate_picture" "$tools/find_text" "$tools/portal_shot" || exit 1
    wl_coordinate_picture 1280 1024 "$WL_DIR/coordinates.png" || exit 1
    wl_start_sway "$WL_DIR/coordinates.png fill" || exit 1
}

run_in_session() {
    session
    cp "$1" "$WL_DIR/prefix/bin/" && chmod a+rx "$WL_DIR/prefix/bin/$(basename "$1")"
    wl_as_user "$WL_DIR/prefix/bin/$(basename "$1")" "${@:2}"
}

# The median, least and most of numbers one a line.
summary() { sort -n | awk '{v[NR] = $1} END {if (NR) printf "%8.1f %8.1f %8.1f\n", v[int((NR + 1) / 2)], v[1], v[NR]}'; }

first_sample() {
    local presses=${1:-15} source times
    session
    wl_start_portal || exit 1
    printf '%-40s %8s %8s %8s\n' "press to first sample, ms ($presses presses)" median least most
    for source in screencopy portal; do
        wl_start_program TINTARA_SCREEN_SOURCE=$source || exit 1
        times=$("$tools/first_sample" "$WINDOW" "${PICKER_EYEDROPPER/ /,}" "$SWATCH_X,$SWATCH_Y" 300,700 900,200 "$presses") ||
            { echo "bench: the $source press took no colour" >&2; wl_log program >&2; exit 1; }
        printf '%-40s %s\n' "$source (sway headless, Xwayland)" "$(summary <<<"$times")"
        wl_close_program
    done
}

desktop_first_sample() {
    local desktop=$1 presses=${2:-15} times
    wl_prepare "$build/bin/tintara" "$tools/coordinate_picture" "$tools/find_text" "$tools/portal_shot" || exit 1
    wl_coordinate_picture 1280 1024 "$WL_DIR/coordinates.png" || exit 1
    case $desktop in
        GNOME) wl_start_gnome "$WL_DIR/coordinates.png" && wl_set_screenshot_permission yes || exit 1 ;;
        KDE) wl_start_kde "$WL_DIR/coordinates.png" && wl_as_user mkdir "$WL_DIR/home/Pictures" || exit 1 ;;
        *) echo "bench: no desktop $desktop (GNOME, KDE)" >&2; exit 2 ;;
    esac
    wl_start_settled_program || exit 1
    times=$("$tools/first_sample" "$WINDOW" "${PICKER_EYEDROPPER/ /,}" "$SWATCH_X,$SWATCH_Y" 300,700 900,200 "$presses") ||
        { echo "bench: the press on $desktop took no colour" >&2; wl_log program >&2; exit 1; }
    printf '%-40s %s\n' "portal ($desktop headless, Xwayland)" "$(summary <<<"$times")"
    wl_close_program
}

case "${2:-}" in
    run) run_in_session "${@:3}" ;;
    first-sample) first_sample "${@:3}" ;;
    desktop-first-sample) desktop_first_sample "${@:3}" ;;
    *) echo "usage: $0 BUILD_DIR run PROGRAM [ARGS...] | first-sample [PRESSES] | desktop-first-sample DESKTOP [PRESSES]" >&2
       exit 2 ;;
esac
