#!/usr/bin/env bash
# The X tests' own server takes a display no other server holds: one whose socket
# another server (a chroot's, in the same network namespace) has in the abstract
# namespace, or whose lock file exists, counts as taken.
set -uo pipefail
. "$(dirname "$0")/x_server.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

holder=""
runtime=$(mktemp -d)
trap '[ -n "$holder" ] && kill "$holder" 2>/dev/null; x_server_stop; rm -rf "$runtime"' EXIT

# A stand-in for another suite's server: the abstract socket of a display, alone.
number=$((40000 + RANDOM % 1000))
python3 -c '
import socket, sys, time
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.bind("\0/tmp/.X11-unix/X" + sys.argv[1])
s.listen(1)
print("bound", flush=True)
time.sleep(600)
' "$number" >"$runtime/holder" &
holder=$!
for ((tenth = 0; tenth < 100; ++tenth)); do
    grep -q bound "$runtime/holder" && break
    sleep 0.1
done
grep -q bound "$runtime/holder" || fail "no abstract socket could be bound"

x_display_taken "$number" || fail "display :$number, held in the abstract namespace, counts as free"
x_display_taken $((number + 1)) && fail "display :$((number + 1)), held by nobody, counts as taken"

# The server started is on a display that was free, and answers there.
x_server_start "$runtime" -screen 0 640x480x24 || fail "$x_server_problem"
[ "$x_server_display" != ":$number" ] || fail "the server took the held display"
DISPLAY=$x_server_display timeout 20 xdpyinfo >/dev/null 2>&1 || fail "nothing answers at $x_server_display"
echo "ok: $x_server_display"
