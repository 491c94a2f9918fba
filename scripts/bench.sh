#!/usr/bin/env bash
# Builds in Release (build-release) and runs every benchmark in one go,
# printing the figures: reply latency (our chunking against plain 100 ms
# reads), the compass paint figures, start-up to the first painted frame with
# peak memory, the rotctld server, reading country files of 1, 4 and 16 MB,
# the relay chatter of a tracker (go-tos on the line against its whole-degree
# targets, --chatter-seconds, every number format and azimuth type with
# --chatter-all-forms), a tracked pass across north against the antenna's
# end stop (swings, go-tos and time off the target; --no-north-pass skips it),
# and the idle cost of the window polling the simulator (also with the world
# map shown), side by side with two earlier builds of
# this panel in build-before: the design before the rotator session (commit
# 82d62ef) and the commit before the cursor-blink timeout; and the idle cost
# of a rotator that Hamlib drives beside the controller's session, in one
# process (no display needed), and of the whole program's window driving
# Hamlib's dummy beside this controller (bench/rotator_idle.sh). Benchmarks print figures only; nothing here
# passes or fails on speed.
#
#   bash scripts/bench.sh [--no-setup] [--replies N] [--runs N] [--idle-seconds N]
#                         [--chatter-seconds N] [--chatter-all-forms] [--no-north-pass]
#                         [--idle-only] [--no-before]
set -euo pipefail
cd "$(dirname "$0")/.."

setup=1
replies=600
runs=10
idle_seconds=60
chatter_seconds=300
chatter_forms=()
north_pass=1
idle_only=0
before=1
# The last commit with the serial component's 100 ms device check.
old_design_commit=82d62efe6de26d3336eaa5a4ed0ce2f570abc50f
number() {
    [[ "${2:-}" =~ ^[0-9]+$ ]] && [ "$2" -gt 0 ] || {
        echo "bench.sh: $1 wants a positive whole number" >&2
        exit 2
    }
}
while [ $# -gt 0 ]; do
    case "$1" in
    --no-setup) setup=0; shift ;;
    --replies) number "$1" "${2:-}"; replies=$2; shift 2 ;;
    --runs) number "$1" "${2:-}"; runs=$2; shift 2 ;;
    --idle-seconds) number "$1" "${2:-}"; idle_seconds=$2; shift 2 ;;
    --chatter-seconds) number "$1" "${2:-}"; chatter_seconds=$2; shift 2 ;;
    --chatter-all-forms) chatter_forms=(--all-forms); shift ;;
    --no-north-pass) north_pass=0; shift ;;
    --idle-only) idle_only=1; shift ;;
    --no-before) before=0; shift ;;
    -h | --help) sed -n '2,20p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

[ "$setup" -eq 1 ] && bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_RELEASE_BUILD_DIR:-build-release}
cmake --preset release -B "$build" >/dev/null
if [ "$idle_only" -eq 1 ]; then
    cmake --build "$build" -j "$jobs" --target ombrelbeam ombrelbeam-sim idle_bench \
        hamlib_idle_bench >/dev/null
else
    cmake --build "$build" -j "$jobs" >/dev/null
fi
build=$(cd "$build" && pwd)

# An earlier commit of this panel, built apart (only its panel),
# in build-before/COMMIT; prints the panel's path.
build_commit() {
    local commit=$1
    local dir=${OMBREL_BEFORE_BUILD_DIR:-build-before}/${commit:0:7}
    # Unpacked once per commit, so a second run rebuilds nothing.
    if [ "$(cat "$dir/src/.commit" 2>/dev/null)" != "$commit" ]; then
        rm -rf "$dir/src"
        mkdir -p "$dir/src"
        git archive "$commit" | tar -x -C "$dir/src"
        echo "$commit" >"$dir/src/.commit"
    fi
    cmake -S "$dir/src" -B "$dir/build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$dir/build" -j "$jobs" --target ombrelbeam >/dev/null
    echo "$(cd "$dir/build" && pwd)/app/ombrelbeam"
}

