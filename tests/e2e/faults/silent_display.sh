#!/usr/bin/env bash
# A display that takes the connection and never answers it, as a hung X server,
# a frozen Xwayland or a stale forwarded DISPLAY does: a socket that only
# listens and one that accepts and stays silent, on a Unix socket and on TCP.
# The program must give up within its deadline, say so in one line on standard
# error and exit with 1.
# Usage: silent_display.sh TINTARA
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/check.sh"
program=$1
work=$(mktemp -d)
server_pid=
display=
trap 'kill $server_pid 2>/dev/null; [[ -n $display ]] && rm -f "/tmp/.X$display-lock" "/tmp/.X11-unix/X$display"; rm -rf "$work"' EXIT

# A server that never answers: MODE listen (the kernel queues the connection,
# nobody accepts it) or accept (accepted, then nothing is written).
silent_server() {
    exec /usr/bin/python3 - "$@" <<'PY'
import socket, sys, time
family, address, mode = sys.argv[1], sys.argv[2], sys.argv[3]
if family == "unix":
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(address)
else:
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", int(address)))
server.listen(8)
print("ready", flush=True)
held = []
while True:
    if mode == "accept":
        held.append(server.accept()[0])
    else:
        time.sleep(60)
PY
}

# A display number with neither a server nor a lock; the lock taken for the
# stand-in, so that no X server that goes by lock files (Xwayland) takes the
# number meanwhile. The tests' Xvfb take the lowest free numbers, far below.
free_display() {
    local n
    mkdir -p /tmp/.X11-unix
    for ((n = 1900; n < 2000; n++)); do
        [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
        (set -o noclobber; printf '%10d\n' $$ >"/tmp/.X$n-lock") 2>/dev/null || continue
        echo "$n"
        return 0
    done
    return 1
}

display=$(free_display) || { echo "FAIL no free display number" >&2; exit 1; }

# ---- family | mode | DISPLAY
while IFS='|' read -r -u 9 family mode name; do
    if [[ $family == unix ]]; then
        address=/tmp/.X11-unix/X$display
        rm -f "$address"
    else
        address=$((6000 + display))
    fi
    silent_server "$family" "$address" "$mode" >"$work/server" &
    server_pid=$!
    for _ in $(seq 100); do grep -q ready "$work/server" && break; sleep 0.1; done
    timeout 60 "$program" -display "$name" >"$work/out" 2>"$work/err"
    status=$?
    check_eq "$family, $mode: the program gives up with exit code 1" 1 "$status"
    check_match "$family, $mode: and says why" "^tintara: the X display \"$name\" does not answer\.?$" \
        "$(cat "$work/err")"
    kill "$server_pid"
    wait "$server_pid" 2>/dev/null
    server_pid=
done 9<<CASES
unix|listen|:$display
unix|accept|:$display
tcp|listen|127.0.0.1:$display
tcp|accept|127.0.0.1:$display
CASES
checks_done
