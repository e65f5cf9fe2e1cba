#!/usr/bin/env bash
# Runs the real kurvix executable the way a user does, on a throwaway X server.
#
#   kurvix_under_x.sh window KURVIX [ARG...]    shows the "Kurvixx" window, closes
#                                                it with Ctrl+Q, expects status 0
#   kurvix_under_x.sh click-exit KURVIX          the same, closing it by a click on
#                                                the "Exit" menu item
#   kurvix_under_x.sh window-env KURVIX VAR=VALUE...
#                                                the window, with these variables set
#   kurvix_under_x.sh window-depth KURVIX BITS   the window on a screen of BITS bits
#                                                per pixel, its surface teal and its
#                                                plot area white
#   kurvix_under_x.sh wayland-window KURVIX      no X at all, a Wayland compositor
#                                                (weston, headless): the window opens
#                                                there and gets a picture
#   kurvix_under_x.sh server-gone KURVIX         the X server ends 0 to 400 ms after
#                                                Kurvix starts: whenever it goes, one
#                                                line from Kurvix, status 1, and no
#                                                word of a setting never made
#   kurvix_under_x.sh unusable KURVIX CASE       a display that cannot be used: one
#                                                line on stderr naming the problem and
#                                                xvfb-run, status 1, no abort
# The cases of an unusable display:
#   no-display        DISPLAY unset
#   dead-display      DISPLAY names a local display no server listens on
#   remote-gone       DISPLAY=localhost:79, a remote display that is gone
#   garbage           DISPLAY=garbage
#   capital-platform  QT_QPA_PLATFORM=XCB (Qt's X11 plugin, in capitals) on a dead display
#   unknown-platform  QT_QPA_PLATFORM names no plugin Qt has
#   wayland-gone      WAYLAND_DISPLAY set, no compositor, DISPLAY unset
#   wayland-asked     QT_QPA_PLATFORM=wayland, no compositor, a working X display
#   refused           an X server that refuses a client without its cookie
#   depth8            an X server whose screen has 8-bit PseudoColor
set -uo pipefail

mode=$1
kurvix=$2
shift 2

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Seconds any single step may take before the test gives up.
limit=20

# shellcheck source=tests/support/x_server.sh
. "$(dirname "$0")/../support/x_server.sh"

runtime_dir=$(mktemp -d)
server_pid=""
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
    x_server_stop
    compositor_stop
    rm -rf "$runtime_dir"
}
trap cleanup EXIT
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir
# Nothing from the calling session may choose the platform or change the window.
while read -r name; do
    unset "$name"
done < <(compgen -e | grep '^QT_')
unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE XDG_CURRENT_DESKTOP

# Waits up to $limit seconds for process $1 to end; sets $status to its exit
# status, or to "timeout".
wait_for_exit() {
    local pid=$1
    for ((tenth = 0; tenth < limit * 10; ++tenth)); do
        if ! kill -0 "$pid" 2>/dev/null; then
            wait "$pid"
            status=$?
            return
        fi
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=timeout
}

# Starts an Xvfb of its own with the arguments given, on a display number the
# server picks; sets $server_display.
start_server() {
    x_server_start "$runtime_dir" "$@" || fail "$x_server_problem"
    server_display=$x_server_display
}

# Runs kurvix under `env ARG...` and expects the one line: status 1 (not an
# abort), one line on stderr that starts with "kurvix: ", names $1 and gives
# xvfb-run as the way out.
expect_one_line() {
    local names=$1
    shift
    local stderr_file=$runtime_dir/stderr
    env "$@" "$kurvix" >/dev/null 2>"$stderr_file" &
    wait_for_exit $!
    local said
    said=$(cat "$stderr_file")
    [ "$status" != 134 ] || fail "kurvix aborted (SIGABRT, a core dump): $said"
    [ "$status" = 1 ] || fail "expected status 1, got $status: $said"
    local lines
    lines=$(wc -l <"$stderr_file")
    [ "$lines" -eq 1 ] || fail "expected one line on stderr, got $lines: $said"
    [[ $said == "kurvix: "* ]] || fail "the line does not start with \"kurvix: \": $said"
    [[ $said == *"$names"* ]] || fail "the line does not name the problem ($names): $said"
    [[ $said == *"xvfb-run"* ]] || fail "the line gives no way out: $said"
    echo "ok: $said"
}

# A local display number no server listens on.
dead_display() {
    local n
    for ((n = 7000; n < 7100; ++n)); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
    done
    echo ":$n"
}

