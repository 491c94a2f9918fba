#!/usr/bin/env bash
# Checks the help sources and the compiled file: every page is in the project,
# every local link and the contents point at a page that exists, and the
# compiled file is a CHM.
set -euo pipefail
src=$1
chm=$2
failed=0
fail() { echo "FAIL: $*"; failed=1; }

project="$src/Ombrelrotate.hhp"
listed=$(sed -n '/^\[FILES\]/,/^\[/p' "$project" | grep -v '^\[' | sed '/^$/d')

for page in "$src"/*.html "$src"/*.css; do
    name=$(basename "$page")
    grep -qxF "$name" <<<"$listed" || fail "$name is not listed in Ombrelrotate.hhp"
done
for name in $listed; do
    [ -f "$src/$name" ] || fail "Ombrelrotate.hhp lists $name, which does not exist"
done
for key in "Contents file" "Default topic"; do
    target=$(sed -n "s/^$key=//p" "$project" | tr -d '\r')
    [ -n "$target" ] && [ -f "$src/$target" ] || fail "$key '$target' does not exist"
done

for page in "$src"/*.html "$src"/*.hhc; do
    while IFS= read -r target; do
        case "$target" in
        http:* | https:* | mailto:* | \#*) continue ;;
        esac
        file=${target%%#*}
        [ -f "$src/$file" ] || fail "$(basename "$page") links to missing $file"
    done < <(grep -oE '(href|value)="[^"]+\.(html|css)[^"]*"' "$page" | sed -E 's/^[a-z]+="//; s/"$//')
done

[ -s "$chm" ] || fail "$chm is missing or empty"
[ "$(head -c 4 "$chm" 2>/dev/null)" = "ITSF" ] || fail "$chm is not a compiled help file"

[ "$failed" -eq 0 ] || exit 1
echo "help sources and $chm are consistent"
