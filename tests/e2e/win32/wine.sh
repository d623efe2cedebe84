# Runs a test program (the probe, or the inspector) under wine64 on a private X
# session and talks to it through lib/probe.sh. Source it from bash; it
# sources ../lib/xsession.sh, ../lib/check.sh and ../lib/probe.sh. Every wait
# is bounded; the program, the wineserver and the X session are stopped at exit.
#
#   wine_start WORK [PROGRAM]  X session, a copy of WORK's prefix, PROGRAM (the
#                              probe by default) started and ready; with
#                              WINE_LOG_PIXELS set, the prefix's display setting
#                              is that many dots per inch
#   window_named NAME          the mapped X window with that exact name
#   close_window WINDOW PID    Alt+F4 on WINDOW until process PID ends (at most three times)

here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/../lib/probe.sh"

export WINEDEBUG=-all WINEPREFIX=$PROBE_DIR/prefix

# The prefix goes with the probe's folder: the wineserver is stopped first.
wine_cleanup() {
    local status=$?
    [[ -n "$PROBE_PID" ]] && { kill -9 "$PROBE_PID"; wait "$PROBE_PID"; PROBE_PID=; } 2>/dev/null
    timeout 10 /usr/lib/wine/wineserver -k 2>/dev/null
    probe_cleanup "$status"
    xs_stop
}

wine_start() {
    local work=$1 program=$1/x86_64/bin/${2:-probe}.exe
    [[ -x /usr/lib/wine/wine64 ]] || { echo "FAIL wine64 is not installed" >&2; return 1; }
    [[ -f "$program" ]] || { echo "FAIL no $program: run e2e_win32_setup" >&2; return 1; }
    xs_start || return 1
    trap wine_cleanup EXIT
    cp -a "$work/prefix" "$WINEPREFIX"
    [[ -n "${WINE_LOG_PIXELS:-}" ]] && wine_log_pixels "$WINE_LOG_PIXELS"
    probe_launch /usr/lib/wine/wine64 "$program"
}

# Where Windows keeps the dpi of the display setting, and where Wine looks for it.
wine_log_pixels() {
    local key
    for key in 'HKCU\Control Panel\Desktop' 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts'; do
        /usr/lib/wine/wine64 reg add "$key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
    done
}

window_named() { xs_window_named "$1" 2>/dev/null; }

# A window Wine has only just mapped may not take the key yet: ask again.
close_window() {
    for _ in 1 2 3; do
        xs_key "$1" alt+F4
        xs_wait_for "$XS_WAIT" bash -c "! kill -0 $2" && return 0
    done
    return 1
}
