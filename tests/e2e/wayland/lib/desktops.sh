# GNOME and KDE Plasma on Wayland for end-to-end tests: gnome-shell and
# kwin_wayland headless with Xwayland and their real desktop portals, run as
# the unprivileged user of lib/sway.sh (wl_prepare first). Source it after
# lib/sway.sh. Every wait is for a condition and bounded.
#
#   wl_start_system_bus             a private stand-in for the system bus (both
#                                   desktops ask logind there, and end without one)
#   wl_start_gnome PICTURE          gnome-shell with one virtual monitor of
#                                   WL_OUTPUT_MODE, PICTURE as its background, PipeWire
#                                   and WirePlumber; exports DISPLAY and XAUTHORITY
#                                   (Xwayland's); waits until the overview is closed
#   wl_start_gnome_test ARGS...     wl_prepare ARGS (the test's arguments), the fifth one
#                                   (a tool of GNOME's) copied in, gnome-shell over the
#                                   coordinate picture with screenshots allowed
#   wl_start_kde PICTURE            kwin_wayland with one virtual output of
#                                   WL_OUTPUT_MODE, PICTURE centred on it (swaybg, a
#                                   native client) and PipeWire; exports DISPLAY
#   wl_copy_tool FILE...            each FILE where the user can run it
#   wl_gnome_keys KEYSYM...         the keys typed into GNOME's own dialogs (real
#                                   Wayland input, through mutter's RemoteDesktop;
#                                   gnome_keys.py copied in)
#   wl_gnome_pixel X Y              the colour the shell shows at X Y, RRGGBB (read by
#                                   the compositor; gnome_pixel.py copied in)
#   wl_gnome_shows X Y RRGGBB       succeeds when the shell shows that colour at X Y
#   wl_gnome_background FILE        FILE the background, light and dark
#   wl_permission TABLE ID          the permission store's "" entry of TABLE/ID, as
#                                   gdbus prints it ("" when there is none)
#   wl_permission_is TABLE ID LIST  succeeds when that entry is LIST ("['yes']")
#   wl_set_screenshot_permission yes|no|unset
#                                   the answer the portal finds for a screenshot
#   wl_home_pictures                the PNG files left in the user's home, one a line
#   wl_start_settled_program [VAR=VALUE...]
#                                   wl_start_program, then waits until the window manager
#                                   framed the window and it stays where it is
#
# Both run as on a user's machine: the portal and its backend are started by
# D-Bus activation when the program first asks.

WL_DESKTOP=
WL_COMPOSITOR=

wl_start_system_bus() {
    local address="unix:path=$WL_RUN/system_bus"
    wl_spawn system-bus dbus-daemon --config-file=/usr/share/dbus-1/session.conf --nofork --address="$address" ||
        return 1
    WL_ENV+=(DBUS_SYSTEM_BUS_ADDRESS="$address")
    xs_wait_for "$XS_WAIT" wl_as_user dbus-send --system --dest=org.freedesktop.DBus / org.freedesktop.DBus.Peer.Ping ||
        { wl_fail "the stand-in system bus did not start"; return 1; }
}

wl_start_pipewire() {
    wl_spawn pipewire pipewire || return 1
    xs_wait_for "$XS_WAIT" test -S "$WL_RUN/pipewire-0" || { wl_fail "PipeWire did not start"; return 1; }
    [[ "$WL_DESKTOP" == GNOME ]] || return 0
    wl_spawn wireplumber wireplumber
}

# The compositor's Xwayland (another test's may run as the same user): its
# display and -auth file from its command line (wl_use_xwayland's default way
# to find it).
wl_xwayland_display() {
    local args
    args=$(pgrep -P "${WL_PID[$WL_COMPOSITOR]}" -a Xwayland | head -n 1) || return 1
    [[ "$args" =~ \ (:[0-9]+)( |$) ]] || return 1
    WL_XDISPLAY=${BASH_REMATCH[1]}
    WL_XAUTH=
    [[ "$args" =~ -auth\ ([^ ]+) ]] && WL_XAUTH=${BASH_REMATCH[1]}
    return 0
}

# Weston starts its Xwayland at the first X client: the display is in its log.
wl_weston_display() {
    [[ "$(wl_log weston)" =~ xserver\ listening\ on\ display\ (:[0-9]+) ]] || return 1
    WL_XDISPLAY=${BASH_REMATCH[1]}
    WL_XAUTH=
}

