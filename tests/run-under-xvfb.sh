#!/usr/bin/env bash
# Runs a command with its own Xvfb display, for tests that need a real X server.
# Tests run in parallel: a display is ours only when its lock file names our
# server; otherwise another run got there first and the next number is tried.
set -u
display=${OMBREL_XVFB_FIRST_DISPLAY:-120}
xvfb=
for _ in $(seq 50); do
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        kill -0 "$xvfb" 2>/dev/null || break
        sleep 0.05
    done
    owner=$(tr -d ' \n' < "/tmp/.X$display-lock" 2>/dev/null)
    if [ -e "/tmp/.X11-unix/X$display" ] && [ "$owner" = "$xvfb" ] && kill -0 "$xvfb" 2>/dev/null; then
        break
    fi
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null
    xvfb=
    display=$((display + 1))
done
if [ -z "$xvfb" ]; then
    echo "Xvfb did not start" >&2
    exit 1
fi
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
DISPLAY=":$display" QT_QPA_PLATFORM=xcb "$@"
