# A Wayland desktop for end-to-end tests: sway on its headless backend with
# Xwayland, run as an unprivileged user, optionally with a D-Bus session and
# the desktop portal, and the program as an X client of that Xwayland. The X
# tools (xdotool, xclip, xwininfo, import) run here on Xwayland's display,
# which the user's session opens to root. Source it from bash after
# lib/xsession.sh and lib/check.sh. Every wait is for a condition and bounded.
#
#   wl_skip_without TOOL...         exit 77 (CTest's skip) when one is not installed
#   wl_prepare PROGRAM COORDINATES FIND_TEXT PORTAL_SHOT
#                                   the user, a private folder it can read, the program
#                                   with its Wayland module and the tools copied in;
#                                   everything stopped and removed at exit
#   wl_start_sway BG...             sway with one output HEADLESS-1 of WL_OUTPUT_MODE
#                                   (default 1280x1024), background BG (sway's `bg`
#                                   arguments: "#RRGGBB solid_color", "FILE fill");
#                                   exports DISPLAY (Xwayland's), waits until it answers
#   wl_swaymsg ARGS...              swaymsg in the session
#   wl_scale N                      HEADLESS-1 at scale N; waits for Xwayland's root to follow
#   wl_add_output MODE X Y          a second output HEADLESS-2 of MODE at X Y
#   wl_background OUTPUT X Y BG...  a new background ("#RRGGBB solid_color"); waits until
#                                   the desktop shows that colour at X Y
#   wl_start_bus                    a D-Bus session bus for the user
#   wl_start_portal                 the bus, PipeWire and the desktop portal with the
#                                   screenshot permission given; waits until it offers Screenshot
#   wl_stop_portal                  all of that (and the bus) ended
#   wl_bus_has NAME                 succeeds when NAME has an owner on the session bus
#   wl_spawn NAME CMD...            CMD as the user in the session, in a process group
#                                   of its own; its pid in WL_PID[NAME], output in wl_log NAME
#   wl_kill NAME                    stop what wl_spawn NAME started
#   wl_as_user CMD...               CMD as the user in the session, waited for
#   wl_log NAME                     its output
#   wl_start_program [VAR=VALUE...] the program with those variables (TINTARA_SCREEN_SOURCE):
#                                   PID, WINDOW, cx, cy (its client area on the root)
#   wl_close_program                its window closed as another client would; PROGRAM_STATUS
#                                   its exit status (124: it did not end)
#   wl_follow_window                cx, cy anew (sway re-centres a window that grows)
#   wl_desktop_shot FILE            the compositor's picture of the whole desktop (grim)
#   wl_shot_pixel FILE X Y          a pixel of a picture as RRGGBB
#   wl_same_pixels FILE1 FILE2      succeeds when two pictures have the same size and pixels
#   wl_desktop_is FILE              succeeds when the desktop is that picture, pixel for pixel
#   wl_coordinate_picture W H FILE  the picture whose pixels name their coordinates
#   wl_coordinate_rgb X Y           the colour of that picture at X Y
#   wl_window_shot WINDOW FILE      one of the program's windows as Xwayland holds it
#   wl_find_text FILE TEXT...       where each text lies in a window shot (see find_text.cpp)
#   wl_portal_shot                  the portal's answer to a screenshot: "RESPONSE URI"
#
# Xwayland has no picture of its root (GetImage fails there), but it has one of
# each of its windows: xs_pixel, which lib/picker.sh reads the magnifier and
# the eyedropper through, reads the program's window here.
#
# sway refuses to run as root: as root the session runs as the user WL_USER
# (created once), otherwise as the caller. WL_PORTAL_WAIT bounds the portal's
# start (it activates services one after another), WL_PORTAL_TURN_WAIT the
# wait for another test's portal to end.

