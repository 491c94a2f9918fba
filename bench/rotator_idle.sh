#!/usr/bin/env bash
# Idle cost of the whole program, its window on an Xvfb display of its own,
# driving Hamlib's dummy rotator (--hamlib-model 1) and driving this
# controller on ombrelbeam-sim (--open): after QUIET seconds it reads /proc
# at the start and the end of SECONDS and prints the CPU share of one core,
# the wake-ups (voluntary switches of every thread) and all switches a
# second.
#
#   bash bench/rotator_idle.sh [BUILD_FOLDER] [SECONDS] [QUIET]
set -euo pipefail
build=${1:-build}
seconds=${2:-60}
quiet=${3:-10}
panel=$build/app/ombrelbeam
sim=$build/sim/ombrelbeam-sim
[ -x "$panel" ] && [ -x "$sim" ] || { echo "no $panel or $sim: build them first" >&2; exit 1; }
ticks=$(getconf CLK_TCK)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/xvfb.sh"
start_xvfb 140

# CPU ticks, voluntary and all switches of every thread of a process.
snapshot() {
    local pid=$1 cpu voluntary=0 nonvoluntary=0 status
    cpu=$(awk '{ print $14 + $15 }' "/proc/$pid/stat")
    for status in /proc/"$pid"/task/*/status; do
        voluntary=$((voluntary + $(awk '/^voluntary_ctxt_switches/ { print $2 }' "$status")))
        nonvoluntary=$((nonvoluntary + $(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$status")))
    done
    echo "$cpu $voluntary $((voluntary + nonvoluntary))"
}

measure() {
    local label=$1
    shift
    local config=$work/$label
    mkdir -p "$config/Tavrin"
    DISPLAY=":$display" XDG_CONFIG_HOME=$config QT_QPA_PLATFORM=xcb \
        "$panel" "$@" >"$config/log" 2>&1 &
    local pid=$!
    pids+=("$pid")
    sleep "$quiet"
    read -r cpu0 vol0 all0 < <(snapshot "$pid")
    sleep "$seconds"
    read -r cpu1 vol1 all1 < <(snapshot "$pid")
    kill "$pid"
    awk -v l="$label" -v c=$((cpu1 - cpu0)) -v v=$((vol1 - vol0)) -v a=$((all1 - all0)) \
        -v s="$seconds" -v t="$ticks" \
        'BEGIN { printf "%-44s %6.3f %%  %6.2f/s  %6.2f/s\n", l, 100 * c / t / s, v / s, a / s }'
}

printf "%-44s %8s  %8s  %8s\n" "the program's window driving" "CPU" "wake-ups" "switches"
measure "Hamlib's dummy (--hamlib-model 1)" --hamlib-model 1
link=$work/ttyVORA0
"$sim" --link "$link" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "$link" ] && break; sleep 0.05; done
measure "this controller, ombrelbeam-sim (--open)" --port "$link" --open "$link"
