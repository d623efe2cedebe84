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
#                    the same on GNOME or KDE through the portal's screenshot
#                    (allowed; TINTARA_SCREEN_SOURCE=portal)
#   bench_session.sh BUILD_DIR gnome-screencast [PRESSES]
#                    on GNOME with a ScreenCast token it knows: the read of
#                    bench/screencast_bench beside its floor, press to first
#                    sample with the session still open and fresh, and the
#                    program's resident memory idle and while sampling live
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
    wl_start_settled_program TINTARA_SCREEN_SOURCE=portal || exit 1
    times=$("$tools/first_sample" "$WINDOW" "${PICKER_EYEDROPPER/ /,}" "$SWATCH_X,$SWATCH_Y" 300,700 900,200 "$presses") ||
        { echo "bench: the press on $desktop took no colour" >&2; wl_log program >&2; exit 1; }
    printf '%-40s %s\n' "portal ($desktop headless, Xwayland)" "$(summary <<<"$times")"
    wl_close_program
}

# VmRSS of the program, KiB.
resident_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$PID/status"; }

gnome_screencast() {
    local presses=${1:-15} token times idle live
    wl_prepare "$build/bin/tintara" "$tools/coordinate_picture" "$tools/find_text" "$tools/portal_shot" || exit 1
    wl_coordinate_picture 1280 1024 "$WL_DIR/coordinates.png" || exit 1
    wl_start_gnome "$WL_DIR/coordinates.png" && wl_set_screenshot_permission yes || exit 1
    token=$(cat /proc/sys/kernel/random/uuid)
    wl_seed_screencast_token "$token" || exit 1
    wl_as_user mkdir -p "$WL_DIR/home/.local/state/tintara" &&
        echo "$token" | wl_as_user tee "$WL_DIR/home/.local/state/tintara/screencast-token" >/dev/null || exit 1

    cp "$build/bench/screencast_bench" "$WL_DIR/prefix/bin/" && chmod a+rx "$WL_DIR/prefix/bin/screencast_bench"
    wl_as_user "$WL_DIR/prefix/bin/screencast_bench" --benchmark_format=json >"$WL_DIR/screencast.json" ||
        { echo "bench: screencast_bench failed" >&2; exit 1; }
    if grep -q skipped "$WL_DIR/screencast.json"; then
        grep skipped "$WL_DIR/screencast.json"
    else
        awk '
            /"name":/ { gsub(/[",]/, "", $2); name = $2 }
            /"real_time":/ { gsub(/,/, "", $2); t[name] = $2 + 0 }
            END {
                floor = t["BM_FloorLockedCopy6x6/repeats:5_median"]
                read = t["BM_SourceRead6x6/repeats:5_median"]
                printf "%-44s %9.1f ns %7s\n", "floor: locked 6x6 copy out of a frame", floor, "1.00x"
                printf "%-44s %9.1f ns %6.2fx  %-12s %s\n", "screencast source read (GNOME headless)", read, \
                    read / floor, "<= 3x floor", read / floor <= 3 ? "PASS" : "FAIL"
            }' "$WL_DIR/screencast.json"
    fi

    wl_start_settled_program || exit 1
    # Idle: before any sampling, so that no session or frame is there yet.
    idle=$(resident_kib)
    printf '%-40s %8s %8s %8s\n' "press to first sample, ms ($presses presses)" median least most
    times=$("$tools/first_sample" "$WINDOW" "${PICKER_EYEDROPPER/ /,}" "$SWATCH_X,$SWATCH_Y" 300,700 900,200 "$presses") ||
        { echo "bench: the press on GNOME took no colour" >&2; wl_log program >&2; exit 1; }
    printf '%-40s %s\n' "screencast, session open (GNOME)" "$(summary <<<"$times")"
    # The session closes 3 s after the last read: 4 s apart, each press opens one
    # (the targets swapped, so that the first press changes the colour too).
    times=$("$tools/first_sample" "$WINDOW" "${PICKER_EYEDROPPER/ /,}" "$SWATCH_X,$SWATCH_Y" 900,200 300,700 \
        "$((presses < 8 ? presses : 8))" 4000) ||
        { echo "bench: the press on GNOME took no colour" >&2; wl_log program >&2; exit 1; }
    printf '%-40s %s  %s\n' "screencast, fresh session (GNOME)" "$(summary <<<"$times")" "target <= 150"

    press_eyedropper
    hold_at 300 700 "$(coordinate_block 300 700)" || { echo "bench: no live sampling on GNOME" >&2; exit 1; }
    hold_at 900 200 "$(coordinate_block 900 200)"
    live=$(resident_kib)
    xdotool mouseup 1
    local verdict=FAIL
    ((live - idle <= 12288)) && verdict=PASS
    printf '%-40s %8d KiB idle %8d KiB live  +%d KiB  %-14s %s\n' "resident memory (GNOME, screencast)" "$idle" \
        "$live" "$((live - idle))" "<= +12288 KiB" "$verdict"
    wl_close_program
}

case "${2:-}" in
    run) run_in_session "${@:3}" ;;
    first-sample) first_sample "${@:3}" ;;
    desktop-first-sample) desktop_first_sample "${@:3}" ;;
    gnome-screencast) gnome_screencast "${@:3}" ;;
    *) echo "usage: $0 BUILD_DIR run PROGRAM [ARGS...] | first-sample [PRESSES] | desktop-first-sample DESKTOP [PRESSES]" \
            "| gnome-screencast [PRESSES]" >&2
       exit 2 ;;
esac
