#!/usr/bin/env bash
# Runs a command on a throwaway X server with a real window manager (openbox), as a
# desktop would: windows get frames, focus, minimising.
#
#   with_window_manager.sh COMMAND [ARG...]
#
# The command sees DISPLAY; its exit status is this script's.
set -uo pipefail

for tool in Xvfb openbox xdotool; do
    command -v "$tool" >/dev/null || { echo "with_window_manager: $tool is missing" >&2; exit 1; }
done

runtime=$(mktemp -d)
chmod 700 "$runtime"
server=""
manager=""
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    [ -n "$server" ] && kill "$server" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

# A free display number: no socket and no lock file for it.
for _ in $(seq 50); do
    number=$((200 + RANDOM % 700))
    [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ] || break
done
export DISPLAY=:$number XDG_RUNTIME_DIR=$runtime HOME=$runtime
export XDG_CONFIG_HOME=$runtime/config XDG_CACHE_HOME=$runtime/cache
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
for _ in $(seq 300); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done
openbox >/dev/null 2>&1 &
manager=$!
# The manager is ready once it has named itself on the root window.
for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done

"$@"