unusable() {
    local dead
    case $1 in
    no-display)
        expect_one_line "DISPLAY is not set" -u DISPLAY
        ;;
    dead-display)
        dead=$(dead_display)
        expect_one_line "\"$dead\"" DISPLAY="$dead"
        ;;
    remote-gone)
        # Port 6079 is display 79's; a listener there would be a display after all.
        if (exec 3<>/dev/tcp/127.0.0.1/6079) 2>/dev/null; then
            echo "SKIP: something listens on localhost port 6079"
            exit 77
        fi
        expect_one_line '"localhost:79"' DISPLAY=localhost:79
        ;;
    garbage)
        expect_one_line '"garbage" is not an X display name' DISPLAY=garbage
        ;;
    capital-platform)
        dead=$(dead_display)
        expect_one_line "\"$dead\"" DISPLAY="$dead" QT_QPA_PLATFORM=XCB
        ;;
    unknown-platform)
        expect_one_line '"nosuchplatform"' -u DISPLAY QT_QPA_PLATFORM=nosuchplatform
        ;;
    wayland-gone)
        expect_one_line 'no Wayland compositor answers at "wayland-kurvix-gone"' \
            -u DISPLAY WAYLAND_DISPLAY=wayland-kurvix-gone
        ;;
    wayland-asked)
        # Asked for Wayland in so many words, Kurvix does not go to X instead.
        start_server -screen 0 800x600x24
        expect_one_line 'no Wayland compositor answers at "wayland-kurvix-gone"' \
            DISPLAY="$server_display" QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-kurvix-gone
        ;;
    refused)
        # The server loads every cookie in its -auth file, whatever display the
        # entry names; the client looks up the one for the display it opens.
        local cookie
        cookie=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
        xauth -q -f "$runtime_dir/server-auth" add :0 . "$cookie" || fail "xauth failed"
        start_server -auth "$runtime_dir/server-auth" -screen 0 800x600x24
        xauth -q -f "$runtime_dir/client-auth" add "$server_display" . "$cookie" ||
            fail "xauth failed"
        # A client with the cookie gets in, or the refusal below would prove nothing.
        XAUTHORITY=$runtime_dir/client-auth DISPLAY=$server_display \
            timeout "$limit" xdpyinfo >/dev/null 2>&1 ||
            fail "the server refuses even a client with its cookie"
        : >"$runtime_dir/no-cookie"
        expect_one_line "refused the connection" \
            DISPLAY="$server_display" XAUTHORITY="$runtime_dir/no-cookie"
        ;;
    depth8)
        start_server -screen 0 800x600x8
        expect_one_line "8-bit PseudoColor" DISPLAY="$server_display"
        ;;
    *)
        fail "unknown case $1"
        ;;
    esac
}

# Prints "FIRST LAST" for each run of columns with dark text in the menu bar of
# window $1: one run per caption with visible characters.
menu_text_runs() {
    local shot=$runtime_dir/window.png
    import -window "$1" "$shot" || return
    # Rows 2 to 17 hold the captions' glyphs; gaps of a few pixels lie inside a
    # caption ("Grid On"), wider ones between items.
    convert "$shot" -crop 2000x16+0+2 +repage -colorspace Gray -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),[0-9]*: (\([0-9.]*\).*/\1 \2/p' |
        awk '$2 < 110 { dark[$1] = 1 }
             END {
                 first = -1; last = -100
                 for (x = 0; x < 2000; ++x) {
                     if (!(x in dark)) continue
                     if (x - last > 8) { if (first >= 0) print first, last; first = x }
                     last = x
                 }
                 if (first >= 0) print first, last
             }'
}

# Fails unless pixel ($2, $3) of PNG $1 is within 8 of "R G B" $4 in each channel.
expect_pixel() {
    local actual
    actual=$(convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p')
    read -r r g b <<<"$actual"
    read -r er eg eb <<<"$4"
    local d
    for d in $((r - er)) $((g - eg)) $((b - eb)); do
        ((d >= -8 && d <= 8)) || return 1
    done
}

# Starts kurvix with the variables in $env_settings and the arguments in
# $kurvix_arguments, finds its window, checks it, and closes it: Ctrl+Q, or the
# "Exit" item when $1 is click-exit.
env_settings=()
kurvix_arguments=()
show_window() {
    local how=$1
    local said=$runtime_dir/window-stderr
    env "${env_settings[@]}" "$kurvix" "${kurvix_arguments[@]}" 2>"$said" &
    pid=$!
    window=$(timeout "$limit" xdotool search --sync --name '^Kurvixx$' | head -n 1)
    [ -n "$window" ] || {
        kill -9 "$pid" 2>/dev/null
        fail "no window named Kurvixx within ${limit}s"
    }
    width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
    [ "$width" = 564 ] || {
        kill -9 "$pid" 2>/dev/null
        fail "window is $width pixels wide, not 564"
    }
    xdotool windowfocus --sync "$window"
    case $how in
    click-exit)
        # "Plotta", "Grid On", "Exit"; the blank items show no ink.
        mapfile -t runs < <(menu_text_runs "$window")
        [ "${#runs[@]}" = 3 ] || {
            kill -9 "$pid" 2>/dev/null
            fail "expected three captions in the menu bar, found: ${runs[*]}"
        }
        read -r first last <<<"${runs[2]}"
        xdotool mousemove --window "$window" $(((first + last) / 2)) 9 click 1
        ;;
    colours)
        # A window that starts but cannot paint stays black.
        local shot=$runtime_dir/colours.png
        sleep 0.5
        import -window "$window" "$shot" || fail "no screenshot of the window"
        expect_pixel "$shot" 20 340 "0 128 128" || {
            kill -9 "$pid" 2>/dev/null
            fail "the window's surface is not teal"
        }
        expect_pixel "$shot" 300 180 "255 255 255" || {
            kill -9 "$pid" 2>/dev/null
            fail "the plot area is not white"
        }
        xdotool key --clearmodifiers ctrl+q
        ;;
    *)
        xdotool key --clearmodifiers ctrl+q
        ;;
    esac
    wait_for_exit "$pid"
    [ "$status" = 0 ] || fail "Exit ended kurvix with status $status: $(cat "$said")"
    # A start that works prints nothing.
    [ ! -s "$said" ] || fail "kurvix wrote on standard error: $(cat "$said")"
    echo "ok: window $window shown and closed with status 0"
}

