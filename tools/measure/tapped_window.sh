#!/bin/sh
# Plays a level in a real window under a virtual display, tapping the walk button twelve
# times a second, and prints the game's frame reports (one every ten seconds).
#   tools/measure/tapped_window.sh BUILD_DIR ROOM DISPLAY [CORE] [DRIVER] [SECONDS]
# DISPLAY is a free display number for Xvfb; CORE pins the game to that one core ("-" for
# none); DRIVER is software (the default) or opengl; SECONDS defaults to 75.
set -eu
build=$1 room=$2 display=$3 core=${4:--} driver=${5:-software} seconds=${6:-75}
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
game=""
trap '[ -n "$game" ] && kill $game 2>/dev/null; kill $xvfb 2>/dev/null' EXIT INT TERM
export DISPLAY=":$display"
sleep 1
pin=""
[ "$core" != "-" ] && pin="taskset -c $core"
SDL_RENDER_DRIVER=$driver SHAMBLER_ROOM=$room SHAMBLER_FRAME_STATS=1 $pin "$build/shambler" &
game=$!
window=$(xdotool search --sync --onlyvisible --pid "$game" | head -1)
# The button's place in the view; the window shows the view 1:1 at 960 x 540.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 880 * WIDTH / 960)) $((Y + 400 * HEIGHT / 540))
# One xdotool for all the taps: a press held 40 ms, twelve a second.
taps=$((seconds * 12)) chain=""
while [ "$taps" -gt 0 ]; do
    chain="$chain mousedown 1 sleep 0.04 mouseup 1 sleep 0.0433"
    taps=$((taps - 1))
done
xdotool $chain
