#!/usr/bin/env bash
# Runs the real kurvix executable the way a user does, on a throwaway X server.
#
#   kurvix_under_x.sh window KURVIX [ARG...]   shows the "Kurvixx" window, closes
#                                               it with Ctrl+Q, expects status 0
#   kurvix_under_x.sh click-exit KURVIX         the same, closing it by a click on
#                                               the "Exit" menu item
#   kurvix_under_x.sh no-display KURVIX        DISPLAY unset: one line, status 1
#   kurvix_under_x.sh dead-display KURVIX      DISPLAY names no server: the same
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

runtime_dir=$(mktemp -d)
trap 'rm -rf "$runtime_dir"' EXIT
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR=$runtime_dir
unset QT_QPA_PLATFORM WAYLAND_DISPLAY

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

check_one_line_exit() {
    local stderr_file=$runtime_dir/stderr
    "$kurvix" >/dev/null 2>"$stderr_file" &
    wait_for_exit $!
    [ "$status" = 1 ] || fail "expected status 1 without a display, got $status"
    local lines
    lines=$(wc -l <"$stderr_file")
    [ "$lines" -eq 1 ] || fail "expected one line on stderr, got $lines: $(cat "$stderr_file")"
    grep -q '^kurvix: no display found' "$stderr_file" ||
        fail "unexpected message: $(cat "$stderr_file")"
    grep -q 'xvfb-run' "$stderr_file" || fail "message gives no way out: $(cat "$stderr_file")"
    echo "ok: $(cat "$stderr_file")"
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

case $mode in
window | click-exit)
    if [ -z "${KURVIX_INSIDE_XVFB:-}" ]; then
        export KURVIX_INSIDE_XVFB=1
        exec timeout 120 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$mode" "$kurvix" "$@"
    fi
    "$kurvix" "$@" &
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
    if [ "$mode" = window ]; then
        xdotool key --clearmodifiers ctrl+q
    else
        # "Plotta", "Grid On", "Exit"; the blank items show no ink.
        mapfile -t runs < <(menu_text_runs "$window")
        [ "${#runs[@]}" = 3 ] || {
            kill -9 "$pid" 2>/dev/null
            fail "expected three captions in the menu bar, found: ${runs[*]}"
        }
        read -r first last <<<"${runs[2]}"
        xdotool mousemove --window "$window" $(((first + last) / 2)) 9 click 1
    fi
    wait_for_exit "$pid"
    [ "$status" = 0 ] || fail "Exit ended kurvix with status $status"
    echo "ok: window $window shown and closed with status 0"
    ;;
no-display)
    unset DISPLAY
    check_one_line_exit
    ;;
dead-display)
    # A display number no server listens on.
    for ((n = 7000; n < 7100; ++n)); do
        [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    export DISPLAY=:$n
    check_one_line_exit
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
