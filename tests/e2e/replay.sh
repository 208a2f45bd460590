# A game played with real keys to its name entry is kept beside the table:
# the kept replay verifies to the score the table holds, and watching it
# shows the first board the player saw, pauses on P, ends on Escape and
# writes nothing.
. "$(dirname "$0")/lib.sh"

NAME="Rita"
DIR="$E2E_TMP/scores"
FILE="$DIR/Vindle4.qwe"
mkdir -p "$DIR"
write_table "$FILE" "900 800 700 600 500 400 300 200 100 -1" "Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"

start_xvfb 1024x768
start_game "$DIR"
FIRST_BOARD="$E2E_TMP/live-board.ppm"
play_to_name_entry || fail "$PLAY_FAILURE"
enter_name "$NAME"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"

# The table's entry and the replay behind its rank.
rank=$(tr -d '\r' <"$FILE" | sed -n '11,20p' | grep -n "   $NAME\$" | cut -d: -f1)
[ -n "$rank" ] || fail "no line for $NAME in the table"
score=$(tr -d '\r' <"$FILE" | sed -n "${rank}p")
LAST="$DIR/replays/last.vrp"
RANKED="$DIR/replays/rank-$(printf %02d "$rank").vrp"
[ -f "$LAST" ] || fail "no replays/last.vrp beside the table: $(ls -R "$DIR")"
[ -f "$RANKED" ] || fail "no replay behind rank $rank: $(ls "$DIR/replays")"
cmp -s "$LAST" "$RANKED" || fail "the last game and rank $rank's replay differ"
report=$("$VINDLE4" --verify "$RANKED") || fail "--verify said $? of rank $rank's replay: $report"
case "$report" in
score\ "$score",*) ;;
*) fail "--verify gives \"$report\", the table $score" ;;
esac
echo "rank $rank, $score points: $(echo "$report" | head -n1)"

# Watching writes nothing: the table and the kept replays stay as they are.
cp -r "$DIR" "$E2E_TMP/before"
(cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$VINDLE4" --replay "$RANKED") >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
find_window
for _ in $(seq 1 100); do
    screenshot "$E2E_TMP/watched.ppm"
    [ "$(look lives "$E2E_TMP/watched.ppm")" = 4 ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the watch ended at its start"
    sleep 0.05
done
[ "$(look lives "$E2E_TMP/watched.ppm")" = 4 ] || fail "the replay showed no game with four lives"
# Its foods, the same in two looks running.
before=""
for _ in $(seq 1 100); do
    screenshot "$E2E_TMP/watched.ppm"
    now=$(look foods "$E2E_TMP/watched.ppm")
    [ -n "$now" ] && [ "$now" = "$before" ] && break
    before=$now
    sleep 0.02
done
live=$(look foods "$FIRST_BOARD")
watched=$(look foods "$E2E_TMP/watched.ppm")
[ -n "$live" ] || fail "the live game's first board never showed its foods"
[ "$live" = "$watched" ] || fail "the replay's first board is not the one played: played $live, watched $watched"

# P holds it: two looks a while apart see the same screen.
key p
sleep 0.5
screenshot "$E2E_TMP/held1.ppm"
sleep 1
screenshot "$E2E_TMP/held2.ppm"
cmp -s "$E2E_TMP/held1.ppm" "$E2E_TMP/held2.ppm" || fail "P did not pause the replay"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape ended the replay with status $EXIT_STATUS"
diff -r "$E2E_TMP/before" "$DIR" >/dev/null || fail "watching changed the folder: $(diff -r "$E2E_TMP/before" "$DIR")"

# Where replays/ cannot be made, F1 in mid-game starts the next game at
# once with no box over it, and the arrows steer it: the head goes on in
# one column after Up, in one row after Left. The words come at the quit,
# on standard error, for both games.
BLOCKED="$E2E_TMP/blocked"
mkdir -p "$BLOCKED"
: >"$BLOCKED/replays"
start_game "$BLOCKED"
key F1
sleep 1
key F1
sleep 0.3
screenshot "$SHOT"
[ "$(look lives "$SHOT")" = 4 ] || fail "F1 in mid-game started no game with four lives"
message_shown && fail "a box opened over the game F1 started in mid-game"
# steered DIRECTION COORDINATE: two looks at the one head, a while apart,
# after the key; the coordinate (1 column, 2 row) stays, the other moves.
steered() {
    key "$1"
    sleep 0.15
    screenshot "$E2E_TMP/steer1.ppm"
    sleep 0.4
    screenshot "$E2E_TMP/steer2.ppm"
    a=$(look heads "$E2E_TMP/steer1.ppm")
    b=$(look heads "$E2E_TMP/steer2.ppm")
    case "$a $b" in *" "*" "*) fail "$1: not one head in each look: $a / $b" ;; esac
    [ -n "$a" ] && [ -n "$b" ] || fail "$1: no head to look at: '$a' / '$b'"
    [ "$(echo "$a" | cut -d, -f"$2")" = "$(echo "$b" | cut -d, -f"$2")" ] && [ "$a" != "$b" ] ||
        fail "$1 did not steer the worm: $a, then $b"
}
steered Up 1
steered Left 2
message_shown && fail "a box opened while the game was played"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape after the blocked games: status $EXIT_STATUS"
[ "$(grep -c 'The replay of this game was not kept: ' "$E2E_TMP/game.log")" = 2 ] ||
    fail "not two lines for the two replays not kept"
echo "replay ok"
