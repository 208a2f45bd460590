# A whole game to its end in the real window: a table whose tenth score is
# below zero, four crashes, a name typed into the field, Alt+Enter (a window
# and back, which the field does not take) and Enter; then the file holds
# the new entry at its rank, still twenty CR LF lines.
. "$(dirname "$0")/lib.sh"

NAME="Vera 42"
DIR="$E2E_TMP/scores"
FILE="$DIR/Vindle4.qwe"
mkdir -p "$DIR"

OLD_SCORES="900 800 700 600 500 400 300 200 100 -1"
OLD_NAMES="Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"
write_table "$FILE" "$OLD_SCORES" "$OLD_NAMES"

# A failure names what the screen showed last, and keeps the picture.
fail_shown() {
    screenshot "$SHOT" 2>/dev/null
    kept="${TMPDIR:-/tmp}/vindle-e2e-name_entry-failure.png"
    convert "$SHOT" "$kept" 2>/dev/null
    fail "$* (screen at the end: $kept)"
}

# wait_field COLOUR SECONDS: until the field shows the colour.
wait_field() {
    for _ in $(seq 1 $(($2 * 5))); do
        [ "$(name_field)" = "$1" ] && return 0
        sleep 0.2
    done
    return 1
}

start_xvfb 1024x768
start_game "$DIR"
[ "$(name_field)" = "192,192,192" ] || fail_shown "no closed name field on the title screen"

play_to_name_entry || fail_shown "$PLAY_FAILURE"
echo "game over after $ROUNDS rounds"

# Turn keys still on their way went to the field before the name does.
xdotool type --delay 40 "$NAME"
# Alt+Enter is the window's, there and back: the field takes no Enter while
# Alt is held, and the name is neither saved nor lost.
cp "$FILE" "$E2E_TMP/before-alt-enter"
key alt+Return
sleep 1
[ "$(name_field)" = "255,255,255" ] || fail_shown "Alt+Enter closed the name field"
cmp -s "$FILE" "$E2E_TMP/before-alt-enter" || fail_shown "Alt+Enter saved the name"
key alt+Return
sleep 1
key Return
wait_field 192,192,192 10 || fail_shown "the field did not close after Enter"
[ -f "$DIR/vindle4.\$\$\$" ] && fail_shown "the temporary file was left behind"

# Twenty lines, every one ending in CR LF.
lines=$(wc -l <"$FILE")
[ "$lines" -eq 20 ] || fail_shown "the file has $lines lines"
crlf=$(grep -c "$(printf '\r')\$" "$FILE")
[ "$crlf" -eq 20 ] || fail_shown "only $crlf lines end in CR LF"

# The new entry's score decides where it stands; even 0 beats -1.
rank=$(tr -d '\r' <"$FILE" | sed -n '11,20p' | grep -n "   $NAME\$" | cut -d: -f1)
[ -n "$rank" ] || fail_shown "no line for $NAME in the file: $(tr -d '\r' <"$FILE" | tr '\n' '|')"
score=$(tr -d '\r' <"$FILE" | sed -n "${rank}p")
expected="$E2E_TMP/expected"
: >"$expected"
put=no
i=0
for s in $OLD_SCORES; do
    i=$((i + 1))
    [ "$i" -eq 10 ] && break
    if [ "$put" = no ] && [ "$score" -gt "$s" ]; then
        printf '%s\r\n' "$score" >>"$expected"
        put=yes
    fi
    printf '%s\r\n' "$s" >>"$expected"
done
[ "$put" = no ] && printf '%s\r\n' "$score" >>"$expected"
i=0
put=no
for n in $OLD_NAMES; do
    i=$((i + 1))
    [ "$i" -eq 10 ] && break
    s=$(echo $OLD_SCORES | cut -d' ' -f$i)
    if [ "$put" = no ] && [ "$score" -gt "$s" ]; then
        printf '%s\r\n' "$(list_line "$score" "$NAME")" >>"$expected"
        put=yes
    fi
    printf '%s\r\n' "$(list_line "$s" "$n")" >>"$expected"
done
[ "$put" = no ] && printf '%s\r\n' "$(list_line "$score" "$NAME")" >>"$expected"
cmp -s "$expected" "$FILE" || fail_shown "the file is not the table with \"$(list_line "$score" "$NAME")\" at rank $rank: $(tr -d '\r' <"$FILE" | tr '\n' '|')"

key Escape
wait_exit 3
[ "$EXIT_STATUS" = "0" ] || fail_shown "Escape: status $EXIT_STATUS"
echo "entered \"$(list_line "$score" "$NAME")\" at rank $rank"