WL_USER=${WL_USER:-tintara-e2e}
WL_OUTPUT_MODE=${WL_OUTPUT_MODE:-1280x1024}
WL_PORTAL_WAIT=${WL_PORTAL_WAIT:-$XS_START_WAIT}
WL_PORTAL_TURN_WAIT=${WL_PORTAL_TURN_WAIT:-150}
WL_SCREENSHOT_PATH=/tmp/out.png
WL_SCREENSHOT_LOCK=
WL_SKIP=77
WL_DIR=
WL_RUN=
WL_PROGRAM=
WL_COORDINATES=
WL_FIND_TEXT=
WL_PORTAL_SHOT=
WL_AS=()
WL_ENV=()
WL_GROUPS=()
declare -A WL_PID WL_GROUP
PID=
WINDOW=
cx=
cy=

wl_fail() {
    echo "wayland session: $*" >&2
    return 1
}

wl_skip_without() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null && continue
        echo "SKIP: $tool is not installed (see scripts/packages/test.txt)"
        exit "$WL_SKIP"
    done
}

# Two tests may start at once: the user is created under a lock.
wl_ensure_user() {
    (
        flock 9
        id -u "$WL_USER" >/dev/null 2>&1 ||
            useradd --system --user-group --no-create-home --home-dir /nonexistent \
                --shell /usr/sbin/nologin "$WL_USER"
    ) 9>/tmp/tintara-e2e-user.lock
}

# The checkout may lie where the user cannot read: what it runs goes into a
# folder of /tmp, the program in the layout it finds its module by.
wl_copy_programs() {
    local module
    module=$(dirname "$1")/../lib/tintara/wayland-session.so
    [[ -e "$module" ]] || { wl_fail "the Wayland-session module is not built beside $1"; return 1; }
    mkdir -p "$WL_DIR/prefix/bin" "$WL_DIR/prefix/lib/tintara"
    cp "$1" "$WL_DIR/prefix/bin/tintara" && cp "$module" "$WL_DIR/prefix/lib/tintara/" &&
        cp "$2" "$WL_DIR/prefix/bin/portal_shot" || return 1
    chmod -R a+rX "$WL_DIR/prefix"
    WL_PROGRAM=$WL_DIR/prefix/bin/tintara
    WL_PORTAL_SHOT=$WL_DIR/prefix/bin/portal_shot
}

wl_prepare() {
    wl_skip_without sway Xwayland swaybg swaymsg grim xhost
    xs_require setsid flock xdpyinfo xdotool xwininfo xclip import convert || return 1
    if ((EUID == 0)); then
        wl_ensure_user || { wl_fail "cannot create the user $WL_USER"; return 1; }
        # Xwayland, run as the user, would otherwise make the X sockets' folder its
        # own, and every X server of another user (the other tests' Xvfb) refuses it.
        [[ -d /tmp/.X11-unix ]] || install -d -m 1777 -o root -g root /tmp/.X11-unix
        WL_AS=(runuser -u "$WL_USER" --)
    else
        WL_USER=$(id -un)
    fi
    trap wl_stop EXIT
    WL_DIR=$(mktemp -d /tmp/tintara-wl.XXXXXX) || return 1
    chmod 755 "$WL_DIR"
    WL_RUN=$WL_DIR/run
    mkdir -m 700 "$WL_RUN" "$WL_DIR/home"
    mkdir "$WL_DIR/logs"
    chown "$WL_USER:" "$WL_RUN" "$WL_DIR/home"
    wl_copy_programs "$1" "$4" || return 1
    WL_COORDINATES=$2
    WL_FIND_TEXT=$3
    WL_ENV=(PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL_DIR/home" XDG_RUNTIME_DIR="$WL_RUN" LANG=C.UTF-8
        XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=sway)
    local name
    for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
        [[ -n "${!name:-}" ]] && WL_ENV+=("$name=${!name}")
    done
    return 0
}

