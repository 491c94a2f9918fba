#!/bin/sh
# Strips an installed program as Debian's dh_strip does: besides the symbols,
# the .comment and .note sections, which no program needs at run time.
# scripts/package.sh makes CMake use it for the package's files.
exec strip --remove-section=.comment --remove-section=.note "$@"
