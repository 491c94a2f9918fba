#!/usr/bin/env bash
# Runs clang-tidy (checks in .clang-tidy) over the project's own sources,
# using the compile commands of a clang build folder that is configured, and
# whose moc output is generated, but not built. Exits non-zero on any finding.
#
#   bash scripts/tidy.sh [--no-setup] [FILE...]
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

setup=1
files=()
for arg in "$@"; do
    case "$arg" in
    --no-setup) setup=0 ;;
    -h | --help)
        sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'
        exit 0
        ;;
    *) files+=("$(realpath "$arg")") ;;
    esac
done
[ "$setup" -eq 1 ] && bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_TIDY_BUILD_DIR:-build-tidy}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ \
    -DOMBREL_FUZZ=ON -DOMBREL_PCH=OFF >/dev/null
# Tests include their generated .moc files; make them without compiling anything.
mapfile -t autogen < <(cmake --build "$build" --target help | sed -n 's/^\.\.\. \(.*_autogen\)$/\1/p')
cmake --build "$build" -j "$jobs" --target "${autogen[@]}" >/dev/null

if [ ${#files[@]} -eq 0 ]; then
    mapfile -t files < <(find "$top"/{app,rotator,settings,compass,widgets,ui,net,sim,tests,fuzz,bench} \
        -name '*.cpp' -not -path '*/build*' 2>/dev/null | sort)
fi
echo "clang-tidy: ${#files[@]} files, $(clang-tidy --version | sed -n 's/.*version \([0-9.]*\).*/\1/p' | head -1)"

out=$(mktemp)
err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT
# clang-tidy exits non-zero only on compiler errors or a crash of its own.
status=0
printf '%s\0' "${files[@]}" |
    xargs -0 -n 1 -P "$jobs" clang-tidy -p "$build" --quiet >"$out" 2>"$err" || status=$?

findings=$(grep -c ': warning: \|: error: ' "$out" || true)
if [ "$findings" -ne 0 ] || [ "$status" -ne 0 ]; then
    cat "$out"
    if [ "$status" -ne 0 ]; then grep -v ' warnings\? generated\.$' "$err" >&2 || true; fi
    echo "tidy.sh: $findings findings (clang-tidy exit status $status)" >&2
    exit 1
fi
echo "tidy.sh: no findings in ${#files[@]} files"