# The command as the user with the session's environment, leading a process
# group of its own: the group is what wl_kill and wl_stop end, with everything
# the command started (sway's Xwayland and swaybg, the bus's activated services).
# It does not hold the portal's turn (see wl_own_screenshot_path).
wl_spawn() {
    local name=$1
    shift
    rm -f "$WL_RUN/$name.pid"
    (
        [[ -n "$WL_SCREENSHOT_LOCK" ]] && exec {WL_SCREENSHOT_LOCK}>&-
        exec setsid "${WL_AS[@]}" env -i "${WL_ENV[@]}" \
            sh -c 'echo $$ >"$0.pid"; exec "$@"' "$WL_RUN/$name" "$@" </dev/null >"$WL_DIR/logs/$name.log" 2>&1
    ) &
    WL_GROUPS+=("$!")
    WL_GROUP[$name]=$!
    xs_wait_for "$XS_WAIT" test -s "$WL_RUN/$name.pid" || { wl_fail "$name did not start"; return 1; }
    WL_PID[$name]=$(<"$WL_RUN/$name.pid")
}

wl_log() { cat "$WL_DIR/logs/$1.log" 2>/dev/null; }

wl_group_gone() { ! kill -0 -- "-$1" 2>/dev/null; }

wl_kill_group() {
    kill -TERM -- "-$1" 2>/dev/null || return 0
    xs_wait_for "$XS_WAIT" wl_group_gone "$1" || kill -KILL -- "-$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

wl_kill() {
    [[ -n "${WL_GROUP[$1]:-}" ]] || return 0
    wl_kill_group "${WL_GROUP[$1]}"
    unset "WL_GROUP[$1]" "WL_PID[$1]"
}

wl_as_user() { "${WL_AS[@]}" env -i "${WL_ENV[@]}" "$@"; }

wl_swaymsg() { wl_as_user swaymsg "$@"; }

wl_write_sway_config() {
    cat >"$WL_DIR/sway.conf" <<EOF
xwayland force
output HEADLESS-1 mode $WL_OUTPUT_MODE position 0 0 scale 1 bg $*
exec sh -c 'echo "\$DISPLAY \$WAYLAND_DISPLAY \$SWAYSOCK" >"$WL_RUN/session.new" && mv "$WL_RUN/session.new" "$WL_RUN/session"'
EOF
    chmod a+r "$WL_DIR/sway.conf"
}

# Xwayland lets in only the user's own clients; root's X tools are let in too.
wl_open_display_to_root() { wl_as_user xhost +si:localuser:root; }

wl_start_sway() {
    wl_write_sway_config "$@"
    WL_ENV+=(WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1)
    wl_spawn sway sway -c "$WL_DIR/sway.conf" || return 1
    xs_wait_for "$XS_START_WAIT" test -s "$WL_RUN/session" ||
        { wl_fail "sway did not start"; wl_log sway >&2; return 1; }
    local display wayland swaysock
    read -r display wayland swaysock <"$WL_RUN/session"
    WL_ENV+=(DISPLAY="$display" WAYLAND_DISPLAY="$wayland" SWAYSOCK="$swaysock")
    xs_wait_for "$XS_START_WAIT" wl_open_display_to_root ||
        { wl_fail "Xwayland did not answer on $display"; wl_log sway >&2; return 1; }
    export DISPLAY=$display
    xs_wait_for "$XS_WAIT" xs_display_answers "${display#:}" || { wl_fail "root cannot open $display"; return 1; }
}

wl_root_size() { xwininfo -root 2>/dev/null | awk '/Width:/ {w = $NF} /Height:/ {h = $NF} END {print w "x" h}'; }

wl_root_is() { [[ "$(wl_root_size)" == "$1" ]]; }

wl_scale() {
    local width=${WL_OUTPUT_MODE%x*} height=${WL_OUTPUT_MODE#*x}
    wl_swaymsg output HEADLESS-1 scale "$1" >/dev/null || return 1
    xs_wait_for "$XS_WAIT" wl_root_is "$((width / $1))x$((height / $1))" ||
        wl_fail "Xwayland's root is $(wl_root_size), not the output at scale $1"
}

wl_add_output() {
    wl_swaymsg create_output >/dev/null &&
        wl_swaymsg output HEADLESS-2 mode "$1" position "$2" "$3" >/dev/null
}

wl_desktop_shows() {
    local file=$WL_DIR/shows.png
    wl_desktop_shot "$file" && [[ "$(wl_shot_pixel "$file" "$1" "$2")" == "$3" ]]
}

# BG is "#RRGGBB solid_color"; the desktop must show it at X Y.
wl_background() {
    local output=$1 x=$2 y=$3
    shift 3
    wl_swaymsg output "$output" bg "$@" >/dev/null || return 1
    xs_wait_for "$XS_WAIT" wl_desktop_shows "$x" "$y" "${1#\#}" ||
        wl_fail "the background of $output did not become $1"
}

wl_start_bus() {
    [[ -n "${WL_GROUP[bus]:-}" ]] && return 0
    local address="unix:path=$WL_RUN/bus"
    wl_spawn bus dbus-daemon --session --nofork --address="$address" || return 1
    WL_ENV+=(DBUS_SESSION_BUS_ADDRESS="$address")
    xs_wait_for "$XS_WAIT" wl_as_user dbus-send --session --dest=org.freedesktop.DBus / org.freedesktop.DBus.Peer.Ping ||
        { wl_fail "the session bus did not start"; wl_log bus >&2; return 1; }
    # Services the bus starts on demand see the session too.
    wl_as_user dbus-update-activation-environment DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR XDG_CURRENT_DESKTOP \
        XDG_SESSION_TYPE SWAYSOCK
}

wl_bus_has() {
    wl_as_user dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        "string:$1" 2>/dev/null | grep -q 'boolean true'
}

wl_portal_offers_screenshot() {
    wl_as_user gdbus introspect --session --dest org.freedesktop.portal.Desktop \
        --object-path /org/freedesktop/portal/desktop | grep -q 'interface org.freedesktop.portal.Screenshot'
}

# A non-interactive Screenshot asks the user unless the permission store
# already holds the answer.
wl_allow_screenshots() {
    wl_as_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
        --object-path /org/freedesktop/impl/portal/PermissionStore \
        --method org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot "" "['yes']"
}

# xdg-desktop-portal-wlr 0.7 writes every screenshot to one path: one portal
# on this machine at a time (the tests of other checkouts included), and a
# file that another user left there cannot be replaced.
wl_own_screenshot_path() {
    [[ -n "$WL_SCREENSHOT_LOCK" ]] && return 0
    exec {WL_SCREENSHOT_LOCK}>/tmp/tintara-e2e-portal.lock
    flock -w "$WL_PORTAL_TURN_WAIT" "$WL_SCREENSHOT_LOCK" || { wl_fail "another portal kept running"; return 1; }
    [[ ! -e "$WL_SCREENSHOT_PATH" || "$(stat -c %U "$WL_SCREENSHOT_PATH")" == "$WL_USER" ]] ||
        { wl_fail "$WL_SCREENSHOT_PATH belongs to another user: the portal cannot write its screenshots"; return 1; }
}

wl_release_screenshot_path() {
    [[ -n "$WL_SCREENSHOT_LOCK" ]] || return 0
    exec {WL_SCREENSHOT_LOCK}>&-
    WL_SCREENSHOT_LOCK=
}

# xdg-desktop-portal-wlr exits at start without PipeWire; the portal exports
# Screenshot only beside an Access implementation (the GTK one).
wl_start_portal() {
    local libexec=/usr/libexec
    wl_skip_without dbus-daemon gdbus pipewire "$libexec/xdg-desktop-portal" "$libexec/xdg-desktop-portal-wlr" \
        "$libexec/xdg-desktop-portal-gtk"
    wl_own_screenshot_path || return 1
    wl_start_bus || return 1
    wl_spawn pipewire pipewire || return 1
    xs_wait_for "$XS_WAIT" test -S "$WL_RUN/pipewire-0" || { wl_fail "PipeWire did not start"; return 1; }
    wl_spawn portal-wlr "$libexec/xdg-desktop-portal-wlr" || return 1
    wl_spawn portal-gtk "$libexec/xdg-desktop-portal-gtk" || return 1
    wl_spawn portal "$libexec/xdg-desktop-portal" || return 1
    xs_wait_for "$WL_PORTAL_WAIT" wl_allow_screenshots || { wl_fail "the permission store did not answer"; return 1; }
    xs_wait_for "$WL_PORTAL_WAIT" wl_portal_offers_screenshot ||
        { wl_fail "the portal offers no Screenshot"; wl_log portal >&2; return 1; }
}

wl_stop_portal() {
    local name kept=()
    for name in portal portal-gtk portal-wlr pipewire bus; do wl_kill "$name"; done
    wl_release_screenshot_path
    for name in "${WL_ENV[@]}"; do [[ "$name" == DBUS_SESSION_BUS_ADDRESS=* ]] || kept+=("$name"); done
    WL_ENV=("${kept[@]}")
}

wl_portal_shot() { wl_as_user "$WL_PORTAL_SHOT" "$XS_WAIT"; }

wl_start_program() {
    wl_spawn program env "$@" "$WL_PROGRAM" || return 1
    PID=${WL_PID[program]}
    WINDOW=$(xs_window_of_pid "$PID") || { wl_log program >&2; return 1; }
    wl_follow_window
}

wl_program_ended() { ! kill -0 "${WL_GROUP[program]}" 2>/dev/null; }

# runuser, the group's leader, passes the program's exit status on.
wl_close_program() {
    PROGRAM_STATUS=124
    xdotool windowclose "$WINDOW" >/dev/null 2>&1
    if xs_wait_for "$XS_WAIT" wl_program_ended; then
        wait "${WL_GROUP[program]}"
        PROGRAM_STATUS=$?
    fi
    wl_kill program
    PID=
    WINDOW=
}

wl_follow_window() { read -r cx cy _ _ <<<"$(xs_client_geometry "$WINDOW")"; }

# grim writes as the user into its runtime folder; the picture is then ours.
wl_desktop_shot() {
    rm -f "$WL_RUN/shot.png"
    wl_as_user grim "$WL_RUN/shot.png" && mv "$WL_RUN/shot.png" "$1"
}

# ImageMagick's txt: form of one pixel as RRGGBB.
wl_rgb_of_txt() { sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | tr 'a-f' 'A-F'; }

wl_shot_pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- 2>/dev/null | wl_rgb_of_txt; }

wl_same_pixels() {
    [[ "$(identify -format '%wx%h' "$1" 2>/dev/null)" == "$(identify -format '%wx%h' "$2" 2>/dev/null)" ]] &&
        cmp -s <(convert "$1" -depth 8 rgb:-) <(convert "$2" -depth 8 rgb:-)
}

wl_desktop_is() { wl_desktop_shot "$WL_DIR/desktop.png" && wl_same_pixels "$WL_DIR/desktop.png" "$1"; }

wl_coordinate_picture() { "$WL_COORDINATES" "$@" && chmod a+r "$3"; }

wl_coordinate_rgb() {
    printf '%02X%02X%02X\n' $(($1 & 255)) $(($2 & 255)) $(((($1 >> 8) & 15) << 4 | (($2 >> 8) & 15)))
}

wl_window_shot() { import -window "$1" "$2" 2>/dev/null; }

wl_find_text() { "$WL_FIND_TEXT" "$@"; }

# Root coordinates, read from the program's window.
xs_pixel() { import -window "$WINDOW" -crop "1x1+$(($1 - cx))+$(($2 - cy))" -depth 8 txt:- 2>/dev/null | wl_rgb_of_txt; }

# Nothing of the session stays: the pressed buttons are let go while Xwayland
# still runs, then each process group ends, the last started first.
wl_stop() {
    local status=$? index
    [[ -n "${WL_GROUP[sway]:-}" ]] && xs_release_input
    for ((index = ${#WL_GROUPS[@]} - 1; index >= 0; index--)); do wl_kill_group "${WL_GROUPS[index]}"; done
    WL_GROUPS=()
    WL_GROUP=()
    wl_release_screenshot_path
    if ((status != 0 || ${CHECKS_FAILED:-0})) && [[ -d "$WL_DIR/logs" ]]; then
        local log
        for log in "$WL_DIR"/logs/*.log; do
            echo "--- the end of $(basename "$log" .log)'s output"
            tail -n 15 "$log"
        done >&2
    fi
    [[ -n "$WL_DIR" ]] && rm -rf "$WL_DIR"
    WL_DIR=
    return "$status"
}
