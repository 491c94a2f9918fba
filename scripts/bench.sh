#!/usr/bin/env bash
# Builds in Release (build-release) and runs every benchmark in one go,
# printing the figures: reply latency (our chunking against plain 100 ms
# reads), the compass paint figures when that benchmark exists, start-up to
# the first painted frame with peak memory, and the CPU cost of idle polling.
# Benchmarks print figures only; nothing here passes or fails on speed.
#
#   bash scripts/bench.sh [--no-setup] [--replies N] [--runs N] [--idle-seconds N]
set -euo pipefail
cd "$(dirname "$0")/.."

setup=1
replies=600
runs=10
idle_seconds=60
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
    -h | --help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "bench.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

[ "$setup" -eq 1 ] && bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_RELEASE_BUILD_DIR:-build-release}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" -j "$jobs" >/dev/null
build=$(cd "$build" && pwd)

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

"$build/bench/latency_bench" --replies "$replies"
echo

if [ -x "$build/bench/compass_bench" ]; then
    QT_QPA_PLATFORM=offscreen "$build/bench/compass_bench"
else
    echo "Compass paint: no compass_bench target in this checkout yet"
fi
echo

# Start-up on a real X server (Xvfb) when there is one to start, and offscreen.
if command -v Xvfb >/dev/null; then
    display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$build/bench/startup_bench" --runs "$runs" \
        "$build/app/ombrelbeam"
fi
QT_QPA_PLATFORM=offscreen "$build/bench/startup_bench" --runs "$runs" "$build/app/ombrelbeam"
echo

"$build/bench/idle_bench" --seconds "$idle_seconds" --sim "$build/sim/ombrelbeam-sim"
echo

"$build/bench/rotctld_bench"
