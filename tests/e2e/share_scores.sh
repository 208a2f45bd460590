# A game played with real keys to its name entry, a food eaten on the way, started with
# --share-scores to a scores service on the loopback: the message box says
# the rank the service gave, the service holds the very replay kept beside
# the table and lists the name; then, the service gone, the next saved name
# is said not to be shared and is in the table all the same.
# The service is the build's vindle4-scores where it is built, else
# tests/e2e/scores_stand_in.py, which answers the same contract and proves
# each game with the game's own --verify.
. "$(dirname "$0")/lib.sh"

DIR="$E2E_TMP/scores"
FILE="$DIR/Vindle4.qwe"
SERVICE="$E2E_TMP/service"
mkdir -p "$DIR" "$SERVICE"
# The lowest score as low as a new program's table has it, and no lower:
# the service takes no game from a table a score of nothing beats. Each game
# earns its place with a food; both reach the table and stay there.
write_table "$FILE" "900 800 700 600 500 400 300 200 3 2" "Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"
FOOD_FIRST=yes

# The real service where the build made it (VINDLE4_SCORES), on a port the
# system picks; else the stand-in.
if [ -n "${VINDLE4_SCORES:-}" ]; then
    "$VINDLE4_SCORES" --listen 127.0.0.1:0 --database "$SERVICE/scores.db" >"$E2E_TMP/service.log" 2>&1 &
else
    python3 "$E2E_SOURCE/tests/e2e/scores_stand_in.py" "$VINDLE4" "$SERVICE" "$E2E_TMP/port" \
        >"$E2E_TMP/service.log" 2>&1 &
fi
SERVICE_PID=$!
stop_service() {
    [ -n "$SERVICE_PID" ] && kill "$SERVICE_PID" 2>/dev/null && wait "$SERVICE_PID" 2>/dev/null
    SERVICE_PID=""
}
trap 'stop_service; e2e_cleanup' EXIT
for _ in $(seq 1 100); do
    [ -n "${VINDLE4_SCORES:-}" ] &&
        sed -n 's/^vindle4-scores: listening on 127\.0\.0\.1:\([0-9]*\),.*/\1/p' "$E2E_TMP/service.log" >"$E2E_TMP/port"
    [ -s "$E2E_TMP/port" ] && break
    sleep 0.05
done
[ -s "$E2E_TMP/port" ] || fail "the scores service did not start: $(cat "$E2E_TMP/service.log")"
PORT=$(cat "$E2E_TMP/port")
echo "the scores service: ${VINDLE4_SCORES:-the stand-in} on port $PORT"

# wait_log TEXT SECONDS: until the game's standard error has a line with TEXT.
wait_log() {
    for _ in $(seq 1 $(($2 * 10))); do
        grep -qF -- "$1" "$E2E_TMP/game.log" && return 0
        sleep 0.1
    done
    return 1
}

# enter NAME: the name typed and saved; the field closes.
enter() {
    xdotool type --delay 40 "$1"
    key Return
    for _ in $(seq 1 50); do
        [ "$(name_field)" = "192,192,192" ] && return 0
        sleep 0.2
    done
    fail "the field did not close after Enter"
}

# The rank of NAME in the table file.
rank_of() {
    tr -d '\r' <"$FILE" | sed -n '11,20p' | grep -n "   $1\$" | cut -d: -f1
}

start_xvfb 1024x768
start_game "$DIR" --share-scores="http://127.0.0.1:$PORT"

play_to_name_entry || fail "$PLAY_FAILURE"
enter "Shari"
wait_log "Shared: rank 1 of Red Vindle's all-time table." 10 ||
    fail "the game said no rank: $(grep -F "Shar" "$E2E_TMP/game.log")"
wait_message yes 5 || fail "no message box with the rank"
rank=$(rank_of Shari)
[ -n "$rank" ] || fail "no line for Shari in the table"
KEPT="$DIR/replays/rank-$(printf %02d "$rank").vrp"
[ -f "$KEPT" ] || fail "no replay behind rank $rank"
# The stand-in keeps each game's bytes where the test can see them.
if [ -z "${VINDLE4_SCORES:-}" ]; then
    stored=$(ls "$SERVICE"/*.vrp 2>/dev/null)
    [ "$(echo "$stored" | wc -w)" = 1 ] || fail "the service holds $(echo $stored)"
    cmp -s "$stored" "$KEPT" || fail "the service holds other bytes than rank $rank's replay"
fi
top=$(python3 -c 'import sys, urllib.request; print(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' \
    "http://127.0.0.1:$PORT/api/v1/top?mode=red&period=all") || fail "no top list from the service"
case "$top" in
*'"Shari"'*) ;;
*) fail "the service's top list has no Shari: $top" ;;
esac
echo "shared at rank 1; the table's rank $rank"

# The service goes; the next saved name is said not to be shared.
stop_service
key Return
wait_message no 5 || fail "the message box did not close"
play_to_name_entry || fail "second game: $PLAY_FAILURE"
enter "Offa"
wait_log "Sharing failed: could not reach the scores service at 127.0.0.1:$PORT." 10 ||
    fail "no failure said: $(grep -F "Shar" "$E2E_TMP/game.log")"
wait_message yes 5 || fail "no message box with the failure"
rank=$(rank_of Offa)
[ -n "$rank" ] || fail "Offa is not in the table after the failed sharing"
[ -n "$(rank_of Shari)" ] || fail "Shari left the table"
[ -f "$DIR/replays/rank-$(printf %02d "$rank").vrp" ] || fail "no replay kept behind Offa's rank $rank"
key Return
wait_message no 5 || fail "the failure's box did not close"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
echo "the service gone: said, and Offa saved at rank $rank"
