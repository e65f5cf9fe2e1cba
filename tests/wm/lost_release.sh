#!/usr/bin/env bash
# The real window under a window manager: the left button is held in the plot area,
# the window is minimised, the button is let go elsewhere, and the window comes
# back. The drag must be over: no crosshair on the plot, the caption "Kurvix".
#
#   with_window_manager.sh lost_release.sh KURVIX
set -uo pipefail
kurvix=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
# Waits up to 20 s for a command to succeed.
wait_until() {
    for _ in $(seq 200); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI QT_STYLE_OVERRIDE
export LC_ALL=C.UTF-8
"$kurvix" >/dev/null 2>&1 &
app=$!
trap 'kill $app 2>/dev/null' EXIT

window=""
for _ in $(seq 300); do
    window=$(xdotool search --name '^Kurvixx$' 2>/dev/null | head -1)
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window"
xdotool windowactivate --sync "$window"
sleep 0.5

shot() { import -window "$window" "$1"; }
empty=$(mktemp --suffix=.png)
before=$(mktemp --suffix=.png)
after=$(mktemp --suffix=.png)
shot "$empty"
xdotool key F5
plotted() {
    shot "$before"
    [ "$(compare -metric AE "$empty" "$before" null: 2>&1)" != 0 ]
}
wait_until plotted || fail "\"Plotta\" drew nothing"
sleep 0.5
shot "$before"

# Into the plot area, left button down, a move: the crosshair and the readout.
read -r width height < <(xdotool getwindowgeometry "$window" |
    awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) mousedown 1
sleep 0.3
xdotool mousemove --window "$window" $((width / 2 + 30)) $((height / 2 + 20))
sleep 0.5
readout() { case $(xdotool getwindowname "$window") in "X: "*) return 0 ;; esac; return 1; }
wait_until readout || fail "no readout during the drag: $(xdotool getwindowname "$window")"

# Minimised with the button held; the release goes to the desktop.
xdotool windowminimize --sync "$window"
sleep 0.3
xdotool mousemove 5 5 mouseup 1
sleep 0.3
xdotool windowactivate --sync "$window"
sleep 0.8

idle() { [ "$(xdotool getwindowname "$window")" = "Kurvix" ]; }
wait_until idle || fail "caption after the lost release: \"$(xdotool getwindowname "$window")\""
# Away from the pointer so that nothing of it is in the picture.
xdotool mousemove 5 5
sleep 0.3
restored() {
    shot "$after"
    differing=$(compare -metric AE "$before" "$after" null: 2>&1)
    [ "$differing" = 0 ]
}
wait_until restored
rm -f "$empty" "$before" "$after"
[ "$differing" = 0 ] || fail "$differing pixels differ from the picture before the drag"
echo "ok: the drag ended with the lost release"
