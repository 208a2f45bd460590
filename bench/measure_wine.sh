#!/bin/sh
# The Windows program's first frame under Wine beside the Linux build's, in
# one run on one Xvfb: launch to the first frame (the start strip's wood at
# the top-left of the centred game screen), the median and the fastest of
# RUNS launches each, taken in turns. Wine's server is started first and
# kept for the run, as a player's desktop keeps it; its own start is timed
# once, with the first launch (the prefix made before, not timed). A
# measurement, not a test.
# Usage: bench/measure_wine.sh [build/vindle4 [build-win/vindle4.exe]]
set -eu
LINUX=$(readlink -f "${1:-build/vindle4}")
WINDOWS=$(readlink -f "${2:-build-win/vindle4.exe}")
RUNS=${RUNS:-9}
WINE=${WINE:-$(command -v wine64 || echo /usr/lib/wine/wine64)}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX=${WINEPREFIX:-$HOME/.cache/vindle4-bench-wine}
TMP=$(mktemp -d /tmp/vindle-bench-XXXXXX)
cc -O2 -o "$TMP/first_frame" "$(dirname "$0")/first_frame.c" -lX11
exec 3>"$TMP/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB=$!
while [ ! -s "$TMP/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -n1 "$TMP/display")"
GAME_PID=""
finish() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null || true
    wineserver -k 2>/dev/null || true
    kill "$XVFB" 2>/dev/null || true
    rm -rf "$TMP"
}
trap finish EXIT
cd "$TMP"
# first PROGRAM...: one launch's milliseconds; the program is ended, and
# the screen is black again, before the next.
first() {
    set -- $("$TMP/first_frame" 120 90 "$@")
    GAME_PID=$1
    echo "$2"
    kill "$GAME_PID"
    while [ -n "$(ps -o stat= -p "$GAME_PID" 2>/dev/null | grep -v Z)" ]; do sleep 0.05; done
    GAME_PID=""
    sleep 0.5
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)] " (fastest " a[1] ")"}'; }
"$WINE" cmd /c exit 0 >/dev/null 2>&1
wineserver -w
COLD=$(FIRST_FRAME_TIMEOUT_MS=60000 first "$WINE" "$WINDOWS")
wineserver -p 2>/dev/null || true
: >"$TMP/linux"
: >"$TMP/windows"
for _ in $(seq 1 "$RUNS"); do
    first env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$LINUX" >>"$TMP/linux"
    first "$WINE" "$WINDOWS" >>"$TMP/windows"
done
echo "launch to first frame, median of $RUNS, ms:"
echo "  Linux build:              $(median <"$TMP/linux")"
echo "  Windows program, Wine:    $(median <"$TMP/windows")"
echo "  Wine's first launch (its server started with it): $COLD"
