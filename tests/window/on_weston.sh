#!/bin/sh
# Runs a command as the client of a private Weston on its headless backend
# (1920 x 1080, software rendering, screenshots allowed) on Qt's Wayland
# platform, and passes on the command's exit code.
set -eu

runtime=$(mktemp -d)
chmod 700 "$runtime"
socket=wayland-velmora
XDG_RUNTIME_DIR=$runtime weston --backend=headless-backend.so --use-pixman --socket=$socket \
    --width=1920 --height=1080 --idle-time=0 --debug >"$runtime/weston.log" 2>&1 &
weston=$!
trap 'kill $weston 2>/dev/null || true; wait $weston 2>/dev/null || true; rm -rf "$runtime"' EXIT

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

status=0
XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland "$@" || status=$?
exit $status
