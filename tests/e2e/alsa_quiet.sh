# SDL's ALSA output on this machine. Where there is no sound card, ALSA
# itself would print its own "ALSA lib ..." lines; the terminal must show only
# the game's one line that it runs silent. Where a card plays, nothing at all.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768
SDL_AUDIODRIVER=alsa
export SDL_AUDIODRIVER
start_game
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape on ALSA: status $EXIT_STATUS"

grep -q "ALSA lib" "$E2E_TMP/game.log" && fail "ALSA's own lines reached the terminal"
lines=$(grep -c . "$E2E_TMP/game.log")
if grep -q "runs silent" "$E2E_TMP/game.log"; then
    [ "$lines" = "1" ] || fail "with no sound card the game should say one line, not $lines"
    grep -q "^vindle4: " "$E2E_TMP/game.log" || fail "the one line is not the game's"
    echo "alsa ok: no card, one line"
else
    [ "$lines" = "0" ] || fail "with sound on ALSA the game should say nothing, not $lines lines"
    echo "alsa ok: a card plays, nothing said"
fi
