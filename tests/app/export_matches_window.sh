#!/usr/bin/env bash
# The real window on an X server with no window manager against `kurvix --export`:
# after "Plotta" (and "Grid On"), the window's client area below the menu bar and
# the exported PNG of that size are the same pixels, bit for bit.
#
#   export_matches_window.sh KURVIX WIDTHxHEIGHT grid|nogrid [SHOTS_DIR]
#
# With SHOTS_DIR the two pictures are kept there as window-*.png and export-*.png.
set -uo pipefail

kurvix=$1
size=$2
grid=$3
shots=${4:-}
width=${size%x*}
height=${size#*x}

here=$(dirname "$0")
# shellcheck source=tests/support/x_server.sh
. "$here/../support/x_server.sh"

work=$(mktemp -d)
kurvix_pid=""
cleanup() {
    [ -n "$kurvix_pid" ] && kill -9 "$kurvix_pid" 2>/dev/null
    x_server_stop
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Nothing from the calling session may choose the platform or change the window.
while read -r name; do
    unset "$name"
done < <(compgen -e | grep '^QT_')
unset WAYLAND_DISPLAY WAYLAND_SOCKET XDG_SESSION_TYPE XDG_CURRENT_DESKTOP

x_server_start "$work" -screen 0 4000x2400x24 || fail "$x_server_problem"
export DISPLAY=$x_server_display

"$kurvix" &
kurvix_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Kurvixx$' | head -n 1)
[ -n "$window" ] || fail "no window named Kurvixx within 20s"

# The menu bar's height is what the window is taller than its client area at start.
start_height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
menu_height=$((start_height - 341))
((menu_height > 0 && menu_height < 100)) || fail "odd window height at start: $start_height"

xdotool windowsize --sync "$window" "$width" $((height + menu_height)) ||
    fail "the window could not be resized"
# Waits until the window has the size and its picture has settled.
settle() {
    local previous="" now
    for ((tenth = 0; tenth < 100; ++tenth)); do
        sleep 0.2
        import -window "$window" "$work/settle.png" 2>/dev/null || continue
        now=$(md5sum <"$work/settle.png")
        [ "$now" = "$previous" ] && return 0
        previous=$now
    done
    return 1
}
settle || fail "the window's picture did not settle after the resize"
xdotool windowfocus --sync "$window" || fail "the window could not take the focus"
xdotool key F5
[ "$grid" = grid ] && xdotool key g
settle || fail "the window's picture did not settle after Plotta"

import -window "$window" "$work/window-full.png" || fail "no screenshot of the window"
full_height=$(identify -format '%h' "$work/window-full.png")
[ "$full_height" = $((height + menu_height)) ] ||
    fail "the window is $full_height pixels high, not $((height + menu_height))"
convert "$work/window-full.png" -crop "${width}x${height}+0+${menu_height}" +repage \
    -depth 8 "PNG24:$work/window.png" || fail "could not cut the client area"

export_args=(--export "$work/export.png" --size "$size")
[ "$grid" = grid ] && export_args+=(--grid)
env -u DISPLAY "$kurvix" "${export_args[@]}" || fail "kurvix --export failed"
convert "$work/export.png" -depth 8 "PNG24:$work/export24.png" || fail "unreadable export"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/window.png" "$shots/window-$size-$grid.png"
    cp "$work/export24.png" "$shots/export-$size-$grid.png"
fi
differing=$(compare -metric AE "$work/window.png" "$work/export24.png" null: 2>&1)
[ "$differing" = 0 ] || fail "$differing pixels differ between the window and the export at $size $grid"
echo "ok: the export is the window's client area at $size, $grid"
