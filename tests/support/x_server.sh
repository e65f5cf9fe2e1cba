# One way for a test to get an X server or a Wayland compositor of its own, to be
# sourced by bash.
#
#   x_server_start DIR [XVFB_ARG...]   starts Xvfb on a display number that no
#                                      server holds, in /tmp or in the abstract
#                                      namespace that a chroot on the same machine
#                                      shares, trying another where a server took
#                                      it meanwhile; waits until it accepts
#                                      clients; sets x_server_display and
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

# Whether some X server, of this system or of another in the same network
# namespace (a chroot's, say), holds display $1: its lock file or socket in /tmp,
# or its socket in the abstract namespace, which clients try first and which a
# chroot shares.
x_display_taken() {
    [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] ||
        grep -q "@/tmp/.X11-unix/X$1\$" /proc/net/unix 2>/dev/null
}

x_server_start() {
    local dir=$1
    shift
    local wait=${X_SERVER_WAIT:-60}
    local number_file=$dir/x-display-number log=$dir/xvfb.log
    local attempt number tenth
    for ((attempt = 0; attempt < 32; ++attempt)); do
        # A number far from the usual :0 to :99, chosen at random among those no
        # server holds in either namespace.
        number=$((1000 + RANDOM % 30000))
        x_display_taken "$number" && continue
        : >"$number_file"
        Xvfb ":$number" -displayfd 3 -nolisten tcp "$@" 3>"$number_file" 2>"$log" &
        x_server_pid=$!
        for ((tenth = 0; tenth < wait * 10; ++tenth)); do
            # The server writes its number, a whole line, once it accepts clients.
            if [ -s "$number_file" ] && [ "$(tail -c 1 "$number_file" | od -An -c | tr -d ' ')" = '\n' ]; then
                x_server_display=:$(head -n 1 "$number_file")
                return 0
            fi
            if ! kill -0 "$x_server_pid" 2>/dev/null; then
                break
            fi
            sleep 0.1
        done
        if kill -0 "$x_server_pid" 2>/dev/null; then
            x_server_problem="Xvfb served no display within ${wait}s: $(tail -n 5 "$log")"
            kill "$x_server_pid" 2>/dev/null
            x_server_pid=""
            return 1
        fi
        # Taken meanwhile by another server: another number.
        wait "$x_server_pid" 2>/dev/null
        x_server_pid=""
    done
    x_server_problem="Xvfb served no display on 32 free numbers: $(tail -n 5 "$log")"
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
