#!/usr/bin/env bash
# Runs one libFuzzer target of a build of the fuzz preset with its seed corpus,
# its dictionary and the inputs that once found a fault (regressions/TARGET/);
# a target that talks to X gets a private Xvfb (no window manager).
# New inputs go to WORK/TARGET/corpus, a crashing input to WORK/TARGET/crash-*.
#
#   fuzz/run.sh BUILD TARGET WORK [libFuzzer options, e.g. -max_total_time=600]
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$1 target=$2 work=$3
shift 3

program="$build/fuzz/$target"
[[ -x "$program" ]] || { echo "FAIL $program is not built (cmake --build $build --target fuzzers)" >&2; exit 1; }
mkdir -p "$work/$target/corpus"
corpora=("$work/$target/corpus")
[[ -d "$build/fuzz/seeds/$target" ]] && corpora+=("$build/fuzz/seeds/$target")
[[ -d "$here/regressions/$target" ]] && corpora+=("$here/regressions/$target")
options=(-artifact_prefix="$work/$target/" -print_final_stats=1)
[[ -f "$here/$target.dict" ]] && options+=(-dict="$here/$target.dict")

if [[ "$target" == *x11* ]]; then
    source "$here/../tests/e2e/lib/xsession.sh"
    xs_start --no-wm || exit 1
fi
"$program" "${options[@]}" "$@" "${corpora[@]}"
