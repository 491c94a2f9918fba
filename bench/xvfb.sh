# Sourced by the benchmark scripts. start_xvfb FIRST starts Xvfb on the first
# free display number from FIRST on, sets $display to it, adds its process to
# the caller's pids array, and waits (5 s at most) for its socket.
start_xvfb() {
    display=$1
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do
        [ -e "/tmp/.X11-unix/X$display" ] && break
        sleep 0.1
    done
}
