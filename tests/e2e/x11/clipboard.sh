#!/usr/bin/env bash
# The clipboard as other programs read it: xclip asking for each target, a
# refused target, another owner taking the clipboard and the probe taking it back.
# Usage: clipboard.sh BACKEND_PROBE
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/probe.sh"
probe=$1

xs_require xclip od || exit 1
probe_session "$probe" || exit 1

read_clipboard() { timeout 5 xclip -o -selection clipboard "$@" 2>/dev/null; }
bytes() { od -An -tx1 | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'; }

probe_cmd clip 1 "#A0B1C2 ö€"
check_eq "taking the clipboard succeeds" "clip true" "$(probe_reply clip)"
# target | expected bytes (ö is F6 in Latin-1; € has no Latin-1 form and becomes ?)
while IFS='|' read -r target expected; do
    check_eq "$target" "$expected" "$(read_clipboard -t "$target" | bytes)"
done <<'CASES'
UTF8_STRING|23 41 30 42 31 43 32 20 c3 b6 e2 82 ac
TEXT|23 41 30 42 31 43 32 20 c3 b6 e2 82 ac
text/plain;charset=utf-8|23 41 30 42 31 43 32 20 c3 b6 e2 82 ac
text/plain|23 41 30 42 31 43 32 20 c3 b6 e2 82 ac
STRING|23 41 30 42 31 43 32 20 f6 3f
CASES
check_eq "TARGETS lists what is served" \
    "TARGETS MULTIPLE TIMESTAMP UTF8_STRING text/plain;charset=utf-8 text/plain STRING TEXT" \
    "$(read_clipboard -t TARGETS | tr '\n' ' ' | sed 's/ $//')"
read_clipboard -t image/png >/dev/null
check_eq "an unknown target is refused" 1 $?
read_clipboard -t MULTIPLE >/dev/null
check_eq "MULTIPLE without a list of pairs is refused" 1 $?

echo "someone else" >"$PROBE_DIR/other.txt"
xclip -i -selection clipboard "$PROBE_DIR/other.txt" >/dev/null 2>&1
check_eq "another owner takes over" "someone else" "$(read_clipboard)"
probe_cmd clip 1 "#000000"
check_eq "the clipboard is taken back" "#000000" "$(read_clipboard)"

start=$SECONDS
probe_stop
check_eq "quits cleanly while owning the clipboard" 0 $?
check "quitting without a clipboard manager does not wait" test $((SECONDS - start)) -le 2
checks_done