wl_use_xwayland() {
    xs_wait_for "$XS_START_WAIT" "${1:-wl_xwayland_display}" || { wl_fail "Xwayland did not start"; return 1; }
    WL_ENV+=(DISPLAY="$WL_XDISPLAY")
    [[ -n "$WL_XAUTH" ]] && WL_ENV+=(XAUTHORITY="$WL_XAUTH")
    export DISPLAY=$WL_XDISPLAY
    [[ -n "$WL_XAUTH" ]] && export XAUTHORITY=$WL_XAUTH
    # KWin's Xwayland takes no -auth file: it lets in the user's own clients, and root's is asked for.
    [[ -n "$WL_XAUTH" ]] || xs_wait_for "$XS_START_WAIT" wl_open_display_to_root ||
        { wl_fail "Xwayland did not answer on $WL_XDISPLAY"; return 1; }
    xs_wait_for "$XS_START_WAIT" xs_display_answers "${WL_XDISPLAY#:}" ||
        { wl_fail "Xwayland did not answer on $WL_XDISPLAY"; return 1; }
    wl_as_user dbus-update-activation-environment DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_CURRENT_DESKTOP \
        XDG_SESSION_TYPE XDG_RUNTIME_DIR
}

wl_gnome_call() {
    wl_as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell "$@"
}

wl_overview_closed() {
    wl_as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>/dev/null | grep -q false
}

wl_close_overview() {
    wl_as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
        --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' >/dev/null 2>&1
    wl_overview_closed
}

wl_start_gnome() {
    wl_skip_without gnome-shell Xwayland pipewire wireplumber gdbus /usr/libexec/xdg-desktop-portal-gnome
    WL_DESKTOP=GNOME
    WL_COMPOSITOR=gnome
    WL_ENV=("${WL_ENV[@]/XDG_CURRENT_DESKTOP=*/XDG_CURRENT_DESKTOP=GNOME}")
    wl_start_system_bus && wl_start_bus && wl_start_pipewire || return 1
    wl_gnome_background "$1" && wl_as_user gsettings set org.gnome.desktop.background picture-options centered ||
        return 1
    WL_ENV+=(WAYLAND_DISPLAY=wayland-0)
    wl_spawn gnome gnome-shell --wayland --headless --virtual-monitor "$WL_OUTPUT_MODE" || return 1
    xs_wait_for "$XS_START_WAIT" test -S "$WL_RUN/wayland-0" || { wl_fail "gnome-shell did not start"; return 1; }
    wl_use_xwayland || return 1
    xs_wait_for "$XS_START_WAIT" wl_close_overview || { wl_fail "the overview stayed open"; return 1; }
}

wl_start_gnome_test() {
    wl_prepare "$@" && wl_copy_tool "$5" || return 1
    local coordinates=$WL_DIR/coordinates.png
    wl_coordinate_picture 1280 1024 "$coordinates" && wl_start_gnome "$coordinates" &&
        wl_set_screenshot_permission yes
}

wl_copy_tool() {
    local file
    for file in "$@"; do
        cp "$file" "$WL_DIR/prefix/bin/" && chmod a+rx "$WL_DIR/prefix/bin/$(basename "$file")" || return 1
    done
}

wl_gnome_keys() { wl_as_user /usr/bin/python3 "$WL_DIR/prefix/bin/gnome_keys.py" "$@"; }

wl_gnome_pixel() {
    rm -f "$WL_RUN/pixel.png"
    wl_as_user /usr/bin/python3 "$WL_DIR/prefix/bin/gnome_pixel.py" "$1" "$2" "$WL_RUN/pixel.png" >/dev/null 2>&1 &&
        wl_shot_pixel "$WL_RUN/pixel.png" 0 0
}

wl_gnome_shows() { [[ "$(wl_gnome_pixel "$1" "$2")" == "$3" ]]; }

wl_gnome_background() {
    wl_as_user gsettings set org.gnome.desktop.background picture-uri "file://$1" &&
        wl_as_user gsettings set org.gnome.desktop.background picture-uri-dark "file://$1"
}

wl_permission_is() { [[ "$(wl_permission "$1" "$2")" == "'': $3" ]]; }

wl_permission() {
    wl_as_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
        --object-path /org/freedesktop/impl/portal/PermissionStore \
        --method org.freedesktop.impl.portal.PermissionStore.Lookup "$1" "$2" 2>/dev/null |
        grep -o "'': <\?\[[^]]*\]" || true
}

wl_set_screenshot_permission() {
    local store=(gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore
        --object-path /org/freedesktop/impl/portal/PermissionStore)
    if [[ "$1" == unset ]]; then
        wl_as_user "${store[@]}" --method org.freedesktop.impl.portal.PermissionStore.DeletePermission \
            screenshot screenshot "" >/dev/null 2>&1
        return 0
    fi
    wl_as_user "${store[@]}" --method org.freedesktop.impl.portal.PermissionStore.SetPermission \
        screenshot true screenshot "" "['$1']" >/dev/null
}

