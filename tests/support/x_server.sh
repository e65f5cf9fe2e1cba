# One way for a test to get an X server or a Wayland compositor of its own, to be
# sourced by bash.
#
#   x_server_start DIR [XVFB_ARG...]   starts Xvfb on a display number the server
#                                      picks itself (-displayfd), so that tests run
#                                      side by side never race for one; waits until
#                                      it accepts clients; sets x_server_display and
#                                      x_server_pid. On failure returns 1 with
#                                      x_server_problem naming what did not come up.
#   x_server_stop                      ends it.
#   compositor_start DIR               starts weston, headless, on a socket of its
#                                      own in XDG_RUNTIME_DIR, drawing with pixman so
#                                      that what it shows can be read back
#                                      (compositor_shot); sets compositor_socket.
#                                      On failure returns 1 with x_server_problem set.
#   compositor_shot FILE               what the compositor shows now, as a PNG.
#   compositor_stop                    ends it.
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

compositor_pid=""
compositor_socket=""

compositor_start() {
    local dir=$1
    local wait=${X_SERVER_WAIT:-60}
    compositor_socket=wayland-kurvix-$$
    local renderer tenth
    # Weston 13 names the renderer; weston 10 has a switch for pixman.
    for renderer in --renderer=pixman --use-pixman; do
        weston --backend=headless-backend.so "$renderer" --debug --socket="$compositor_socket" \
            --idle-time=0 --width=1024 --height=768 >"$dir/weston.log" 2>&1 &
        compositor_pid=$!
        for ((tenth = 0; tenth < wait * 10; ++tenth)); do
            [ -S "$XDG_RUNTIME_DIR/$compositor_socket" ] && return 0
            kill -0 "$compositor_pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$compositor_pid" 2>/dev/null
        wait "$compositor_pid" 2>/dev/null
    done
    compositor_pid=""
    x_server_problem="weston served no socket within ${wait}s: $(tail -n 5 "$dir/weston.log")"
    return 1
}

compositor_shot() {
    local file=$1 folder
    folder=$(mktemp -d)
    (cd "$folder" && WAYLAND_DISPLAY=$compositor_socket timeout 10 weston-screenshooter \
        >/dev/null 2>&1)
    local shot
    shot=$(find "$folder" -name '*.png' | head -n 1)
    [ -n "$shot" ] && mv "$shot" "$file"
    rm -rf "$folder"
    [ -s "$file" ]
}

compositor_stop() {
    if [ -n "$compositor_pid" ]; then
        kill "$compositor_pid" 2>/dev/null
        wait "$compositor_pid" 2>/dev/null
        compositor_pid=""
    fi
}
