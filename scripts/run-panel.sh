#!/usr/bin/env bash
# Installs what is missing, builds, and starts the panel against the controller
# simulator on a pseudo-terminal. Without a display the panel runs on Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_BUILD_DIR:-build}
cmake --preset debug -B "$build" >/dev/null
# Only what this run needs: the panel, the simulator and the help file that
# "Help" opens; the tests and benchmarks wait for scripts/test.sh.
cmake --build "$build" -j "$jobs" --target ombrelbeam ombrelbeam-sim ombrelhelp
build=$(cd "$build" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/ombrelbeam.XXXXXX")
port="$work/ttyVORA0"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

"$build/sim/ombrelbeam-sim" --link "$port" >"$work/sim.out" 2>"$work/sim.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -e "$port" ] && break
    sleep 0.1
done
if [ ! -e "$port" ]; then
    echo "The simulator did not start:" >&2
    cat "$work/sim.log" >&2
    exit 1
fi
echo "Simulator running on $port (its log: $work/sim.log)"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    display=99
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    echo "No display found: starting the panel on the virtual display :$display (Xvfb)."
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$display"
    echo "To see it, take a screenshot from another shell:"
    echo "    xwd -root -display :$display | convert xwd:- panel.png"
    echo "Stop with Ctrl+C."
fi

# The help file is looked up in the working directory.
cd "$build"
echo "Starting the panel; select $port in the port list, then \"Select port\"."
"$build/app/ombrelbeam" --port "$port"
