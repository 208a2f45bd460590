#!/bin/sh
# Whole-process figures of the real game under Xvfb: time from launch to
# the first frame, CPU as a share of one core over 20 s on the title screen
# and during play, and peak resident memory. A measurement, not a test.
# Usage: bench/measure_process.sh [build/vindle4]
set -eu
GAME=$(readlink -f "${1:-build/vindle4}")
SECONDS_EACH=${SECONDS_EACH:-20}
TMP=$(mktemp -d /tmp/vindle-bench-XXXXXX)
cc -O2 -o "$TMP/first_frame" "$(dirname "$0")/first_frame.c" -lX11
exec 3>"$TMP/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB=$!
while [ ! -s "$TMP/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$TMP/display")"
GAME_PID=""
finish() {
    # The game first, so that it does not lose its display under it.
    if [ -n "$GAME_PID" ]; then
        kill "$GAME_PID" 2>/dev/null || true
        while [ -n "$(ps -o stat= -p "$GAME_PID" 2>/dev/null | grep -v Z)" ]; do sleep 0.05; done
    fi
    kill "$XVFB" 2>/dev/null || true
    rm -rf "$TMP"
}
trap finish EXIT
cd "$TMP"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)
# The start strip's wood at the top-left of the centred game screen.
set -- $(env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$TMP/first_frame" 120 90 "$GAME")
GAME_PID=$1
FIRST=$2
sleep 1
a=$(ticks "$GAME_PID"); sleep "$SECONDS_EACH"; b=$(ticks "$GAME_PID")
IDLE=$(echo "$a $b $hz $SECONDS_EACH" | awk '{printf "%.2f", 100 * ($2 - $1) / $3 / $4}')
xdotool key F1
sleep 1
a=$(ticks "$GAME_PID"); sleep "$SECONDS_EACH"; b=$(ticks "$GAME_PID")
PLAY=$(echo "$a $b $hz $SECONDS_EACH" | awk '{printf "%.2f", 100 * ($2 - $1) / $3 / $4}')
RSS=$(awk '/VmHWM/ {printf "%.1f", $2 / 1024}' "/proc/$GAME_PID/status")
echo "first frame:        $FIRST ms"
echo "title screen CPU:   $IDLE % of one core over $SECONDS_EACH s"
echo "in play CPU:        $PLAY % of one core over $SECONDS_EACH s"
echo "peak resident:      $RSS MB"
