# One way for a test to get an X server of its own, to be sourced by bash.
#
#   x_server_start DIR [XVFB_ARG...]   starts Xvfb on a display number the server
#                                      picks itself (-displayfd), so that tests run
#                                      side by side never race for one; waits until
#                                      it accepts clients; sets x_server_display and
#                                      x_server_pid. On failure returns 1 with
#                                      x_server_problem naming what did not come up.
#   x_server_stop                      ends it.
#
# X_SERVER_WAIT (seconds, default 60) bounds the wait, with room for a loaded
# machine and a sanitizer build.

x_server_pid=""
x_server_display=""
x_server_problem=""

x_server_start() {
    local dir=$1
    shift
    local wait=${X_SERVER_WAIT:-60}
    local number_file=$dir/x-display-number log=$dir/xvfb.log
    : >"$number_file"
    Xvfb -displayfd 3 -nolisten tcp "$@" 3>"$number_file" 2>"$log" &
    x_server_pid=$!
    local tenth
    for ((tenth = 0; tenth < wait * 10; ++tenth)); do
        # The server writes its number, a whole line, once it accepts clients.
        if [ -s "$number_file" ] && [ "$(tail -c 1 "$number_file" | od -An -c | tr -d ' ')" = '\n' ]; then
            x_server_display=:$(head -n 1 "$number_file")
            return 0
        fi
        if ! kill -0 "$x_server_pid" 2>/dev/null; then
            x_server_problem="Xvfb ended before it served a display: $(tail -n 5 "$log")"
            x_server_pid=""
            return 1
        fi
        sleep 0.1
    done
    x_server_problem="Xvfb served no display within ${wait}s: $(tail -n 5 "$log")"
    return 1
}

x_server_stop() {
    if [ -n "$x_server_pid" ]; then
        kill "$x_server_pid" 2>/dev/null
        wait "$x_server_pid" 2>/dev/null
        x_server_pid=""
    fi
}
