# Another program (a virus scanner, a backup) holds Vindle4.qwe open with
# no sharing at the save, while the file holds an entry another game saved
# during this one. Held throughout, the save says the table is held and
# leaves it as it was, nothing kept aside; the entry stays open. Held for
# 1.5 s after Enter, the save waits for it and puts "Zoë" in beside the
# other game's entry, again keeping nothing aside and saying nothing.
. "$(dirname "$0")/lib.sh"
[ -n "${VINDLE_WIN_HOLDER:-}" ] || skip "no program to hold the table with (VINDLE_WIN_HOLDER)"
DIR="$E2E_TMP/held"
FILE="$DIR/Vindle4.qwe"
MARKS="$E2E_TMP/marks"
HOLDER_PID=""
mkdir -p "$DIR"
trap 'let_go; e2e_cleanup' EXIT
start_display 1024x768

fail_shown() {
    screenshot "$SHOT" 2>/dev/null
    kept="${TMPDIR:-/tmp}/vindle-wine-held-failure.png"
    convert "$SHOT" "$kept" 2>/dev/null
    fail "$* (screen at the end: $kept)"
}

# hold MS: a second Windows program holds the table, shared with nobody,
# for MS milliseconds or until let go.
hold() {
    rm -rf "$MARKS"
    mkdir -p "$MARKS"
    "$VINDLE4_WINE" "$VINDLE_WIN_HOLDER" --hold-child "Z:$FILE" 0 "$1" "Z:$MARKS" \
        >"$E2E_TMP/holder.log" 2>&1 &
    HOLDER_PID=$!
    for _ in $(seq 1 200); do
        [ -e "$MARKS/holding" ] && return 0
        sleep 0.05
    done
    fail "the second program never held the table: $(cat "$E2E_TMP/holder.log")"
}

let_go() {
    [ -n "$HOLDER_PID" ] || return 0
    : >"$MARKS/let-go"
    wait "$HOLDER_PID"
    HOLDER_PID=""
}

# Nothing beside the table but the replays: no .bak, no temporary.
nothing_aside() {
    others=$(ls -A "$DIR" | grep -v -x -e Vindle4.qwe -e replays)
    [ -z "$others" ] || fail "$1: the folder holds $(echo $others)"
}

write_table "$FILE" "900 800 700 600 500 400 300 200 100 -1" "Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"
start_game "$DIR"
# Another game saves while this one runs: Kim at the top.
write_table "$FILE" "950 900 800 700 600 500 400 300 200 -1" "Kim Ann Bo Cy Di Ed Flo Gus Hal Jo"
cp "$FILE" "$E2E_TMP/other.qwe"
play_to_name_entry || fail_shown "$PLAY_FAILURE"
echo "game over after $ROUNDS rounds"
xdotool type --delay 60 "Zoë"

hold 60000
key Return
wait_message yes 15 || fail_shown "no message while the table was held throughout"
let_go
grep -q "Vindle4.qwe is held open by another program" "$E2E_TMP/game.log" ||
    fail "the message does not say that the table is held"
grep -q "could not be read" "$E2E_TMP/game.log" && fail "the held table was called unreadable"
cmp -s "$FILE" "$E2E_TMP/other.qwe" || fail "the held table was changed: $(tr '\r\n' '|~' <"$FILE")"
nothing_aside "held throughout"
echo "held throughout: said to be held, the table as it was, nothing kept aside"
key Escape
wait_message no 5 || fail_shown "Escape did not close the message"

hold 1500
key Return
saved=no
for _ in $(seq 1 150); do
    if grep -q "$(printf '   Zo\353\r')\$" "$FILE"; then
        saved=yes
        break
    fi
    sleep 0.1
done
let_go
[ $saved = yes ] || fail_shown "Zoë was not saved once the table was let go: $(tr '\r\n' '|~' <"$FILE")"
grep -q "^950$(printf '\r')\$" "$FILE" && grep -q "   Kim$(printf '\r')\$" "$FILE" ||
    fail "the other game's entry was lost: $(tr '\r\n' '|~' <"$FILE")"
nothing_aside "held a moment"
sleep 1
message_shown && fail_shown "a message after the save that waited for the table"
[ "$(grep -c "held open by another program" "$E2E_TMP/game.log")" = 1 ] ||
    fail "the table held a moment was said to be held"
grep -q "could not be read" "$E2E_TMP/game.log" && fail "the held table was called unreadable"
echo "held a moment: Zoë saved beside the other game's Kim, nothing kept aside"

key Escape
wait_exit 10
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
