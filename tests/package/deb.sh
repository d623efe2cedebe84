#!/usr/bin/env bash
# The Debian package cpack makes of this build: lintian without errors, the same files as
# cmake --install under /usr, and a program that starts from the unpacked tree.
# Usage: deb.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" || { cat "$work/cpack.log"; exit 1; }
deb=$(echo "$work"/out/tintara_"$version"_*.deb)
[[ -f "$deb" ]] || { echo "no tintara_${version}_ARCH.deb:"; ls "$work/out"; exit 1; }

echo "lintian $(basename "$deb"):"
lintian --fail-on error "$deb" || { echo "lintian reports errors"; exit 1; }

packaged=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./||' | sort)
DESTDIR="$work/tree" cmake --install "$build" --prefix /usr >/dev/null
installed=$(cd "$work/tree" && find . ! -type d | sed 's|^\./||' | sort)
if [[ "$packaged" != "$installed" ]]; then
    echo "package files differ from the installed tree (< package, > installed):"
    diff <(echo "$packaged") <(echo "$installed") || true
    exit 1
fi

for field in Package Version Section Maintainer Depends; do
    echo "$field: $(dpkg-deb -f "$deb" "$field")"
done
[[ "$(dpkg-deb -f "$deb" Version)" == "$version" ]] || { echo "package version is not $version"; exit 1; }
[[ "$(dpkg-deb -f "$deb" Depends)" == *libx11* ]] || { echo "Depends does not name libx11"; exit 1; }

dpkg-deb -x "$deb" "$work/unpacked"
out=$("$work/unpacked/usr/bin/tintara" --version)
[[ "$out" == "tintara $version" ]] || { echo "--version printed '$out'"; exit 1; }
echo "$out"
