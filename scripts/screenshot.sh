#!/usr/bin/env bash
# Takes the README's picture (docs/screenshot.png, or the file named) of the
# panel's real window: on a virtual X display of its own (Xvfb), in English,
# connected to the controller simulator with the antenna at 45 degrees, the
# whole menu bar showing. Builds what it runs first, as run-panel.sh does.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")

bash scripts/setup.sh

jobs=$(nproc 2>/dev/null || echo 2)
build=${OMBREL_BUILD_DIR:-build}
cmake --preset debug -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target ombrelbeam ombrelbeam-sim
build=$(cd "$build" && pwd)

# A short folder: its path is what the port list shows.
work=$(mktemp -d /tmp/vXXX)
port="$work/ttyVORA0"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.1
done
export DISPLAY=":$display"

"$build/sim/ombrelbeam-sim" --link "$port" --heading 45 >"$work/sim.out" 2>"$work/sim.log" &
pids+=($!)
for _ in $(seq 100); do
    [ -e "$port" ] && break
    sleep 0.1
done

# Settings of its own (nothing remembered), English whatever the locale.
mkdir -m 0700 -p "$work/config"
XDG_CONFIG_HOME="$work/config" LANGUAGE= LC_ALL=C.UTF-8 LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    "$build/app/ombrelbeam" --open "$port" >"$work/panel.log" 2>&1 &
pids+=($!)
window=$(xdotool search --sync --onlyvisible --name '^Ombrel Vora and Rig Control$' | head -1)

# Connected, and the first reply shown (needle, digits and the heading entry).
for _ in $(seq 200); do
    grep -q ' tx +0045' "$work/sim.log" && break
    sleep 0.1
done
if ! grep -q ' tx +0045' "$work/sim.log"; then
    echo "The panel did not reach the simulator:" >&2
    cat "$work/panel.log" "$work/sim.log" >&2
    exit 1
fi
sleep 1
import -window "$window" "$out"
echo "Wrote $out"
