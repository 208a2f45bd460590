#!/bin/sh
# What the game costs the machine while the title music plays: the share of
# one core the whole process takes over 20 s, and its peak resident memory.
# The game runs under an Xvfb of its own with real SDL audio on the disk
# driver, which mixes and writes every buffer in real time.
#
#   bench/measure_title.sh [path/to/vindle4] [seconds]
#
# A measurement, not a test: it prints the figures beside their targets
# (under 2 % of one core, under 40 MB) and ends with status 0 either way;
# only a game that cannot be started at all is an error.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
GAME=${1:-$here/build/vindle4}
SECONDS_MEASURED=${2:-20}
[ -x "$GAME" ] || { echo "measure_title: no game at $GAME" >&2; exit 2; }
command -v Xvfb >/dev/null || { echo "measure_title: Xvfb is needed" >&2; exit 2; }

TMP=$(mktemp -d /tmp/vindle-measure-XXXXXX)
XVFB_PID=""
GAME_PID=""
cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT
# Killed or cut off (a closed pipe): still clean up.
trap 'exit 2' HUP INT TERM PIPE

exec 3>"$TMP/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$TMP/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 100); do
    [ -s "$TMP/display" ] && break
    sleep 0.05
done
[ -s "$TMP/display" ] || { echo "measure_title: Xvfb did not start" >&2; exit 2; }
DISPLAY=":$(head -n1 "$TMP/display")"
export DISPLAY

(cd "$TMP" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$TMP/out.raw" "$GAME") \
    >"$TMP/game.log" 2>&1 &
GAME_PID=$!

# cpu_ticks FILE...: user + system clock ticks summed over stat files.
cpu_ticks() {
    total=0
    for f in "$@"; do
        # The command name in brackets may hold spaces: count fields after it.
        t=$(sed 's/.*) //' "$f" 2>/dev/null | awk '{print $12 + $13}')
        total=$((total + ${t:-0}))
    done
    echo "$total"
}
# thread_ticks: "id name ticks" for each thread of the game.
thread_ticks() {
    for t in /proc/"$GAME_PID"/task/*; do
        echo "${t##*/} $(tr ' ' _ <"$t/comm" 2>/dev/null) $(cpu_ticks "$t/stat")"
    done
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The music begins 2 s after start-up; start counting once it plays.
sleep 3
kill -0 "$GAME_PID" 2>/dev/null || { echo "measure_title: the game ended at start:" >&2; cat "$TMP/game.log" >&2; exit 2; }
size0=$(stat -c %s "$TMP/out.raw" 2>/dev/null || echo 0)
t0=$(now_ms)
c0=$(cpu_ticks /proc/"$GAME_PID"/stat)
thread_ticks >"$TMP/threads0"
sleep "$SECONDS_MEASURED"
c1=$(cpu_ticks /proc/"$GAME_PID"/stat)
t1=$(now_ms)
thread_ticks >"$TMP/threads1"
size1=$(stat -c %s "$TMP/out.raw" 2>/dev/null || echo 0)
hwm=$(awk '/^VmHWM:/ {print $2}' /proc/"$GAME_PID"/status)
rss=$(awk '/^VmRSS:/ {print $2}' /proc/"$GAME_PID"/status)
hz=$(getconf CLK_TCK)

# Is the music really sounding? The RMS of the last second written.
loud=$(python3 - "$TMP/out.raw" <<'EOF' 2>/dev/null || echo "?"
import array, math, sys
a = array.array('h')
with open(sys.argv[1], 'rb') as f:
    f.seek(-176400, 2)
    a.frombytes(f.read())
print(f"{math.sqrt(sum(x * x for x in a) / max(1, len(a))) / 32768:.3f}")
EOF
)

elapsed=$((t1 - t0))
awk -v c=$((c1 - c0)) -v hz="$hz" -v ms="$elapsed" -v hwm="$hwm" -v rss="$rss" \
    -v bytes=$((size1 - size0)) -v loud="$loud" 'BEGIN {
    cpu = 100 * (c / hz) / (ms / 1000)
    printf "title screen with music, %.1f s measured\n", ms / 1000
    printf "  CPU:            %5.2f %% of one core   (target under 2 %%)  %s\n", cpu, cpu < 2 ? "met" : "MISSED"
    printf "  peak resident:  %5.1f MB              (target under 40 MB) %s\n", hwm / 1024, hwm / 1024 < 40 ? "met" : "MISSED"
    printf "  resident now:   %5.1f MB\n", rss / 1024
    printf "  sound written:  %5.1f s of 44100 Hz stereo in that time, last second RMS %s of full scale\n", bytes / 176400, loud
}'
echo "  per thread (share of one core):"
awk -v hz="$hz" -v ms="$elapsed" 'NR == FNR { before[$1] = $3; next }
    { printf "    %-14s %5.2f %%\n", $2, 100 * (($3 - before[$1]) / hz) / (ms / 1000) }' \
    "$TMP/threads0" "$TMP/threads1"

command -v xdotool >/dev/null && xdotool key Escape 2>/dev/null
for _ in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || break
    sleep 0.05
done
exit 0
