#!/bin/sh
# The title screen's CPU on a 1920 x 1080 display, in one run under one
# Xvfb: the screen filling the height sharp (the default) beside the
# centred 800 x 600 box (--integer-scale, as the game drew it before it
# filled), each for SECONDS_EACH seconds from 3 s after its start, one
# after the other, twice over, so that a change in the machine's load
# falls on both. A measurement, not a test: it fails only when the game
# cannot be started.
#
#   bench/measure_fill.sh [build/vindle4] [another build to measure beside]
#
# The other build (an older one, say) runs with no options.
set -eu
GAME=$(readlink -f "${1:-build/vindle4}")
OTHER=${2:+$(readlink -f "$2")}
SECONDS_EACH=${SECONDS_EACH:-20}
[ -x "$GAME" ] || { echo "measure_fill: no game at $GAME" >&2; exit 2; }
TMP=$(mktemp -d /tmp/vindle-fill-XXXXXX)
exec 3>"$TMP/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB=$!
for _ in $(seq 1 200); do [ -s "$TMP/display" ] && break; sleep 0.05; done
exec 3>&-
export DISPLAY=":$(head -n1 "$TMP/display")"
GAME_PID=""
finish() {
    if [ -n "$GAME_PID" ]; then
        kill "$GAME_PID" 2>/dev/null || true
        wait "$GAME_PID" 2>/dev/null || true
    fi
    kill "$XVFB" 2>/dev/null || true
    wait "$XVFB" 2>/dev/null || true
    rm -rf "$TMP"
}
trap finish EXIT
trap 'exit 2' INT TERM HUP
cd "$TMP"
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

# title NAME PROGRAM ARGS...: the title screen's CPU share, to RESULTS.
: >"$TMP/results"
title() {
    name=$1
    shift
    env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$@" >"$TMP/game.log" 2>&1 &
    GAME_PID=$!
    sleep 3
    kill -0 "$GAME_PID" 2>/dev/null || { cat "$TMP/game.log" >&2; echo "measure_fill: $name did not start" >&2; exit 2; }
    a=$(ticks "$GAME_PID")
    sleep "$SECONDS_EACH"
    b=$(ticks "$GAME_PID")
    kill "$GAME_PID"
    wait "$GAME_PID" 2>/dev/null || true
    GAME_PID=""
    echo "$name $a $b" >>"$TMP/results"
}
for _ in 1 2; do
    title sharp "$GAME"
    title integer "$GAME" --integer-scale
    [ -n "$OTHER" ] && title other "$OTHER"
done
echo "The title screen at 1920 x 1080; CPU as % of one core, ${SECONDS_EACH} s each, two rounds"
echo "game: $GAME${OTHER:+; other: $OTHER}"
awk -v hz="$hz" -v secs="$SECONDS_EACH" '
    { t[$1] += $3 - $2; n[$1]++ }
    END {
        for (k in t) share[k] = 100 * t[k] / hz / secs / n[k]
        printf "  sharp fill, 1440 x 1080 at (240, 0):  %.2f %%\n", share["sharp"]
        printf "  --integer-scale, 800 x 600 centred:  %.2f %%\n", share["integer"]
        if ("other" in share) printf "  the other build:                     %.2f %%\n", share["other"]
        if (share["integer"] > 0) printf "  sharp / integer: %.2fx\n", share["sharp"] / share["integer"]
    }' "$TMP/results"
