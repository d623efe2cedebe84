#!/usr/bin/env bash
# The real picker against hostile clipboard peers on a private Xvfb with openbox.
# After the copy button has put a colour on the clipboard, hostile_peer makes
# requests no well-behaved client makes; after each the program must still run,
# answer a plain xclip read with the colour, and in the end close on Alt+F4 with
# exit code 0 and no X error on its standard error.
#
# "Oversized" here means: a MULTIPLE request (refused) whose parameter
# property of 1 MiB is larger than any core-protocol request; an answer
# into a property that already holds 4 MiB, which must replace it in one piece
# (seven bytes of UTF8_STRING, no INCR); and 5000 requests at once, each answered.
#
# Usage: hostile.sh TINTARA HOSTILE_PEER
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/picker.sh"
program=$1
peer=$2

xs_start || exit 1
xs_require xclip || exit 1
work=$(mktemp -d)
pid=
manager_pid=
trap 'kill $pid $manager_pid 2>/dev/null; xs_stop; rm -rf "$work"' EXIT

height_is() { [[ $(xwininfo -id "$w" | awk '/Height:/{print $NF}') == "$1" ]]; }

# Starts the program, stderr to $work/stderr, expands it and copies the HTML text (#FFFFFF).
start_and_copy() {
    "$program" 2>"$work/stderr" &
    pid=$!
    w=$(xs_window_of_pid "$pid") || return 1
    read -r cx cy _ _ <<<"$(xs_client_geometry "$w")"
    toggle_expanded
    xs_wait_for "$XS_WAIT" height_is 247 || return 1
    copy_html
    xs_wait_for "$XS_WAIT" clipboard_is "#FFFFFF"
}

still_serving() {
    check "$1: the program still runs" kill -0 "$pid"
    check_eq "$1: xclip still reads the colour" "#FFFFFF" "$(clipboard)"
}

# Alt+F4, then the exit code and the X errors on stderr; sets closing_took (milliseconds).
close_program() {
    local start status=124
    start=$(date +%s%3N)
    xs_key "$w" alt+F4
    if xs_wait_for "$XS_WAIT" bash -c "! kill -0 $pid"; then
        wait "$pid"
        status=$?
    fi
    closing_took=$(($(date +%s%3N) - start))
    pid=
    check_eq "$1: Alt+F4 ends the program with exit code 0" 0 "$status"
    check_eq "$1: no X error on stderr" "" "$(grep -E 'X Error|XIO|Bad[A-Z][a-zA-Z]+' "$work/stderr")"
}

start_and_copy || { echo "FAIL the program did not start and copy" >&2; exit 1; }

check_eq "unknown targets are refused" "image/png refused
SAVE_TARGETS refused
DELETE refused
INCR refused
MULTIPLE refused
HOSTILE_NO_SUCH_TARGET refused" "$("$peer" unknown)"
still_serving "unknown targets"

check_eq "a request without a property is answered into the target's property" \
    "UTF8_STRING -> UTF8_STRING UTF8_STRING #FFFFFF
STRING -> STRING STRING #FFFFFF
TARGETS -> TARGETS ATOM TARGETS,MULTIPLE,TIMESTAMP,UTF8_STRING,text/plain;charset=utf-8,text/plain,STRING,TEXT" \
    "$("$peer" no-property)"
still_serving "no property"

check_eq "MULTIPLE serves each text target into its property and marks the rest None" "MULTIPLE answered
pairs UTF8_STRING:HOSTILE_A image/png:None text/plain;charset=utf-8:HOSTILE_C MULTIPLE:None STRING:None
HOSTILE_A UTF8_STRING #FFFFFF
HOSTILE_C text/plain;charset=utf-8 #FFFFFF
MULTIPLE without a property refused" "$("$peer" multiple)"
still_serving "MULTIPLE"

check_eq "oversized requests" "MULTIPLE with 131072 pairs refused
over 4 MiB: answered UTF8_STRING #FFFFFF
burst 5000 of 5000 answered" "$("$peer" oversized)"
still_serving "oversized requests"

check_eq "requestors destroyed before the answer" "20 requestors destroyed before the answer" "$("$peer" vanishing)"
still_serving "vanished requestors"

check_eq "a forged SelectionClear" "owner unchanged" "$("$peer" forged-clear)"
still_serving "a forged SelectionClear"

check_eq "forged requests naming no requestor" "not answered" "$("$peer" no-requestor)"
still_serving "no requestor"

close_program "after the hostile requests"
plain_closing_took=$closing_took
check_eq "after the exit nobody owns the clipboard and requests are refused" "owner none
refused" "$("$peer" after-exit)"

# A clipboard manager takes the text at the exit and serves it afterwards.
"$peer" manager 300 >"$work/manager" &
manager_pid=$!
xs_wait_for "$XS_WAIT" grep -qx ready "$work/manager" || echo "FAIL the clipboard manager did not start" >&2
start_and_copy || { echo "FAIL the program did not start and copy" >&2; exit 1; }
close_program "with a clipboard manager"
check "the clipboard manager saved the colour" grep -qx "saved #FFFFFF" "$work/manager"
check_eq "after the exit the clipboard manager serves the colour" "#FFFFFF" "$(clipboard)"
kill "$manager_pid"
wait "$manager_pid" 2>/dev/null

# A clipboard manager that never answers holds the exit up by the hand-over
# limit (2 s) only: compared with the plain close above, which a loaded
# machine slows down as much.
"$peer" silent-manager 300 >"$work/manager" &
manager_pid=$!
xs_wait_for "$XS_WAIT" grep -qx ready "$work/manager" || echo "FAIL the silent clipboard manager did not start" >&2
start_and_copy || { echo "FAIL the program did not start and copy" >&2; exit 1; }
close_program "with a silent clipboard manager"
check "a silent clipboard manager delays the exit by at most 4 s" test "$closing_took" -le $((plain_closing_took + 4000))
checks_done
