#!/usr/bin/env bash
# Runs a command with its own Xvfb display, for tests that need a real X server.
set -u
display=${OMBREL_XVFB_FIRST_DISPLAY:-120}
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
    display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X$display" ] && break
    sleep 0.05
done
if [ ! -e "/tmp/.X11-unix/X$display" ]; then
    echo "Xvfb did not start on :$display" >&2
    exit 1
fi
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
