# The eyedropper on the Wayland desktop of lib/sway.sh, read back from the
# program's own window: the magnifier's 36 cells from one screenshot, the
# expected block of the coordinate picture, the copy buttons, and the error
# box. Source it after lib/picker.sh and lib/sway.sh. Each caller waits for
# the condition it needs; nothing here sleeps.
#
#   magnifier_block                 the 6x6 cells, row by row, as RRGGBB words
#   coordinate_block X Y [SCALE]    the cells the magnifier shows with the tip at root
#                                   X Y over the coordinate picture at output SCALE: the
#                                   tip's device pixel is cell (2, 2), a cell a device pixel
#   root_block X Y                  the cells over the program's own window (root X Y)
#   solid_block RRGGBB              36 times RRGGBB
#   magnifier_shows BLOCK           succeeds when the magnifier shows BLOCK
#   press_on_eyedropper             the left button pressed on the eyedropper and held,
#                                   with no wait (an error box may end the sampling at once)
#   swatch_stays RRGGBB N           succeeds when N reads in a row show the current colour's
#                                   swatch in RRGGBB
#   hold_at X Y BLOCK               the held eyedropper moved to X Y (on an output); succeeds
#                                   when the magnifier shows BLOCK there (waiting, bounded)
#   expand_window                   "<<", waits for the copy buttons, follows the window
#   holds BLOCK N                   succeeds when N reads of the magnifier in a row show BLOCK
#   taken_colour                    the current colour as "#RRGGBB", through both copy buttons
#   error_box                       the program's error box: BOX, once one is mapped (bounded)
#   box_says TEXT...                succeeds when BOX shows every TEXT (a line or part of one)
#   close_box                       OK on BOX; waits until it is gone
#   no_box                          succeeds when no window of the program but WINDOW is mapped
#
# The magnifier lies at (59, 22) of the client area with 10x10 cells; the
# marker's frame is on the cells' edges, their centres show the pixels.

MAGNIFIER_X=59
MAGNIFIER_Y=22
# The swatch of the current colour.
SWATCH_X=150
SWATCH_Y=35
BOX=

magnifier_block() {
    local shot=$WL_DIR/magnifier.png
    import -window "$WINDOW" -crop "60x60+$MAGNIFIER_X+$MAGNIFIER_Y" +repage "$shot" 2>/dev/null || return 1
    convert "$shot" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^\([0-9]*\),\([0-9]*\):.*#\([0-9A-Fa-f]\{6\}\).*/\1 \2 \3/p' | awk '
            $1 % 10 == 5 && $2 % 10 == 5 {cell[($2 - 5) / 10 * 6 + ($1 - 5) / 10] = toupper($3)}
            END {for (i = 0; i < 36; i++) printf "%s%s", cell[i], (i < 35 ? " " : "\n")}'
}

coordinate_block() {
    local scale=${3:-1} row column words=()
    for ((row = 1; row <= 6; row++)); do
        for ((column = 1; column <= 6; column++)); do
            words+=("$(wl_coordinate_rgb $((scale * $1 - 2 + column)) $((scale * $2 - 2 + row)))")
        done
    done
    echo "${words[*]}"
}

root_block() {
    local shot=$WL_DIR/own.png row column words=()
    wl_window_shot "$WINDOW" "$shot" || return 1
    for ((row = 1; row <= 6; row++)); do
        for ((column = 1; column <= 6; column++)); do
            words+=("$(wl_shot_pixel "$shot" $(($1 - cx - 2 + column)) $(($2 - cy - 2 + row)))")
        done
    done
    echo "${words[*]}"
}

solid_block() {
    local words=() i
    for ((i = 0; i < 36; i++)); do words+=("$1"); done
    echo "${words[*]}"
}

press_on_eyedropper() {
    local ex ey
    read -r ex ey <<<"$PICKER_EYEDROPPER"
    picker_press mousemove $((cx + ex)) $((cy + ey)) mousedown 1
}

swatch_stays() {
    local read
    for ((read = 0; read < $2; read++)); do xs_pixel_is $((cx + SWATCH_X)) $((cy + SWATCH_Y)) "$1" || return 1; done
}

magnifier_shows() { [[ "$(magnifier_block)" == "$1" ]]; }

# Xwayland keeps the pointer on its outputs (as RandR does): X Y must lie on one.
hold_at() {
    xdotool mousemove "$1" "$2"
    [[ "$(xdotool getmouselocation 2>/dev/null)" == "x:$1 y:$2 "* ]] || { xs_fail "the pointer is not at $1 $2"; return 1; }
    xs_wait_for "$XS_WAIT" magnifier_shows "$3"
}

holds() {
    local read
    for ((read = 0; read < $2; read++)); do magnifier_shows "$1" || return 1; done
}

expand_window() {
    toggle_expanded
    xs_wait_for "$XS_WAIT" bash -c "[[ \$(xwininfo -id $WINDOW | awk '/Height:/{print \$NF}') == 247 ]]" ||
        { xs_fail "the window did not expand"; return 1; }
    wl_follow_window
}

# The hex copy first: the HTML form that follows it is then surely this copy's.
taken_colour() {
    copy_hex
    xs_wait_for "$XS_WAIT" clipboard_matches '^[0-9A-F]{6}$' || return 1
    copy_html
    xs_wait_for "$XS_WAIT" clipboard_matches '^#[0-9A-F]{6}$' || return 1
    clipboard
}

program_box() { xdotool search --onlyvisible --pid "$PID" 2>/dev/null | grep -vx "$WINDOW" | head -n 1; }

box_mapped() {
    BOX=$(program_box)
    [[ -n "$BOX" ]]
}

error_box() { xs_wait_for "$XS_WAIT" box_mapped; }

box_says() {
    local shot=$WL_DIR/box.png
    wl_window_shot "$BOX" "$shot" && wl_find_text "$shot" "$@" >/dev/null
}

close_box() {
    local shot=$WL_DIR/box.png x y bx by
    wl_window_shot "$BOX" "$shot" || return 1
    read -r x y <<<"$(wl_find_text "$shot" OK)" || return 1
    read -r bx by _ _ <<<"$(xs_client_geometry "$BOX")"
    picker_press mousemove $((bx + x + 4)) $((by + y + 4)) click 1
    xs_wait_for "$XS_WAIT" no_box
}

no_box() { [[ -z "$(program_box)" ]]; }
