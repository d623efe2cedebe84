# Fixture of the Win32 tests: cross-builds the program with the test programs
# (the probe, the inspector, the screen reader's client) for x86_64, run under
# wine64, and the program for i686, the release architecture, only inspected,
# with its zip; and creates a Wine prefix for the tests to copy, since creating
# one takes seconds.
#
#   setup.sh REPOSITORY WORK
set -euo pipefail
repository=$1
work=$2

missing=()
for tool in x86_64-w64-mingw32-g++ i686-w64-mingw32-g++ x86_64-w64-mingw32-windres i686-w64-mingw32-windres; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
[[ -x /usr/lib/wine/wine64 ]] || missing+=(/usr/lib/wine/wine64)
if ((${#missing[@]})); then
    echo "FAIL not installed: ${missing[*]} (packages mingw-w64, g++-mingw-w64-* of scripts/packages/windows.txt, wine64 of test.txt)" >&2
    exit 1
fi

mkdir -p "$work"
cross_build() {
    local arch=$1 tests=$2
    cmake -S "$repository" -B "$work/$arch" -DCMAKE_TOOLCHAIN_FILE="$repository/cmake/mingw-$arch.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DTINTARA_TESTS="$tests" >/dev/null
    cmake --build "$work/$arch" -j "$(nproc)" >/dev/null
}
cross_build x86_64 ON
cross_build i686 OFF
cmake --build "$work/i686" --target windows_zip >/dev/null

# A prefix is made once; wineboot waits until it is complete.
if [[ ! -f "$work/prefix/system.reg" ]]; then
    rm -rf "$work/prefix"
    WINEPREFIX="$work/prefix" WINEDEBUG=-all DISPLAY= timeout 120 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
    WINEPREFIX="$work/prefix" timeout 30 /usr/lib/wine/wineserver -w || true
    [[ -f "$work/prefix/system.reg" ]] || { echo "FAIL wineboot made no prefix in $work/prefix" >&2; exit 1; }
fi
echo "built for x86_64 (with the test programs) and i686, prefix ready"
