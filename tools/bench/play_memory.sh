#!/usr/bin/env bash
# Resident memory as a player plays: the game in a real window on a virtual display, the
# walk button tapped 12 times a second, VmRSS and VmHWM sampled every few seconds.
#
#   tools/bench/play_memory.sh DISPLAY RENDERER SECONDS [CPUS] [ROOM] [GAME]
#
# DISPLAY is a free X display number, RENDERER software or opengl, CPUS a taskset list
# (default: any), ROOM the room to start in (default poziom24). Prints one line a sample,
# "seconds rss_mib hwm_mib", then the figures: peak, resident after two minutes and at the
# end, the swing (highest less lowest) over the last minute, and the mean of the second
# minute against that of the last (the samples swing, the means less so).
set -euo pipefail
display=$1 renderer=$2 seconds=$3 cpus=${4:-} room=${5:-poziom24}
game=${6:-$(dirname "$0")/../../build/shambler}
interval=5

home=$(mktemp -d)
pids=()
finish() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$home"
}
trap finish EXIT

Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo -display ":$display" >/dev/null 2>&1 && break; sleep 0.1; done

pin=()
[ -n "$cpus" ] && pin=(taskset -c "$cpus")
DISPLAY=":$display" HOME="$home" XDG_DATA_HOME="$home" SDL_RENDER_DRIVER="$renderer" \
    SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null SHAMBLER_ROOM="$room" SHAMBLER_FRAME_STATS=1 \
    "${pin[@]}" "$game" 2>"$home/stats" &
game_pid=$!
pids+=("$game_pid")

window=""
for _ in $(seq 100); do
    window=$(DISPLAY=":$display" xdotool search --name Shambler 2>/dev/null | head -1) && [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no game window" >&2; exit 1; }

# The walk button stands at (880, 400) of the 960 x 540 view; the window shows the view
# scaled to its size.
read -r ww wh < <(DISPLAY=":$display" xdotool getwindowgeometry "$window" |
                  sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
bx=$((880 * ww / 960)) by=$((400 * wh / 540))
(
    while kill -0 "$game_pid" 2>/dev/null; do
        DISPLAY=":$display" xdotool mousemove --window "$window" "$bx" "$by" click 1 2>/dev/null || true
        sleep 0.083
    done
) &
pids+=($!)

start=$(date +%s.%N)
samples=()
while :; do
    sleep "$interval"
    kill -0 "$game_pid" 2>/dev/null || { echo "the game ended" >&2; break; }
    now=$(date +%s.%N)
    t=$(awk -v a="$start" -v b="$now" 'BEGIN { printf "%d", b - a }')
    read -r rss hwm < <(awk '/^VmRSS/ { r = $2 } /^VmHWM/ { h = $2 } END { printf "%.1f %.1f\n", r / 1024, h / 1024 }' "/proc/$game_pid/status")
    echo "$t $rss $hwm"
    samples+=("$t $rss $hwm")
    [ "$t" -ge "$seconds" ] && break
done

printf '%s\n' "${samples[@]}" | awk '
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
echo "frame stats:"
tail -3 "$home/stats"
