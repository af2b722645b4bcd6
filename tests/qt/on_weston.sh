#!/bin/sh
# Runs a command as the client of a private Weston on its headless backend
# (1920 x 1080, software rendering, screenshots allowed) on Qt's Wayland
# platform, and passes on the command's exit code. The command finds the
# compositor's timeline (one JSON object a line: its repaints, with their
# CLOCK_MONOTONIC times) in the file named by VELMORA_WESTON_TIMELINE, and
# the compositor's process id in VELMORA_WESTON_PID (to stop and continue it).
# With --xwayland first, the command runs on Qt's X11 platform instead, as
# an X client of the Xwayland server Weston starts.
set -eu

xwayland=
if [ "${1:-}" = --xwayland ]; then
    xwayland=--xwayland
    shift
fi

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=wayland-velmora

# Weston repaints an output a "repaint window" before its next frame is due.
# The headless output has no clock of its own: it ends a frame 16 ms after
# its repaint and takes that as the frame's time, so with the default 7 ms
# window weston then waits a further 9.7 ms (one 60 Hz period less the
# window) and a client that redraws on every frame callback gets about
# 39 frames a second. With a 16 ms window the next repaint starts about 1 ms
# after a frame ends, and clients still get the 16 ms of each frame to commit.
printf '[core]\nrepaint-window=16\n' >"$runtime/weston.ini"

XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket=$socket \
    --width=1920 --height=1080 --idle-time=0 --debug --config="$runtime/weston.ini" $xwayland >"$runtime/weston.log" 2>&1 &
weston=$!
timeline=
# A command that ended while it had the compositor stopped leaves it stopped:
# continue it, or it never takes the signal to end.
trap 'kill $timeline $weston 2>/dev/null || true; kill -CONT $weston 2>/dev/null || true; wait $weston 2>/dev/null || true; rm -rf "$runtime"' EXIT

tries=0
while [ ! -S "$runtime/$socket" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ] || ! kill -0 $weston 2>/dev/null; then
        echo "weston did not start:" >&2
        cat "$runtime/weston.log" >&2
        exit 1
    fi
    sleep 0.1
done

XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket weston-debug --output="$runtime/timeline.json" timeline \
    2>>"$runtime/weston.log" &
timeline=$!

platform=wayland
if [ -n "$xwayland" ]; then
    # Weston names the X display it serves once it listens (it starts
    # Xwayland itself at the first X client).
    tries=0
    until display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$runtime/weston.log") && [ -n "$display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ]; then
            echo "weston serves no X display:" >&2
            cat "$runtime/weston.log" >&2
            exit 1
        fi
        sleep 0.1
    done
    export DISPLAY=$display
    platform=xcb
fi

status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=$platform \
    VELMORA_WESTON_TIMELINE="$runtime/timeline.json" VELMORA_WESTON_PID=$weston "$@" || status=$?
exit $status
