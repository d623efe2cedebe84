# The i686 build is the release: a PE32 GUI program in one file, importing
# only DLLs that every Windows has, with the cursor, the icon and the DPI
# manifest among its resources.
#
#   pe.sh EXE
source "$(dirname "$0")/../lib/check.sh"
exe=$1

check_match "PE32 GUI for Intel 80386" '^PE32 executable \(GUI\) Intel 80386' "$(file -b "$exe")"

system_dlls=" kernel32.dll user32.dll gdi32.dll comdlg32.dll msvcrt.dll advapi32.dll shell32.dll "
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
foreign=""
for dll in $imports; do
    [[ "$system_dlls" == *" $dll "* ]] || foreign+="$dll "
done
check_eq "imports only system DLLs" "" "$foreign"

resources=$(i686-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null)
check_match "cursor TINTARA" '"TINTARA" 12 ' "$resources"
check_match "icon MAINICON" '"MAINICON" 14 ' "$resources"
check_match "manifest 1 24, per-monitor aware" '1 24 .*PerMonitorV2' "$(tr -d '\n' <<<"$resources")"
checks_done
