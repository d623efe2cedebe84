#!/usr/bin/env bash
# Whole-program probe: the real program beside the floor window, on a private
# Xvfb with openbox, in one run, both also at a display scale of 2 (the
# program with GDK_SCALE=2, the floor window twice as large), and their
# start-up again under fluxbox.
# Start-up (exec to mapped, and to first painted) and resident memory are the
# median of PROBE_REPS interleaved runs, the program started from an empty home
# and from a home with an ordinary user fontconfig; idle CPU the median of
# PROBE_IDLE_REPS runs of PROBE_IDLE_S seconds, the program beside the floor
# window idling in a bare 10 Hz poll loop. Prints a table against the targets;
# it reports and always exits 0 once it could measure.
# Usage: bench/probe.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: $0 BUILD_DIR}
reps=${PROBE_REPS:-9}
idle_s=${PROBE_IDLE_S:-20}
idle_reps=${PROBE_IDLE_REPS:-3}
probe=$build/bench/map_probe
floor=$build/bench/floor_window
program=$build/bin/tintara
for f in "$probe" "$floor" "$program"; do
    [[ -x "$f" ]] || { echo "probe: $f is missing: build the bench preset first (make bench)" >&2; exit 1; }
done
source "$(dirname "${BASH_SOURCE[0]}")/xserver.sh"

# A home of its own: nothing the programs or openbox write lands in the user's.
work=$(mktemp -d)
export HOME=$work
# The second home: what a user's fontconfig commonly says.
user_home=$work/user-home
mkdir -p "$user_home/.config/fontconfig"
cat >"$user_home/.config/fontconfig/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <match target="font">
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
  </match>
  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
</fontconfig>
CONF
cleanup() { bx_stop; rm -rf "$work"; }
trap cleanup EXIT
bx_start || exit 1

median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

# run NAME SETTLE_MS IDLE_MS: one probe of one program, the line appended to $work/NAME;
# "user": the program in the home with a user fontconfig; "ticking": the floor's poll loop;
# "scaled" and "floor2": the program and the floor at a scale of 2.
run() {
    local name=$1 home=$HOME exe=("$program") gdk_scale=
    case $name in
        floor) exe=("$floor") ;;
        floor2) exe=("$floor" --scale 2) ;;
        ticking) exe=("$floor" --tick) ;;
        user) home=$user_home ;;
        scaled) gdk_scale=2 ;;
    esac
    local line
    line=$(GDK_SCALE=$gdk_scale HOME=$home timeout $(($3 / 1000 + 30)) "$probe" 10000 "$2" "$3" "${exe[@]}") || {
        echo "probe: $name failed (${line:-no output})" >&2
        return 1
    }
    echo "$line" >>"$work/$name"
}

# One unmeasured start each: caches (fontconfig's, the program's font cache,
# the page cache) warm as for a user. A window mapped while openbox is still
# starting can stay unmanaged, so a warm-up start is tried again once.
for name in floor tintara user floor2 scaled; do
    run "$name" 100 0 || run "$name" 100 0 || exit 1
    rm -f "$work/$name"
done
for ((i = 0; i < reps; i++)); do
    run floor 500 0
    run tintara 500 0
    run user 500 0
    run floor2 500 0
    run scaled 500 0
done
mv "$work/floor" "$work/floor.start"
mv "$work/tintara" "$work/tintara.start"
mv "$work/user" "$work/user.start"
mv "$work/floor2" "$work/floor2.start"
mv "$work/scaled" "$work/scaled.start"
for ((i = 0; i < idle_reps; i++)); do
    run ticking 1000 $((idle_s * 1000)) &
    a=$!
    run tintara 1000 $((idle_s * 1000)) &
    b=$!
    wait "$a" "$b"
done
mv "$work/ticking" "$work/floor.idle"
mv "$work/tintara" "$work/tintara.idle"

col() { awk -v c="$2" '{print $c}' "$work/$1" 2>/dev/null | median; }
f_map=$(col floor.start 1) t_map=$(col tintara.start 1)
f_paint=$(col floor.start 2) t_paint=$(col tintara.start 2) u_paint=$(col user.start 2)
f_rss=$(col floor.start 3) t_rss=$(col tintara.start 3)
f_idle=$(col floor.idle 4) t_idle=$(col tintara.idle 4)
f2_paint=$(col floor2.start 2) s_paint=$(col scaled.start 2) s_rss=$(col scaled.start 3)

