# The native dialogs of the Win32 backend under Wine: the colour dialog in its
# basic form, placed centred and a third of the way down the owner's monitor,
# with ticks going on while it is open; Cancel and OK; the error message box.
#
#   dialogs.sh WORK
source "$(dirname "$0")/wine.sh"
wine_start "$1" || exit 1

probe_cmd tool 344 127
window_named "$PROBE_TITLE" >/dev/null || { echo "FAIL no tool window mapped" >&2; exit 1; }

# Presses KEY in WINDOW until CONDITION... holds, at most three times: a key
# sent while the window manager is still handing over the focus can be lost.
press_until() {
    local window=$1 key=$2 try
    shift 2
    for try in 1 2 3; do
        xs_key "$window" "$key"   # refused once a late answer has closed it
        xs_wait_for "$XS_WAIT" "$@" && return 0
    done
    return 1
}

# Opens the colour dialog preselecting RRGGBB and leaves it by pressing KEY;
# returns once its window is gone.
colour_dialog() {
    local colour=$1 key=$2 dialog opened answers
    opened=$(probe_count '^colour open$')
    answers=$(probe_count '^colour (true|false)')
    probe_send colour 1 "$colour"
    xs_wait_for "$XS_WAIT" probe_count_above '^colour open$' "$opened"
    dialog=$(window_named Color) || { echo "FAIL no colour dialog" >&2; return 1; }
    probe_cmd dialogrect   # answered while the dialog's own loop runs
    read -r _ DIALOG_X DIALOG_Y DIALOG_W DIALOG_H <<<"$(probe_reply dialogrect)"
    press_until "$dialog" "$key" probe_count_above '^colour (true|false)' "$answers"
    xs_wait_for "$XS_WAIT" bash -c "! xdotool search --onlyvisible --name '^Color\$'"
}

colour_dialog 0000FF Escape
check_eq "placed centred, a third of the way down" "$(((1024 - DIALOG_W) / 2)) $(((768 - DIALOG_H) / 3))" "$DIALOG_X $DIALOG_Y"
check "basic form, not expanded" test "$DIALOG_W" -gt 0 -a "$DIALOG_W" -lt 400
check_eq "cancel: false, colour and custom colours untouched" "colour false 0000FF custom0 FFFFFF" "$(probe_reply "colour ")"

probe_cmd move 1 600 500
colour_dialog 0000FF Return
check_eq "OK: true with the preselected colour" "colour true 0000FF custom0 FFFFFF" "$(probe_reply "colour ")"
check_eq "placed the same after the owner moved" "$(((1024 - DIALOG_W) / 2)) $(((768 - DIALOG_H) / 3))" "$DIALOG_X $DIALOG_Y"

probe_send box 1 "Zwischenablage kann nicht geöffnet werden."
probe_wait_line "$XS_WAIT" '^box open$'
box=$(window_named "Probe caption")
check "message box with the caption given" test -n "$box"
probe_cmd dialogrect
check_match "its own loop goes on ticking" '^dialogrect -?[0-9]+ -?[0-9]+ [1-9]' "$(probe_reply dialogrect)"
press_until "$box" Return grep -q '^box true$' "$PROBE_LOG"
check_eq "message box closed with OK" "box true" "$(probe_reply "box ")"
checks_done
