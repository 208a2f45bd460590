#!/bin/sh
# The Windows program's first frame under Wine beside the Linux build's, in
# one run on one Xvfb: launch to the first frame (the start strip's wood at
# the top-left of the centred game screen), the median and the fastest of
# RUNS launches each, taken in turns. Wine's server is started first and
# kept for the run, as a player's desktop keeps it; its own start is timed
# once, with the first launch (the prefix made before, not timed). Then
# each program's CPU, as a share of one core over SECONDS_EACH seconds
# (utime + stime of its process, and of Wine's server beside it), on the
# untouched title screen from 3 s after its first frame, and in play: F1,
# and the worm steered round a small square, a key a second. A
# measurement, not a test.
# Usage: bench/measure_wine.sh [build/vindle4 [build-win/vindle4.exe]]
set -eu
LINUX=$(readlink -f "${1:-build/vindle4}")
WINDOWS=$(readlink -f "${2:-build-win/vindle4.exe}")
RUNS=${RUNS:-9}
SECONDS_EACH=${SECONDS_EACH:-20}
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

# CPU: ticks PID is the process's utime + stime so far.
HZ=$(getconf CLK_TCK)
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
share() { awk -v d="$1" -v hz="$HZ" -v s="$SECONDS_EACH" 'BEGIN {printf "%.2f %%", 100 * d / hz / s}'; }
# our_server: the PID of this prefix's Wine server, none for the Linux build.
our_server() {
    for env in /proc/[0-9]*/environ; do
        pid=${env#/proc/}; pid=${pid%/environ}
        case $(cat "/proc/$pid/comm" 2>/dev/null) in wineserver*) ;; *) continue ;; esac
        tr '\0' '\n' <"$env" 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && { echo "$pid"; return; }
    done
}
# cpu PID KEYS...: the share of PID and of Wine's server over SECONDS_EACH
# seconds, a key of KEYS pressed each second in turn ("" for none).
cpu() {
    pid=$1; shift
    server=$(our_server)
    p0=$(ticks "$pid"); s0=${server:+$(ticks "$server")}
    i=0
    while [ "$i" -lt "$SECONDS_EACH" ]; do
        sleep 1
        if [ $# -gt 0 ] && [ -n "$1" ]; then
            k=$(echo "$@" | awk -v n=$((i % $#)) '{print $(n + 1)}')
            xdotool key "$k"
        fi
        i=$((i + 1))
    done
    p1=$(ticks "$pid"); s1=${server:+$(ticks "$server")}
    if [ -n "$server" ]; then
        echo "$(share $((p1 - p0))) (Wine's server $(share $((s1 - s0))))"
    else
        echo "$(share $((p1 - p0)))"
    fi
}
# measure PROGRAM...: the title and play figures of one program; SHOTS=DIR
# keeps a screenshot of the end of its play, for checking what was measured.
measure() {
    for name; do :; done
    name=$(basename "$name")
    set -- $("$TMP/first_frame" 120 90 "$@")
    GAME_PID=$1
    sleep 3
    title=$(cpu "$GAME_PID" "")
    # With no window manager the keys go where the pointer is while the
    # focus is PointerRoot, which a program before may have moved.
    xdotool windowfocus 1 mousemove 512 384
    xdotool key F1
    sleep 1
    play=$(cpu "$GAME_PID" Down Left Up Right)
    [ -z "${SHOTS:-}" ] || import -window root "$SHOTS/play-$name.png"
    kill "$GAME_PID"
    while [ -n "$(ps -o stat= -p "$GAME_PID" 2>/dev/null | grep -v Z)" ]; do sleep 0.05; done
    GAME_PID=""
    echo "title screen $title; in play $play"
}
echo "CPU as a share of one core over $SECONDS_EACH s:"
echo "  Linux build:              $(measure env SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$LINUX")"
echo "  Windows program, Wine:    $(measure "$WINE" "$WINDOWS")"