# The idle cost is compared with the design before the rotator session, and
# with the commit before the cursor-blink timeout: the parent of the commit
# that added it, found by its file so that it survives a rebase. A shallow
# clone or a source tarball lacks them.
before_panels=()
if [ "$before" -eq 1 ]; then
    if git rev-parse -q --verify "$old_design_commit^{commit}" >/dev/null 2>&1; then
        panel=$(build_commit "$old_design_commit")
        before_panels+=(--panel "old design (${old_design_commit:0:7})=$panel")
    else
        echo "bench.sh: commit ${old_design_commit:0:7} (the design before the rotator session)" \
            "is not in this clone (a shallow clone?); its idle cost is not measured" >&2
    fi
    blink_commit=$(git log --diff-filter=A --format=%H -1 -- ui/CursorBlinkTimeout.cpp \
        2>/dev/null || true)
    if [ -n "$blink_commit" ] &&
        git rev-parse -q --verify "$blink_commit^^{commit}" >/dev/null 2>&1; then
        before_blink=$(git rev-parse "$blink_commit^")
        panel=$(build_commit "$before_blink")
        before_panels+=(--panel "before (${before_blink:0:7})=$panel")
    else
        echo "bench.sh: the commit before the cursor-blink timeout is not in this clone;" \
            "its idle cost is not measured" >&2
    fi
fi

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
}
trap cleanup EXIT INT TERM

echo "Machine: $(nproc) cores, $(sed -n 's/^model name\s*: //p' /proc/cpuinfo | head -1)," \
    "$(awk '/^MemTotal:/ {printf "%.1f", $2 / 1048576}' /proc/meminfo) GiB memory, Debian $(cat /etc/debian_version)," \
    "Qt $(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | cut -d+ -f1)," \
    "$(c++ --version | head -1)"
echo "Load average before the run: $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# A real X server (Xvfb) for start-up and the idle cost, when there is one to start.
display=
if command -v Xvfb >/dev/null; then
    . bench/xvfb.sh
    start_xvfb 99
fi

if [ "$idle_only" -eq 0 ]; then
    "$build/bench/latency_bench" --replies "$replies"
    echo

    QT_QPA_PLATFORM=offscreen "$build/bench/compass_bench"
    echo

    if [ -n "$display" ]; then
        DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/startup_bench" --runs "$runs" \
            "$build/app/ombrelbeam"
    fi
    QT_QPA_PLATFORM=offscreen "$build/bench/startup_bench" --runs "$runs" "$build/app/ombrelbeam"
    echo

    "$build/bench/rotctld_bench"
    echo

    "$build/bench/countryfile_bench"
    echo

    "$build/bench/chatter_bench" --sim "$build/sim/ombrelbeam-sim" --panel "$build/app/ombrelbeam" \
        --seconds "$chatter_seconds" ${chatter_forms[@]+"${chatter_forms[@]}"}
    echo

    if [ "$north_pass" -eq 1 ]; then
        "$build/bench/chatter_bench" --sim "$build/sim/ombrelbeam-sim" \
            --panel "$build/app/ombrelbeam" --north-pass
        echo
    fi
fi

# Half the window's stretch for each of its three rotators.
"$build/bench/hamlib_idle_bench" --seconds "$(((idle_seconds + 1) / 2))" \
    --sim "$build/sim/ombrelbeam-sim"
echo

if [ -z "$display" ] || ! command -v xdotool >/dev/null; then
    echo "Idle cost: needs Xvfb and xdotool (bash scripts/setup.sh installs them); skipped"
    exit 0
fi
# The whole program's window driving Hamlib's dummy, and this controller.
bash "$(dirname "$0")/../bench/rotator_idle.sh" "$build" "$(((idle_seconds + 1) / 2))"
echo
panels=("${before_panels[@]}")
now=$(git rev-parse --short HEAD 2>/dev/null || echo "this tree")
git diff --quiet HEAD -- 2>/dev/null || now="$now+changes"
panels+=(--panel "now ($now)=$build/app/ombrelbeam")
# The same program with a station and the world map shown behind the rose.
panels+=(--map-panel "now, world map=$build/app/ombrelbeam")
status=0
DISPLAY=":$display" "$build/bench/idle_bench" --seconds "$idle_seconds" \
    --sim "$build/sim/ombrelbeam-sim" "${panels[@]}" || status=$?
echo "Load average after the run: $(cut -d' ' -f1-3 /proc/loadavg)"
exit "$status"
