#!/usr/bin/env bash
# The real window on an X server with no window manager, against Copy picture
# (read from the X clipboard) and `kurvix --export`: after "Plotta" (and "Grid
# On"), the window's client area below the menu bar, the copy and the exported
# PNG of that size are the same pixels, bit for bit; and after views of the
# user's, the window and Copy picture still are.
#
#   export_matches_window.sh KURVIX WIDTHxHEIGHT grid|nogrid [SCALE [SHOTS_DIR]]
#
# At a SCALE other than 1 (QT_SCALE_FACTOR for the window) the window keeps its
# start size and only the copy is compared: an export is always at scale 1. With
# SHOTS_DIR the pictures are kept there.
set -uo pipefail

kurvix=$1
size=$2
grid=$3
scale=${4:-1}
shots=${5:-}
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

QT_SCALE_FACTOR=$scale "$kurvix" &
kurvix_pid=$!
window=$(timeout 20 xdotool search --sync --name '^Kurvixx$' | head -n 1)
[ -n "$window" ] || fail "no window named Kurvixx within 20s"

# Waits until the window's picture has settled.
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

# The menu bar's height is what the window is taller than its client area at
# start, 341 pixels at scale 1.
start_height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
if [ "$scale" = 1 ]; then
    menu_height=$((start_height - 341))
    ((menu_height > 0 && menu_height < 100)) || fail "odd window height at start: $start_height"
    xdotool windowsize --sync "$window" "$width" $((height + menu_height)) ||
        fail "the window could not be resized"
else
    client=$(awk -v h=341 -v s="$scale" 'BEGIN { printf "%d", h * s + 0.5 }')
    menu_height=$((start_height - client))
    height=$client
    width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
fi
settle || fail "the window's picture did not settle after the resize"
xdotool windowfocus --sync "$window" || fail "the window could not take the focus"
xdotool key F5
[ "$grid" = grid ] && xdotool key g
settle || fail "the window's picture did not settle after Plotta"

# The window's client area, to $work/window.png.
capture_window() {
    import -window "$window" "$work/window-full.png" || fail "no screenshot of the window"
    local full_height
    full_height=$(identify -format '%h' "$work/window-full.png")
    [ "$full_height" = $((height + menu_height)) ] ||
        fail "the window is $full_height pixels high, not $((height + menu_height))"
    convert "$work/window-full.png" -crop "${width}x${height}+0+${menu_height}" +repage \
        -depth 8 "PNG24:$work/window.png" || fail "could not cut the client area"
}

# Compares PNG $1 with the window's client area; $2 names it.
same_as_window() {
    convert "$1" -depth 8 "PNG24:$work/compared.png" || fail "$2 is no picture"
    local differing
    differing=$(compare -metric AE "$work/window.png" "$work/compared.png" null: 2>&1)
    [ "$differing" = 0 ] ||
        fail "$differing pixels differ between the window and $2 at $size $grid, scale $scale"
}

# Copy picture, to $work/copy.png: waits for an image other than the one before.
copy_picture() {
    local before=""
    [ -s "$work/copy.png" ] && before=$(md5sum <"$work/copy.png")
    xdotool key ctrl+c
    for ((tenth = 0; tenth < 50; ++tenth)); do
        if xclip -selection clipboard -t image/png -o >"$work/copy.png" 2>/dev/null &&
            [ -s "$work/copy.png" ] && [ "$(md5sum <"$work/copy.png")" != "$before" ]; then
            return 0
        fi
        sleep 0.1
    done
    fail "Copy picture put no new image on the clipboard"
}

capture_window
copy_picture
same_as_window "$work/copy.png" "Copy picture"

if [ "$scale" = 1 ]; then
    export_args=(--export "$work/export.png" --size "$size")
    [ "$grid" = grid ] && export_args+=(--grid)
    env -u DISPLAY "$kurvix" "${export_args[@]}" || fail "kurvix --export failed"
    same_as_window "$work/export.png" "the export"
fi

# Views of the user's, each repainting only what it changes over the last: the
# window still shows what a copy drawn whole shows. Wheel notches about a point,
# a middle-button drag, a box drawn with Shift and the middle button.
# The point is near both curves at x = 2; the pan moves it by (40, 18), and the
# box is drawn around where it went.
point_x=$((width * 55 / 100))
point_y=$((menu_height + height * 70 / 100))
xdotool mousemove --window "$window" "$point_x" "$point_y"
xdotool click --repeat 3 --delay 50 4
xdotool mousedown 2 mousemove_relative -- 15 8 mousemove_relative -- 25 10 mouseup 2
xdotool mousemove --window "$window" $((point_x + 10)) $((point_y - 10))
xdotool keydown shift mousedown 2 mousemove_relative -- 60 50 mouseup 2 keyup shift
settle || fail "the window's picture did not settle after the views"
capture_window
copy_picture
same_as_window "$work/copy.png" "Copy picture of a view of the user's"

if [ -n "$shots" ]; then
    mkdir -p "$shots"
    cp "$work/window.png" "$shots/window-$size-$grid-$scale.png"
    cp "$work/copy.png" "$shots/copy-$size-$grid-$scale.png"
fi
echo "ok: the window, Copy picture and the export agree at $size, $grid, scale $scale, and after views"
