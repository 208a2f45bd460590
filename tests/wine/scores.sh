# The Windows program and its table Vindle4.qwe, in the folder it was
# started from. A table that cannot be read is said at start and the
# program still quits with Escape. A whole game then ends with a typed
# "Zoë" and Enter: the file holds the entry at its rank in the file's own
# code page (ë as the byte 0xEB), twenty CR LF lines; a table broken by
# someone else during the game is kept aside at the save and said so.
. "$(dirname "$0")/lib.sh"
DIR="$E2E_TMP/scores"
FILE="$DIR/Vindle4.qwe"
mkdir -p "$DIR"
start_display 1024x768

fail_shown() {
    screenshot "$SHOT" 2>/dev/null
    kept="${TMPDIR:-/tmp}/vindle-wine-scores-failure.png"
    convert "$SHOT" "$kept" 2>/dev/null
    fail "$* (screen at the end: $kept)"
}

printf 'not a table\r\n' >"$FILE"
start_game "$DIR"
wait_message yes 10 || fail_shown "no message for the table that cannot be read"
key Escape
wait_message no 5 || fail_shown "Escape did not close the message"
key Escape
wait_exit 10
[ "$EXIT_STATUS" = 0 ] || fail "status $EXIT_STATUS after Escape with a broken table"
cmp -s "$FILE" /dev/stdin <<EOT || fail "the broken table was changed without a save"
not a table$(printf '\r')
EOT
echo "a table that cannot be read was said at start and left as it was"

write_table "$FILE" "900 800 700 600 500 400 300 200 100 -1" "Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"
start_game "$DIR"
[ "$(name_field)" = "192,192,192" ] || fail_shown "no closed name field on the title screen"
# Broken while the game runs: the save reads the table as it stands then.
printf 'broken while you played\r\n' >"$FILE"
play_to_name_entry || fail_shown "$PLAY_FAILURE"
echo "game over after $ROUNDS rounds"
xdotool type --delay 60 "Zoë"
key Return
wait_message yes 10 || fail_shown "no message after the save kept the broken table aside"
screenshot "$E2E_TMP/saved.ppm"
key Escape
wait_message no 5 || fail_shown "Escape did not close the message after the save"

lines=$(wc -l <"$FILE")
[ "$lines" -eq 20 ] || fail "the file has $lines lines: $(tr '\r\n' '|~' <"$FILE")"
crlf=$(grep -c "$(printf '\r')\$" "$FILE")
[ "$crlf" -eq 20 ] || fail "only $crlf lines end in CR LF"
# The name in the file's code page: Z o 0xEB, nowhere the two bytes of UTF-8.
grep -q "$(printf '   Zo\353\r')\$" "$FILE" || fail "no line for Zoë (Zo 0xEB) in the file: $(od -c "$FILE" | tail -n 6)"
grep -q "$(printf '\303\253')" "$FILE" && fail "the file holds Zoë in UTF-8"
kept=""
for f in "$DIR"/*; do
    [ "$f" = "$FILE" ] && continue
    cmp -s "$f" /dev/stdin <<EOT && kept=$f
broken while you played$(printf '\r')
EOT
done
[ -n "$kept" ] || fail "the broken table was not kept aside: $(ls "$DIR")"
[ -f "$DIR/vindle4.\$\$\$" ] && fail "the temporary file was left behind"
echo "Zoë saved as Zo 0xEB in twenty CR LF lines; the broken table kept as $(basename "$kept")"

key Escape
wait_exit 10
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
