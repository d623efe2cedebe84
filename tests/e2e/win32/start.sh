# How the program was started under Wine: minimised leaves only the taskbar
# button (the application window, iconic) until it is restored, and then the
# main window appears where it would have; maximised fills the screen. The
# button's name comes from the executable's.
#
#   start.sh WORK
source "$(dirname "$0")/wine.sh"
work=$1
title="Morvane Tintara by www.morvane.example"
xs_start || exit 1
trap wine_cleanup EXIT
cp -a "$work/prefix" "$WINEPREFIX"

# start.exe sets the show state the program finds in its STARTUPINFO.
start_program() {
    /usr/lib/wine/wine64 start "$1" /wait /unix "$work/x86_64/bin/Tintara.exe" >/dev/null 2>&1 &
    PROBE_PID=$!
}
iconic_window_named() {
    local window
    for window in $(xdotool search --name "^$1\$" 2>/dev/null); do
        xprop -id "$window" WM_STATE 2>/dev/null | grep -q 'state: Iconic' && { echo "$window"; return 0; }
    done
    return 1
}
close_program() {
    close_window "$1" "$PROBE_PID"
    probe_exit_status
}

start_program /min
check "minimised: the taskbar button is iconic" xs_wait_for "$XS_START_WAIT" iconic_window_named Tintara
check "minimised: no main window" bash -c "! xdotool search --onlyvisible --name '^$title\$'"
xdotool windowactivate "$(iconic_window_named Tintara)" 2>/dev/null
w=$(window_named "$title")
check "restoring shows the main window" test -n "$w"
read -r x y ow oh <<<"$(xs_client_geometry "$w")"
check_eq "centred as at a normal start" "$(((1024 - ow) / 2)) $(((768 - oh) / 2))" "$x $y"
close_program "$w"
check_eq "closing ends it with 0" 0 "$?"

start_program /max
w=$(window_named "$title")
check_eq "maximised: the screen" "0 0 1024 768" "$(xs_client_geometry "$w")"
check_match "maximised: the state" '_NET_WM_STATE_MAXIMIZED_VERT.*_NET_WM_STATE_MAXIMIZED_HORZ' "$(xs_prop "$w" _NET_WM_STATE)"
check "maximised: the controls at the top-left" xs_wait_for "$XS_WAIT" xs_pixel_is 170 60 000000
close_program "$w"
check_eq "closing ends it with 0" 0 "$?"

# The taskbar button is named after the executable: its first letter as it
# is, every other one in lower case, German letters included.
renamed="$WINE_DIR/FARBWÄHLER Ö.V2.EXE"
cp "$work/x86_64/bin/Tintara.exe" "$renamed"
/usr/lib/wine/wine64 start /min /wait /unix "$renamed" >/dev/null 2>&1 &
PROBE_PID=$!
check "the taskbar button of FARBWÄHLER Ö.V2.EXE is named Farbwähler ö" \
    xs_wait_for "$XS_START_WAIT" iconic_window_named "Farbwähler ö"
xdotool windowactivate "$(iconic_window_named "Farbwähler ö")" 2>/dev/null
close_program "$(window_named "$title")"
check_eq "closing ends it with 0" 0 "$?"
checks_done
