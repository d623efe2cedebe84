#!/usr/bin/env bash
# make install's and make uninstall's script on a build tree, into DESTDIRs: uninstalling
# leaves the DESTDIR as it was before the install, whether the install made every folder,
# ran twice, or found some folders there already (kept, with what others put in them).
# Usage: uninstall.sh INSTALL_TREE_SCRIPT BUILD_DIR
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../e2e/lib/check.sh"
script=$1 build=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=/opt/tintara

tree() { (cd "$1" && find . | sort); }
install_times() {
    local destdir=$1 times=$2
    for ((; times > 0; times--)); do DESTDIR=$destdir "$script" install "$build" "$prefix" >/dev/null || return 1; done
}

# ---- what is there before | how many installs
while IFS='|' read -r case before times; do
    destdir=$root/$case
    mkdir -p "$destdir"
    (cd "$destdir" && eval "$before")
    was=$(tree "$destdir")
    install_times "$destdir" "$times"
    check "$case: installed" test -x "$destdir$prefix/bin/tintara"
    DESTDIR=$destdir "$script" uninstall "$build" >/dev/null
    check_eq "$case: uninstalled, the DESTDIR is as it was" "$was" "$(tree "$destdir")"
done <<CASES
nothing|true|1
installed twice|true|2
folders of others|mkdir -p .$prefix/share/applications .$prefix/share/icons/hicolor/16x16/apps && touch .$prefix/share/icons/hicolor/16x16/apps/other.png|1
CASES

DESTDIR=$root/never "$script" uninstall "$root/no-build" 2>"$root/err"
status=$?
check_eq "without a manifest it fails and says why, in one line" "1 1" "$status $(wc -l <"$root/err")"
checks_done
