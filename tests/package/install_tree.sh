#!/usr/bin/env bash
# cmake --install into a fresh DESTDIR: exactly the files of installed_files.txt under the
# prefix, and nothing else.
# Usage: install_tree.sh BUILD_DIR EXPECTED_LIST
set -euo pipefail
build=$1 expected=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

DESTDIR="$root" cmake --install "$build" --prefix /opt/tintara >/dev/null
actual=$(cd "$root" && find . ! -type d | sed 's|^\./||' | sort)
want=$(sed 's|^|opt/tintara/|' "$expected" | sort)
if [[ "$actual" != "$want" ]]; then
    echo "installed files differ from $expected (< expected, > installed):"
    diff <(echo "$want") <(echo "$actual") || true
    exit 1
fi
[[ -x "$root/opt/tintara/bin/tintara" ]] || { echo "bin/tintara is not executable"; exit 1; }
echo "installed: $(wc -l <<<"$actual") files, as listed"
