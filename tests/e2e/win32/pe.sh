# The i686 build is the release: a PE32 GUI program in one file, importing
# only DLLs that every Windows has, without debug information, with the
# cursor, the icon and the manifest among its resources, and packed in a zip
# with a read-me. Both builds carry the project version in their version
# resource and manifest.
#
#   pe.sh WORK VERSION     (WORK as setup.sh made it; VERSION as 1.0)
source "$(dirname "$0")/../lib/check.sh"
work=$1
version=$2
exe=$work/i686/bin/Tintara.exe

check_match "PE32 GUI for Intel 80386" '^PE32 executable \(GUI\) Intel 80386' "$(file -b "$exe")"

system_dlls=" kernel32.dll user32.dll gdi32.dll comdlg32.dll msvcrt.dll advapi32.dll shell32.dll oleacc.dll ole32.dll oleaut32.dll "
imports=$(i686-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
foreign=""
for dll in $imports; do
    [[ "$system_dlls" == *" $dll "* ]] || foreign+="$dll "
done
check_eq "imports only system DLLs" "" "$foreign"
sections=$(i686-w64-mingw32-objdump -h "$exe" | awk '$2 ~ /^\./ { printf "%s ", $2 }')
check_match "section table read" '\.text ' "$sections"
check_eq "no debug sections" "" "$(grep -o '\.debug_\w*' <<<"$sections")"

resources=$(i686-w64-mingw32-windres -i "$exe" -O rc 2>/dev/null)
check_match "cursor TINTARA" '"TINTARA" 12 ' "$resources"
check_match "icon MAINICON" '"MAINICON" 14 ' "$resources"

# 1.0 is 1,0,0,0 in the version resource and 1.0.0.0 in the manifest.
IFS=. read -ra numbers <<<"$version"
while ((${#numbers[@]} < 4)); do numbers+=(0); done
version_commas=$(IFS=,; echo "${numbers[*]}" | sed 's/,/, /g')
version_dots=$(IFS=.; echo "${numbers[*]}")

expected_strings="\"CompanyName\", \"Morvane\"
\"FileDescription\", \"Morvane Tintara colour picker\"
\"FileVersion\", \"$version\"
\"InternalName\", \"Tintara\"
\"LegalCopyright\", L\"\\251 Morvane\"
\"OriginalFilename\", \"Tintara.exe\"
\"ProductName\", \"Morvane Tintara\"
\"ProductVersion\", \"$version\""
win7='\{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}'
win8='\{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38\}'
win81='\{1f676c76-80e1-4239-95bb-83d0f6d0da78\}'
win10='\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}'
for arch in i686 x86_64; do
    resources=$("$arch-w64-mingw32-windres" -i "$work/$arch/bin/Tintara.exe" -O rc 2>/dev/null)
    version_block=$(sed -n '/^1 VERSIONINFO/,/^END/p' <<<"$resources")
    check_match "$arch: file and product version $version_commas" \
        "FILEVERSION $version_commas"$'\n'" PRODUCTVERSION $version_commas"$'\n' "$version_block"
    check_eq "$arch: version strings" "$expected_strings" \
        "$(sed -n 's/^ *VALUE \("[A-Za-z]*", .*"\)$/\1/p' <<<"$version_block" | grep -v Translation)"
    check_match "$arch: translation U.S. English, UTF-16" 'BLOCK "040904B0".*"Translation", 0x409, 1200' \
        "$(tr -d '\n' <<<"$version_block")"

    # The manifest's lines, unquoted: windres shows them as C strings.
    manifest=$(sed -n '/^1 24 /,/^END/p' <<<"$resources" | sed -n 's/^ *"\(.*\)\\n"$/\1/p' | sed 's/""/"/g' | tr -s ' \n' ' ')
    check_match "$arch: manifest version $version_dots" "name=\"Tintara\" version=\"$version_dots\"" "$manifest"
    check_match "$arch: manifest per-monitor aware" '<dpiAware [^>]*>true/pm</dpiAware> <dpiAwareness [^>]*>PerMonitorV2, PerMonitor</dpiAwareness>' "$manifest"
    check_match "$arch: supported Windows 7, 8, 8.1, 10" \
        "<application> <supportedOS Id=\"$win7\"/> <supportedOS Id=\"$win8\"/> <supportedOS Id=\"$win81\"/> <supportedOS Id=\"$win10\"/> </application>" \
        "$(sed 's/<!--[^>]*-->//g' <<<"$manifest" | tr -s ' ')"
    check_match "$arch: Common Controls 6" '<dependency> <dependentAssembly> <assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="\*" publicKeyToken="6595b64144ccf1df" language="\*"/>' "$manifest"
done

zip=$work/i686/Tintara-$version-win32.zip
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
check_eq "zip holds the program and the read-me" "README.txt Tintara.exe" \
    "$(cmake -E tar tf "$zip" | sort | tr '\n' ' ' | sed 's/ $//')"
(cd "$unpacked" && cmake -E tar xf "$zip")
check "zipped program is the release" cmp "$exe" "$unpacked/Tintara.exe"
readme=$unpacked/README.txt
check_eq "read-me lines all end in CRLF" "$(wc -l <"$readme")" "$(grep -c $'\r$' "$readme")"
check_match "read-me names the program and version" "^Morvane Tintara $version " "$(head -1 "$readme")"
check_match "read-me says no installation is needed" 'Installation: none is needed' "$(tr -d '\r' <"$readme")"
checks_done