verdict() { awk -v ok="$1" 'BEGIN {print (ok ? "PASS" : "FAIL")}'; }
limit=$(awk -v f="$f_paint" 'BEGIN {printf "%.1f", 1.5 * f + 5}')
map_limit=$(awk -v f="$f_map" 'BEGIN {printf "%.1f", 2 * f + 10}')
scaled_limit=$(awk -v f="$f2_paint" 'BEGIN {printf "%.1f", 2 * f + 10}')
# CPU of one core in % over 100 ms ticks, as microseconds a tick.
per_tick() { awk -v p="$1" 'BEGIN {printf "%.1f", p * 1000}'; }
f_tick=$(per_tick "$f_idle") t_tick=$(per_tick "$t_idle")
tick_limit=$(awk -v f="$f_tick" 'BEGIN {printf "%.1f", 2 * f}')

echo
echo "Whole program on Xvfb + openbox: median of $reps starts, idle over ${idle_s} s x $idle_reps"
printf '%-34s %10s %10s  %-22s %s\n' "measure" "floor" "tintara" "target" "result"
printf '%-34s %10.1f %10.1f  %-22s %s\n' "exec to mapped (MapNotify), ms" "$f_map" "$t_map" \
    "<= 2x floor+10 = $map_limit" "$(verdict "$(awk -v t="$t_map" -v l="$map_limit" 'BEGIN {print t <= l}')")"
printf '%-34s %10.1f %10.1f  %-22s %s\n' "exec to mapped and painted, ms" "$f_paint" "$t_paint" \
    "<= 1.5x floor+5 = $limit" "$(verdict "$(awk -v t="$t_paint" -v l="$limit" 'BEGIN {print t <= l}')")"
printf '%-34s %10.1f %10.1f  %-22s %s\n' "  the same, user fontconfig, ms" "$f_paint" "$u_paint" \
    "<= 1.5x floor+5 = $limit" "$(verdict "$(awk -v t="$u_paint" -v l="$limit" 'BEGIN {print t <= l}')")"
printf '%-34s %10.2f %10.2f  %-22s %s\n' "resident after start (VmRSS), MiB" \
    "$(awk -v k="$f_rss" 'BEGIN {print k / 1024}')" "$(awk -v k="$t_rss" 'BEGIN {print k / 1024}')" \
    "< 10 MiB" "$(verdict "$(awk -v k="$t_rss" 'BEGIN {print k < 10 * 1024}')")"
printf '%-34s %10.1f %10.1f  %-22s %s\n' "at scale 2: mapped and painted, ms" "$f2_paint" "$s_paint" \
    "<= 2x floor+10 = $scaled_limit" "$(verdict "$(awk -v t="$s_paint" -v l="$scaled_limit" 'BEGIN {print t <= l}')")"
printf '%-34s %10s %10.2f  %-22s %s\n' "at scale 2: resident, MiB" "" "$(awk -v k="$s_rss" 'BEGIN {print k / 1024}')" \
    "< 12 MiB" "$(verdict "$(awk -v k="$s_rss" 'BEGIN {print k < 12 * 1024}')")"
printf '%-34s %10.4f %10.4f  %-22s %s\n' "idle CPU, % of one core" "$f_idle" "$t_idle" "< 0.1 %" \
    "$(verdict "$(awk -v c="$t_idle" 'BEGIN {print c < 0.1}')")"
printf '%-34s %10.1f %10.1f  %-22s %s\n' "idle CPU a 100 ms tick, us" "$f_tick" "$t_tick" \
    "<= 2x floor = $tick_limit" "$(verdict "$(awk -v t="$t_tick" -v l="$tick_limit" 'BEGIN {print t <= l}')")"
# fluxbox never answers the frame-extents request before the map: the start
# must not wait long for it.
bx_stop
bx_start fluxbox || exit 1
for ((i = 0; i < reps; i++)); do
    run floor 500 0
    run tintara 500 0
done
mv "$work/floor" "$work/floor.fluxbox"
mv "$work/tintara" "$work/tintara.fluxbox"
fb_floor=$(col floor.fluxbox 2) fb_paint=$(col tintara.fluxbox 2)
fb_limit=$(awk -v f="$fb_floor" 'BEGIN {printf "%.1f", f + 100}')
echo
echo "Under fluxbox: median of $reps starts"
printf '%-34s %10.1f %10.1f  %-22s %s\n' "exec to mapped and painted, ms" "$fb_floor" "$fb_paint" \
    "<= floor+100 = $fb_limit" "$(verdict "$(awk -v t="$fb_paint" -v l="$fb_limit" 'BEGIN {print t <= l}')")"

echo
echo "runs (mapped_ms painted_ms rss_kib idle_cpu_%):"
for f in floor.start tintara.start user.start floor2.start scaled.start floor.idle tintara.idle floor.fluxbox \
    tintara.fluxbox; do
    printf '  %-14s %s\n' "$f" "$(tr '\n' ';' <"$work/$f" | sed 's/;$//; s/;/; /g')"
done
exit 0
