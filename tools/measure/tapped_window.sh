#!/usr/bin/env bash
# Plays a level as a player would: the game in a real window on a virtual display, the walk
# button tapped twelve times a second. Prints the game's frame reports (one every ten
# seconds) and its resident memory every five seconds ("memory SECONDS rss_mib hwm_mib"),
# then the memory's figures: peak, resident after two minutes and at the end, the swing
# (highest less lowest) over the last minute, and the mean of the second minute against
# that of the last (the samples swing, the means less so).
#
#   tools/measure/tapped_window.sh BUILD_DIR ROOM DISPLAY [CPUS] [DRIVER] [SECONDS]
#
# DISPLAY is a free X display number; CPUS a taskset list the game is pinned to ("-" for
# none, the default); DRIVER software (the default) or opengl; SECONDS defaults to 75. The
# game runs on a save folder of its own, its sound mixed for no device.
set -euo pipefail
build=$1 room=$2 display=$3 cpus=${4:--} driver=${5:-software} seconds=${6:-75}
interval=5

home=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap finish EXIT INT TERM

export DISPLAY=":$display"
if xdpyinfo >/dev/null 2>&1; then echo "display :$display is taken" >&2; exit 1; fi
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "no virtual display :$display" >&2; exit 1; }

pin=()
[ "$cpus" != "-" ] && pin=(taskset -c "$cpus")
HOME="$home" XDG_DATA_HOME="$home" SDL_RENDER_DRIVER="$driver" SDL_AUDIODRIVER=dummy \
    ALSOFT_DRIVERS=null SHAMBLER_ROOM="$room" SHAMBLER_FRAME_STATS=1 \
    "${pin[@]}" "$build/shambler" 2>&1 &
game=$!
pids+=("$game")

window=$(xdotool search --sync --onlyvisible --pid "$game" | head -1)
# The button's place in the view; the window shows the view scaled to its size.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 880 * WIDTH / 960)) $((Y + 400 * HEIGHT / 540))
# One xdotool for all the taps, so that the script's own processes do not load the
# machine: a press held 40 ms, twelve a second.
taps=$((seconds * 12)) chain=()
while [ "$taps" -gt 0 ]; do
    chain+=(mousedown 1 sleep 0.04 mouseup 1 sleep 0.0433)
    taps=$((taps - 1))
done
xdotool "${chain[@]}" &
pids+=($!)

start=$(date +%s.%N)
samples=()
while :; do
    sleep "$interval"
    kill -0 "$game" 2>/dev/null || { echo "the game ended" >&2; break; }
    now=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$now" 'BEGIN { printf "%d", b - a }')
    read -r rss hwm < <(awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { printf "%.1f %.1f\n", r / 1024, h / 1024 }' "/proc/$game/status")
    echo "memory $t $rss $hwm"
    samples+=("$t $rss $hwm")
    [ "$t" -ge "$seconds" ] && break
done

[ "${#samples[@]}" -gt 0 ] && printf '%s\n' "${samples[@]}" | awk '
    { t[NR] = $1; r[NR] = $2; h = $3 }
    $1 <= 120 { two = $2 }
    $1 > 60 && $1 <= 120 { first += $2; nf++ }
    END {
        lo = 1e9; hi = 0
        for (i = 1; i <= NR; ++i) if (t[i] >= t[NR] - 60) {
            lo = r[i] < lo ? r[i] : lo; hi = r[i] > hi ? r[i] : hi; last += r[i]; nl++
        }
        printf "peak %.1f MiB, after 2 min %.1f, at the end %.1f (%+.1f), last-minute swing %.1f\n", h, two, r[NR], r[NR] - two, hi - lo
        if (nf && nl) printf "mean of the second minute %.1f MiB, of the last %.1f (%+.1f)\n", first / nf, last / nl, last / nl - first / nf
    }'