# Kurvix on a compositor of its own: the compositor shows its window, the teal
# window surface around the white plot area, read back from what it shows.
count_colour() {
    convert "$1" -format %c histogram:info:- 2>/dev/null |
        awk -v colour="$2" 'index($0, colour) { gsub(":", "", $1); print $1; found = 1 }
                            END { if (!found) print 0 }'
}

wayland_window() {
    compositor_start "$runtime_dir" || fail "$x_server_problem"
    env -u DISPLAY WAYLAND_DISPLAY="$compositor_socket" "$kurvix" >/dev/null 2>"$runtime_dir/kurvix.log" &
    pid=$!
    local shot=$runtime_dir/shown.png teal white
    for ((tenth = 0; tenth < limit * 4; ++tenth)); do
        kill -0 "$pid" 2>/dev/null || {
            wait "$pid"
            fail "kurvix ended with status $? on a working compositor: $(cat "$runtime_dir/kurvix.log")"
        }
        if compositor_shot "$shot"; then
            # The start size's client area: 564 x 341, of which the plot area
            # takes 451 x 256; a little less either way for the frame's borders.
            teal=$(count_colour "$shot" "#008080")
            white=$(count_colour "$shot" "#FFFFFF")
            if ((teal > 60000 && white > 100000)); then
                kill "$pid"
                wait "$pid" 2>/dev/null
                compositor_stop
                echo "ok: the compositor shows the window ($teal teal and $white white pixels)"
                return
            fi
        fi
        sleep 0.25
    done
    kill -9 "$pid" 2>/dev/null
    fail "the compositor showed no Kurvix window within ${limit}s (last: $teal teal, $white white pixels)"
}

# The X server killed at moments from before Kurvix connects to after its window is
# up: while Qt starts its platform, while the window is made, while it runs. Each
# time one line that starts with "kurvix: ", status 1, and no mention of
# QT_QPA_PLATFORM, which nobody set.
server_gone() {
    local delay said lines
    for delay in 0 0.02 0.035 0.05 0.08 0.12 0.2 0.4; do
        start_server -screen 0 800x600x24
        DISPLAY=$server_display "$kurvix" >/dev/null 2>"$runtime_dir/gone" &
        pid=$!
        sleep "$delay"
        kill -9 "$x_server_pid"
        wait "$x_server_pid" 2>/dev/null
        x_server_pid=""
        wait_for_exit "$pid"
        said=$(cat "$runtime_dir/gone")
        [ "$status" = 1 ] || fail "server gone after ${delay}s: status $status: $said"
        lines=$(wc -l <"$runtime_dir/gone")
        [ "$lines" -eq 1 ] || fail "server gone after ${delay}s: $lines lines: $said"
        [[ $said == "kurvix: "* ]] || fail "server gone after ${delay}s: not Kurvix's line: $said"
        [[ $said != *QT_QPA_PLATFORM* ]] || fail "server gone after ${delay}s: blames QT_QPA_PLATFORM: $said"
        echo "ok after ${delay}s: $said"
    done
}

case $mode in
server-gone)
    server_gone
    ;;
wayland-window)
    wayland_window
    ;;
window | click-exit | window-env | window-depth)
    bits=24
    [ "$mode" = window-depth ] && bits=$1
    start_server -screen 0 "1280x1024x$bits"
    export DISPLAY=$server_display
    case $mode in
    window)
        kurvix_arguments=("$@")
        show_window close
        ;;
    click-exit) show_window click-exit ;;
    window-env)
        env_settings=("$@")
        show_window close
        ;;
    window-depth) show_window colours ;;
    esac
    ;;
unusable)
    unusable "$1"
    ;;
no-display | dead-display)
    unusable "$mode"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
