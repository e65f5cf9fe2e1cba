#!/usr/bin/env bash
# Start-up time to the first painted frame and peak resident memory of the real
# Kurvix window beside a bare QMainWindow with the same menu bar, under Xvfb.
#
#   bench/startup_memory.sh [BUILD_DIR] [RUNS]
#
# BUILD_DIR defaults to build (the probe is BUILD_DIR/bench/kurvix_startup_probe),
# RUNS to 20. Every case is run once to warm the caches, then RUNS times, the cases
# taking turns. Reported per case, as medians: the process's wall time from exec
# to exit, the probe's own time from main() to the completed first frame, and the
# peak resident set size (/usr/bin/time's "Maximum resident set size" when
# /usr/bin/time exists, otherwise the probe's VmHWM), and what of it was anonymous
# memory (images, heap) and file-backed pages (code, fonts) at the probe's exit.
set -euo pipefail

build_dir=${1:-build}
runs=${2:-20}
probe="$build_dir/bench/kurvix_startup_probe"

if [[ "${1:-}" == "--inside" ]]; then
    probe=$2
    runs=$3
    shift 3
else
    if [[ ! -x "$probe" ]]; then
        echo "no probe at $probe; build first (make build)" >&2
        exit 1
    fi
    if ! command -v xvfb-run >/dev/null; then
        echo "xvfb-run is missing (Debian package xvfb)" >&2
        exit 1
    fi
    # A screen large enough for the window of a 3840-pixel plot area, and one
    # server for all runs.
    exec xvfb-run -a -s "-screen 0 5200x3400x24 -nolisten tcp" \
        "$0" --inside "$(realpath "$probe")" "$runs"
fi

export QT_QPA_PLATFORM=xcb
export LC_ALL=C.UTF-8
unset QT_LOGGING_RULES
have_time=0
[[ -x /usr/bin/time ]] && have_time=1

# name|probe arguments|plot area width x height (0 0 for the bare window)
cases=(
    "real 564|||451 256"
    "bare 564|bare||0 0"
    "real 3840|--plot-width 3840||3840 2177"
    "bare 3840|bare --plot-width 3840||0 0"
    "real 564, after Plotta|--plot||451 256"
    "real 3840, after Plotta|--plot --plot-width 3840||3840 2177"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run_case() {  # index, record?
    local index=$1 record=$2
    IFS='|' read -r _ args _ _ <<<"${cases[$index]}"
    local start end out frame rss anon file
    start=$(date +%s%N)
    if ((have_time)); then
        # shellcheck disable=SC2086
        out=$(/usr/bin/time -f '%M' -o "$work/time" "$probe" $args 2>/dev/null)
    else
        # shellcheck disable=SC2086
        out=$("$probe" $args 2>/dev/null)
    fi
    end=$(date +%s%N)
    frame=$(sed -n 's/^first_frame_ms=\([0-9.]*\).*/\1/p' <<<"$out")
    if ((have_time)); then
        rss=$(cat "$work/time")
    else
        rss=$(tail -n 1 <<<"$out" | sed -n 's/.*peak_rss_kib=\([0-9]*\).*/\1/p')
    fi
    anon=$(tail -n 1 <<<"$out" | sed -n 's/.*anon_kib=\([0-9]*\).*/\1/p')
    file=$(tail -n 1 <<<"$out" | sed -n 's/.*file_kib=\([0-9]*\).*/\1/p')
    if [[ -z "$frame" || -z "$rss" || -z "$anon" || -z "$file" ]]; then
        echo "probe failed: $probe $args" >&2
        exit 1
    fi
    if [[ "$record" == 1 ]]; then
        echo "$(((end - start) / 1000)) $frame $rss $anon $file" >>"$work/case$index"
    fi
}

median() {  # column
    sort -g -k"$1","$1" | awk -v c="$1" '{v[NR] = $c}
        END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

for index in "${!cases[@]}"; do
    run_case "$index" 0
done
for ((run = 0; run < runs; ++run)); do
    for index in "${!cases[@]}"; do
        run_case "$index" 1
    done
done

printf '%-24s %9s %16s %14s %10s %10s\n' "window" "wall ms" "first frame ms" "peak RSS MiB" \
    "anon MiB" "file MiB"
declare -A wall frame rss
for index in "${!cases[@]}"; do
    IFS='|' read -r name _ _ _ <<<"${cases[$index]}"
    wall[$index]=$(median 1 <"$work/case$index" | awk '{printf "%.1f", $1 / 1000}')
    frame[$index]=$(median 2 <"$work/case$index" | awk '{printf "%.1f", $1}')
    rss[$index]=$(median 3 <"$work/case$index" | awk '{printf "%.1f", $1 / 1024}')
    anon=$(median 4 <"$work/case$index" | awk '{printf "%.1f", $1 / 1024}')
    file=$(median 5 <"$work/case$index" | awk '{printf "%.1f", $1 / 1024}')
    printf '%-24s %9s %16s %14s %10s %10s\n' "$name" "${wall[$index]}" "${frame[$index]}" \
        "${rss[$index]}" "$anon" "$file"
done

echo
echo "Goals: start-up <= 1.2 x bare; peak memory <= bare + two plot layers (W x H x 4 bytes each)"
check() {  # real index, bare index
    local real=$1 bare=$2
    IFS='|' read -r name _ _ size <<<"${cases[$real]}"
    read -r w h <<<"$size"
    awk -v n="$name" -v rw="${wall[$real]}" -v bw="${wall[$bare]}" \
        -v rf="${frame[$real]}" -v bf="${frame[$bare]}" \
        -v rr="${rss[$real]}" -v br="${rss[$bare]}" -v w="$w" -v h="$h" 'BEGIN {
        layers = 2 * w * h * 4 / 1048576
        printf "%-24s wall %.2f x bare, first frame %.2f x bare (goal <= 1.2): %s\n",
            n, rw / bw, rf / bf, (rw <= 1.2 * bw && rf <= 1.2 * bf) ? "met" : "MISSED"
        printf "%-24s peak %.1f MiB, budget %.1f + %.1f = %.1f MiB: %s\n",
            n, rr, br, layers, br + layers, (rr <= br + layers) ? "met" : "MISSED"
    }'
}
check 0 1
check 2 3
check 4 1
check 5 3
