# --replay FILE of a replay that stops: its line comes once on standard
# error, whether its start is corrupt, its head claims more events than its
# stream holds, or its world parts from the recorded one. The window stays
# up with the box until the player answers; the line is already out.
set -u
: "${VINDLE4:?the program to run}"
SRC=${VINDLE_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
TMP=$(mktemp -d /tmp/vindle-replay-errors-XXXXXX)
PID=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
    echo "FAIL: $*" >&2
    [ -s "$TMP/err" ] && sed 's/^/  stderr: /' "$TMP/err" >&2
    exit 1
}

GOOD="$SRC/tests/replays/red-last-life-crash.vrp"
forge() {
    out=$1
    shift
    python3 "$SRC/tests/cli/forge_replay.py" "$GOOD" "$TMP/$out" "$@" || fail "cannot forge $out"
}

# watch FILE WANT: the replay watched on the invisible driver until its line
# is out, and a while more for any second one.
watch() {
    (cd "$TMP" && exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$VINDLE4" --replay "$1") >"$TMP/out" 2>"$TMP/err" &
    PID=$!
    for _ in $(seq 1 200); do
        [ -s "$TMP/err" ] && break
        kill -0 "$PID" 2>/dev/null || break
        sleep 0.05
    done
    sleep 1
    kill -0 "$PID" 2>/dev/null || fail "$1: the watch ended before the player answered"
    kill "$PID" && wait "$PID" 2>/dev/null
    PID=""
    [ "$(wc -l <"$TMP/err" | tr -d ' ')" = 1 ] || fail "$1: not exactly one line on standard error"
    [ "$(cat "$TMP/err")" = "vindle4: $1: $2" ] || fail "$1: said $(cat "$TMP/err")"
}

forge start.vrp start_grows=1
watch start.vrp "corrupt: its start is longer than a start"
forge events.vrp events_cut=1 events=4294967295
watch events.vrp "corrupt: its head gives 4294967295 events, its stream holds 0"
forge parted.vrp events_cut=1 events=0
watch parted.vrp \
    "the worlds differ: the recording ended (game over) after its last event, the game here goes on"
echo "replay errors ok"
