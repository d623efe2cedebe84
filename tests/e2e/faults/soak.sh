#!/usr/bin/env bash
# Sampling held for a long time with the pointer moving, over the screen and
# the program's own window: after a warm-up, the program's resident memory
# must stay flat and the X resources it owns (windows, GCs, pixmaps, cursors,
# ... as the X-Resource extension counts them) must not grow, nor the shared
# memory segments its window's pixels go through. The sanitizer
# build's memory is larger than a release build's: only growth is compared.
# Its quarantine of freed memory fills for minutes and looks like growth, so
# the test runs with the quarantine off (see CMakeLists.txt); memory is then
# flat to the page.
# Usage: soak.sh TINTARA FAULT_PEER [SECONDS]
#   TINTARA_SOAK_SECONDS overrides SECONDS (default 40) for a longer run.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/faults.sh"

seconds=${TINTARA_SOAK_SECONDS:-${3:-40}}
warm_up=10
allowed_growth_kib=64

faults_session "$1" "$2" || exit 1
xs_require xrestop || exit 1
PATCH_RGB=FF00FF
peer_start patch patch 100 100 50 50 "$PATCH_RGB"

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$PID/status"; }
# One line of the program's X resource counts, from xrestop's batch output.
x_resources() {
    xrestop -b -m 1 2>/dev/null | awk -v pid="$PID" '
        /^[0-9]+ - / {ours = $0 ~ ("PID: *" pid " *\\)")}
        ours && /^[ \t]/ && !/res_base|res_mask|other bytes|total bytes/ {
            sub(/^[ \t]+/, ""); sub(/ *: */, " "); printf "%s%s", sep, $0; sep = ", "
        }'
}

# A pointer path over the patch, the root and the program's window, until
# the stop file appears (killing the loop could leave a last move in flight).
move_pointer() {
    local i=0
    while [[ ! -e "$FAULTS_DIR/stop" ]]; do
        xdotool mousemove $((60 + (i * 37) % 500)) $((60 + (i * 23) % 400))
        i=$((i + 1))
        sleep 0.03   # the pace of the pointer: about three moves a sampling tick
    done
}

press_eyedropper
move_pointer &
mover=$!
# The soak's own durations: sampling is held that long, memory read every 5 s.
sleep "$warm_up"
rss_start=$(rss_kib)
resources_start=$(x_resources)
segments_start=$(xs_segments_of "$PID")
rss_peak=$rss_start
for ((left = seconds - warm_up; left > 0; left -= 5)); do
    sleep 5
    rss=$(rss_kib)
    ((rss > rss_peak)) && rss_peak=$rss
done
resources_end=$(x_resources)
segments_end=$(xs_segments_of "$PID")
touch "$FAULTS_DIR/stop"
wait "$mover"

echo "resident memory after the warm-up ${rss_start} KiB, peak ${rss_peak} KiB, at the end $(rss_kib) KiB"
echo "X resources after the warm-up: $resources_start"
check "the X resources were counted" test -n "$resources_start"
check_eq "the X resources do not grow while sampling" "$resources_start" "$resources_end"
check "the window's pixels go through shared memory" test "$segments_start" -ge 1
check_eq "its segments do not grow while sampling" "$segments_start" "$segments_end"
check "resident memory stays flat after the warm-up (within $allowed_growth_kib KiB)" \
    test $((rss_peak - rss_start)) -le "$allowed_growth_kib"

xdotool mousemove 120 120
check "still sampling at the end" xs_wait_for $XS_WAIT magnifier_is "$PATCH_RGB"
xdotool mouseup 1
check "the release ends sampling" xs_wait_for $XS_WAIT eyedropper_shown
peer_stop patch
stop_recording
check_eq "no X error reached the program" 0 "$X_ERRORS"
pid=$PID
close_program
check_eq "closes with exit code 0" 0 "$PROGRAM_STATUS"
none_left() { [[ "$(xs_segments_of "$pid")" == 0 ]]; }
check "no shared memory segment is left" xs_wait_for $XS_WAIT none_left
check_eq "nothing on standard error (no leak either)" "" "$(program_stderr)"
checks_done
