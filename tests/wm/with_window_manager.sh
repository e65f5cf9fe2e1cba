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

# shellcheck source=tests/support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"

runtime=$(mktemp -d)
chmod 700 "$runtime"
manager=""
cleanup() {
    [ -n "$manager" ] && kill "$manager" 2>/dev/null
    x_server_stop
    wait 2>/dev/null
    rm -rf "$runtime"
}
trap cleanup EXIT

x_server_start "$runtime" -screen 0 1600x1200x24 || {
    echo "with_window_manager: $x_server_problem" >&2
    exit 1
}
export DISPLAY=$x_server_display XDG_RUNTIME_DIR=$runtime HOME=$runtime
export XDG_CONFIG_HOME=$runtime/config XDG_CACHE_HOME=$runtime/cache
unset WAYLAND_DISPLAY XDG_SESSION_TYPE

openbox >"$runtime/openbox.log" 2>&1 &
manager=$!
# The manager is ready once it has named itself on the root window.
ready=""
for _ in $(seq 600); do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
        ready=yes
        break
    fi
    sleep 0.1
done
[ -n "$ready" ] || {
    echo "with_window_manager: openbox did not come up within 60s: $(tail -n 5 "$runtime/openbox.log")" >&2
    exit 1
}

"$@"
