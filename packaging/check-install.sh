#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks what a desktop needs:
# program and simulator, help file, icon, and a valid desktop entry whose
# working folder holds the help file.
set -euo pipefail
cmake=$1
build=$2
validate=$3

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for file in bin/ombrelbeam bin/ombrelbeam-sim; do
    [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
[ -s "$prefix/share/ombrelbeam/Ombrelrotate.chm" ] || fail "help file not installed"
icon="$prefix/share/icons/hicolor/scalable/apps/ombrelbeam.svg"
[ -s "$icon" ] || fail "icon not installed"
grep -q '<svg' "$icon" || fail "icon is not an SVG"

entry="$prefix/share/applications/ombrelbeam.desktop"
if [ -f "$entry" ]; then
    "$validate" "$entry" || fail "desktop-file-validate rejects the entry"
    grep -qx 'Exec=ombrelbeam' "$entry" || fail "Exec is not ombrelbeam"
    grep -qx 'Icon=ombrelbeam' "$entry" || fail "Icon is not ombrelbeam"
    path=$(sed -n 's/^Path=//p' "$entry")
    [ "$path" = "$prefix/share/ombrelbeam" ] || fail "Path is '$path', not the installed help folder"
    [ -f "$path/Ombrelrotate.chm" ] || fail "no help file in the entry's working folder"
else
    fail "desktop entry not installed"
fi

[ "$failed" -eq 0 ] || exit 1
echo "install into a scratch prefix: all present, desktop entry valid"
