#!/usr/bin/env bash
# Installs the build into a scratch root and checks what a desktop and a
# Debian system expect of it: program (its launcher finding the panel) and
# simulator, the example systemd unit as systemd-analyze reads it, help file and its HTML
# pages, the German translation, icon, a valid desktop entry whose working
# folder holds the help file, AppStream metadata that appstreamcli accepts,
# manual pages that render without a warning and name every option the
# programs' --help lists, and the copyright file and changelog.
set -euo pipefail
cmake=$1
build=$2
validate=$3
appstreamcli=$4
version=$5

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
"$cmake" --install "$build" --prefix "$prefix" >/dev/null

failed=0
fail() { echo "FAIL: $*"; failed=1; }

for file in bin/ombrelbeam bin/ombrelbeam-sim libexec/ombrelbeam/ombrelbeam; do
    [ -x "$prefix/$file" ] || fail "$file is not installed as a program"
done
# bin/ombrelbeam blocks the termination signals and starts the panel in
# libexec: it must find it there under any prefix.
version_line=$("$prefix/bin/ombrelbeam" --version 2>&1) ||
    fail "bin/ombrelbeam --version failed: $version_line"
[ "$version_line" = "Ombrelbeam $version" ] ||
    fail "bin/ombrelbeam --version says '$version_line', not 'Ombrelbeam $version'"
help=$prefix/share/ombrelbeam
[ -s "$help/Ombrelrotate.chm" ] || fail "help file not installed"
for page in index ports compass heading power simulator; do
    [ -s "$help/html/$page.html" ] || fail "help page html/$page.html not installed"
done
[ -s "$help/html/style.css" ] || fail "the help pages' style sheet is not installed"
icon="$prefix/share/icons/hicolor/scalable/apps/ombrelbeam.svg"
[ -s "$icon" ] || fail "icon not installed"
grep -q '<svg' "$icon" || fail "icon is not an SVG"

entry="$prefix/share/applications/ombrelbeam.desktop"
if [ -f "$entry" ]; then
    "$validate" "$entry" || fail "desktop-file-validate rejects the entry"
    grep -qx 'Exec=ombrelbeam' "$entry" || fail "Exec is not ombrelbeam"
    grep -qx 'Icon=ombrelbeam' "$entry" || fail "Icon is not ombrelbeam"
    # A German desktop shows the entry in German.
    for key in Name Comment; do
        grep -q "^$key\[de\]=." "$entry" || fail "the entry has no German $key"
    done
    path=$(sed -n 's/^Path=//p' "$entry")
    [ "$path" = "$help" ] || fail "Path is '$path', not the installed help folder"
    [ -f "$path/Ombrelrotate.chm" ] || fail "no help file in the entry's working folder"
else
    fail "desktop entry not installed"
fi

# The metainfo file alone (offline: the homepage and screenshot are on the
# web), then with the desktop entry and icon it names, as installed.
metainfo=$(find "$prefix/share/metainfo" -name '*.metainfo.xml' 2>/dev/null)
if [ "$(wc -w <<<"$metainfo")" -eq 1 ]; then
    "$appstreamcli" validate --no-net --pedantic "$metainfo" ||
        fail "appstreamcli validate rejects $(basename "$metainfo")"
    "$appstreamcli" validate-tree --no-net "$root" ||
        fail "appstreamcli validate-tree rejects the installed tree"
    grep -q '<launchable type="desktop-id">ombrelbeam.desktop</launchable>' "$metainfo" ||
        fail "the metainfo file does not name the desktop entry"
    grep -q '<release version="'"$version"'"' "$metainfo" ||
        fail "the metainfo file has no release $version"
else
    fail "expected one metainfo file, found: ${metainfo:-none}"
fi

# As lintian reads them: every warning groff or man gives is one of its own.
for program in ombrelbeam ombrelbeam-sim; do
    page="$prefix/share/man/man1/$program.1.gz"
    if [ ! -f "$page" ]; then
        fail "manual page $program(1) not installed"
        continue
    fi
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null) ||
        fail "man cannot render $program(1)"
    [ -z "$warnings" ] || fail "$program(1) renders with warnings: $warnings"
    text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l -E ascii "$page" 2>/dev/null | col -b)
    for section in NAME SYNOPSIS DESCRIPTION OPTIONS FILES 'EXIT STATUS'; do
        grep -qx "$section" <<<"$text" || fail "$program(1) has no $section section"
    done
    # Every option --help lists is described (Qt's own apart).
    options=$("$prefix/bin/$program" --help | grep -oE '^ +(-[a-z], )?--[a-z0-9-]+' |
        grep -oE -- '--[a-z0-9-]+' | sort -u)
    [ -n "$options" ] || fail "$program --help lists no options"
    for option in $options; do
        grep -qE -- "(^|[^a-z0-9-])$option([^a-z0-9-]|\$)" <<<"$text" ||
            fail "$program(1) does not describe $option"
    done
done

# The German translation, found by the installed program beside itself and
# chosen from the locale; the C locale stays English.
[ -s "$help/translations/ombrelbeam_de.qm" ] || fail "the German translation is not installed"
german=$(LANG=de_DE.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= "$prefix/bin/ombrelbeam" --help)
grep -q 'Bedienfeld für den Rotor' <<<"$german" ||
    fail "ombrelbeam --help is not German with LANG=de_DE.UTF-8"
english=$(LANG=C LC_ALL= LC_MESSAGES= LANGUAGE= "$prefix/bin/ombrelbeam" --help)
grep -qx 'Control panel for the remote antenna rotator.' <<<"$english" ||
    fail "ombrelbeam --help is not English in the C locale"

doc="$prefix/share/doc/ombrelbeam"
# The example unit, as systemd reads it, pointed at the program installed here.
unit="$doc/examples/ombrelbeam-headless.service"
if [ ! -f "$unit" ]; then
    fail "the example unit is not installed"
elif command -v systemd-analyze >/dev/null; then
    units=$(mktemp -d)
    sed "s#/usr/bin/ombrelbeam#$prefix/bin/ombrelbeam#" "$unit" >"$units/ombrelbeam.service"
    grep -q '^RestartPreventExitStatus=64$' "$units/ombrelbeam.service" ||
        fail "the example unit does not keep a usage error (64) from restarting"
    verdict=$(systemd-analyze verify --man=no "$units/ombrelbeam.service" 2>&1) ||
        fail "systemd-analyze verify rejects the example unit: $verdict"
    rm -rf "$units"
else
    echo "systemd-analyze is not installed: the example unit is not verified"
fi
if [ -f "$doc/copyright" ]; then
    head -1 "$doc/copyright" |
        grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
        fail "copyright is not in the machine-readable format"
    grep -q '^Files: \*$' "$doc/copyright" || fail "copyright has no paragraph for all files"
else
    fail "no copyright file in share/doc/ombrelbeam"
fi
if [ -f "$doc/changelog.gz" ]; then
    top=$(gzip -dc "$doc/changelog.gz" | head -1)
    [[ "$top" == "ombrelbeam ($version) "* ]] ||
        fail "changelog's latest entry is '$top', not version $version"
    # gzip -n: no file name or time stamp, so the package is reproducible.
    [ "$(od -An -tu4 -j4 -N4 "$doc/changelog.gz" | tr -d ' ')" = 0 ] ||
        fail "changelog.gz carries a time stamp"
else
    fail "no changelog.gz in share/doc/ombrelbeam"
fi

[ "$failed" -eq 0 ] || exit 1
echo "install into a scratch root: all present; desktop entry, AppStream file and manual pages valid"