wl_home_pictures() { find "$WL_DIR/home" -name '*.png' 2>/dev/null | sort; }

# The installed kwin_wayland carries a file capability these containers
# refuse to execute: a copy has none.
wl_start_kde() {
    wl_skip_without kwin_wayland Xwayland pipewire swaybg /usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde
    WL_DESKTOP=KDE
    WL_COMPOSITOR=kwin
    WL_ENV=("${WL_ENV[@]/XDG_CURRENT_DESKTOP=*/XDG_CURRENT_DESKTOP=KDE}")
    WL_ENV+=(KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 QT_QPA_PLATFORM=wayland)
    cp /usr/bin/kwin_wayland "$WL_DIR/prefix/bin/kwin_wayland" || return 1
    wl_start_system_bus && wl_start_bus && wl_start_pipewire || return 1
    WL_ENV+=(WAYLAND_DISPLAY=wayland-0)
    wl_spawn kwin "$WL_DIR/prefix/bin/kwin_wayland" --virtual --width "${WL_OUTPUT_MODE%x*}" \
        --height "${WL_OUTPUT_MODE#*x}" --xwayland --no-lockscreen --socket wayland-0 || return 1
    xs_wait_for "$XS_START_WAIT" test -S "$WL_RUN/wayland-0" || { wl_fail "kwin_wayland did not start"; return 1; }
    wl_use_xwayland || return 1
    wl_spawn background swaybg -i "$1" -m center
}

# Weston on its X11 backend, in an Xvfb of the user's (its headless backend has
# no input devices, and the first XTEST event ends its Xwayland).
wl_start_weston() {
    wl_skip_without weston Xwayland Xvfb
    WL_DESKTOP=Weston
    WL_ENV=("${WL_ENV[@]/XDG_CURRENT_DESKTOP=*/XDG_CURRENT_DESKTOP=Weston}")
    wl_spawn xvfb sh -c 'exec Xvfb -displayfd 3 -screen 0 "$0" -noreset -nolisten tcp 3>"$1"' \
        "${WL_OUTPUT_MODE}x24" "$WL_RUN/xvfb.display" || return 1
    xs_wait_for "$XS_START_WAIT" test -s "$WL_RUN/xvfb.display" || { wl_fail "Xvfb did not start"; return 1; }
    local outer=:$(<"$WL_RUN/xvfb.display")
    local size=${WL_OUTPUT_MODE/x/ }
    WL_ENV+=(WAYLAND_DISPLAY=wayland-0)
    wl_spawn weston env DISPLAY="$outer" weston --backend=x11-backend.so --xwayland --socket=wayland-0 \
        --width="${size% *}" --height="${size#* }" || return 1
    xs_wait_for "$XS_START_WAIT" test -S "$WL_RUN/wayland-0" || { wl_fail "weston did not start"; return 1; }
    wl_use_xwayland wl_weston_display
}

wl_running() { [[ -n "${WL_PID[$1]:-}" ]] && kill -0 "${WL_PID[$1]}" 2>/dev/null; }

# KWin and mutter frame the window after its map, and the program places it
# again once it knows the frame: the window settles when the frame is set and
# two reads in a row agree.
wl_window_settled() {
    local now
    now=$(xs_client_geometry "$WINDOW")
    [[ -n "$(xs_prop "$WINDOW" _NET_FRAME_EXTENTS | grep -v 'not found')" && "$now" == "${WL_LAST_GEOMETRY:-}" ]] &&
        return 0
    WL_LAST_GEOMETRY=$now
    return 1
}

wl_start_settled_program() {
    wl_start_program "$@" || return 1
    WL_LAST_GEOMETRY=
    xs_wait_for "$XS_WAIT" wl_window_settled || { wl_fail "the window did not settle"; return 1; }
    wl_follow_window
}

# A ScreenCast restore token that the desktop knows, as GNOME stores one after
# "Remember this selection" for its headless virtual monitor.
wl_seed_screencast_token() {
    wl_as_user gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore \
        --object-path /org/freedesktop/impl/portal/PermissionStore \
        --method org.freedesktop.impl.portal.PermissionStore.Set screencast true "$1" "{'': ['yes']}" \
        "<('GNOME', uint32 1, <(int64 0, int64 0, [(uint32 0, uint32 1, <'MetaVendor:MetaVirtualMonitor:0x00'>)])>)>" \
        >/dev/null
}

# Whether the program has a portal session open (the desktop's sharing indicator shows).
wl_portal_session_open() {
    wl_as_user busctl --user tree org.freedesktop.portal.Desktop 2>/dev/null | grep -q '/session/.*/tintara_cast'
}

wl_no_portal_session() { ! wl_portal_session_open; }
