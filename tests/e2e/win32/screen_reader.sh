# The real program under Wine read by a screen reader's MSAA client
# (reader/): the tree, a value set, a button pressed, hit-testing, focus, and
# the WinEvents of the changes, all out of the program's process.
#
#   screen_reader.sh WORK
source "$(dirname "$0")/wine.sh"
work=$1
title="Morvane Tintara by www.morvane.example"
xs_start || exit 1
trap wine_cleanup EXIT
cp -a "$work/prefix" "$WINEPREFIX"

/usr/lib/wine/wine64 "$work/x86_64/bin/Tintara.exe" >/dev/null 2>&1 &
PROBE_PID=$!
window_named "$title" >/dev/null || xs_wait_for "$XS_START_WAIT" window_named "$title" ||
    { echo "FAIL no main window mapped" >&2; exit 1; }
timeout 120 /usr/lib/wine/wine64 "$work/x86_64/bin/reader.exe"
