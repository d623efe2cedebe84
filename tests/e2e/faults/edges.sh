#!/usr/bin/env bash
# The eyedropper with the pointer at every edge and corner of the screen, and
# just inside: the 6x6 block reaches one pixel up and left of the pointer and
# four right and down, and what lies off the screen reads black. Read back
# from the magnifier on the screen and through the copy button; the screen
# reads must raise no X error (a read not clipped to the root is BadMatch).
# Usage: edges.sh TINTARA FAULT_PEER GEOMETRY (as Xvfb's -screen, e.g. 640x480x24)
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../lib/xsession.sh"
source "$here/../lib/check.sh"
source "$here/faults.sh"

geometry=$3
IFS=x read -r W H _ <<<"$geometry"
XS_SCREEN=$geometry faults_session "$1" "$2" || exit 1
expand || exit 1

# The magnifier's 36 cells, rows top to bottom: "o" the root's colour, "-"
# black, "?" anything else.
magnifier_map() {
    import -window root -crop "60x60+$((cx + 59))+$((cy + 22))" -depth 8 txt:- 2>/dev/null |
        awk -v root="$ROOT_RGB" '
            NR > 1 {
                split($1, at, /[,:]/)
                if (at[1] % 10 == 5 && at[2] % 10 == 5)
                    cell[int(at[2] / 10) * 6 + int(at[1] / 10)] = toupper(substr($3, 2))
            }
            END {
                for (i = 0; i < 36; i++)
                    printf "%s%s", cell[i] == root ? "o" : cell[i] == "000000" ? "-" : "?", i % 6 == 5 && i < 35 ? " " : ""
            }'
}
magnifier_map_is() { [[ "$(magnifier_map)" == "$1" ]]; }

# The map a pointer at X Y must give on this screen.
expected_map() {
    local i j x y map=
    for ((j = 0; j < 6; j++)); do
        ((j > 0)) && map+=" "
        for ((i = 0; i < 6; i++)); do
            x=$(($1 - 1 + i)) y=$(($2 - 1 + j))
            ((x < 0 || y < 0 || x >= W || y >= H)) && map+="-" || map+="o"
        done
    done
    echo "$map"
}

# Samples at X Y and releases there: the magnifier keeps that block.
sample_block_at() {
    press_eyedropper
    xdotool mousemove "$1" "$2"
    xs_wait_for $XS_WAIT magnifier_map_is "$(expected_map "$1" "$2")"
    xdotool mouseup 1
    xs_wait_for $XS_WAIT eyedropper_shown
}
click_cell() { picker_press mousemove $((cx + 59 + 10 * $1 - 5)) $((cy + 22 + 10 * $2 - 5)) click 1; }

# where | x | y
while read -r name x y; do
    x=$((x)) y=$((y))
    sample_block_at "$x" "$y"
    check_eq "$geometry, $name ($x, $y)" "$(expected_map "$x" "$y")" "$(magnifier_map)"
done <<CASES
top-left-corner 0 0
inside-top-left 1 1
top-edge $((W / 2)) 0
top-right-corner $((W - 1)) 0
right-edge $((W - 1)) $((H / 2))
bottom-right-corner $((W - 1)) $((H - 1))
bottom-edge $((W / 2)) $((H - 1))
bottom-left-corner 0 $((H - 1))
left-edge 0 $((H / 2))
four-from-bottom-right $((W - 4)) $((H - 4))
five-from-bottom-right $((W - 5)) $((H - 5))
CASES

sample_block_at 0 0
copy_html
check "$geometry, the colour taken at the top-left corner is black" xs_wait_for $XS_WAIT clipboard_is "#000000"
sample_block_at $((W - 1)) $((H - 1))
copy_html
check "$geometry, at the bottom-right corner cell (1, 1) is on the screen" xs_wait_for $XS_WAIT clipboard_is "#$ROOT_RGB"
click_cell 6 6
copy_html
check "$geometry, and cell (6, 6) off it is black" xs_wait_for $XS_WAIT clipboard_is "#000000"
click_cell 1 1
copy_html
check "$geometry, and cell (1, 1) on it is the root's colour" xs_wait_for $XS_WAIT clipboard_is "#$ROOT_RGB"

stop_recording
check_eq "$geometry, no X error reached the program" 0 "$X_ERRORS"
check_eq "$geometry, nothing on standard error" "" "$(program_stderr)"
close_program
check_eq "$geometry, closes with exit code 0" 0 "$PROGRAM_STATUS"
checks_done
