# A save that fails while standard error is closed, or a pipe whose reader
# has gone: a whole game to its end, a name and Enter, and the save cannot
# write its temporary file (a folder stands on vindle4.$$$, which stops root
# too). The game goes on and shows the failure in its message box, Escape
# closes that, and the game still quits on its "F6 Quit".
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
DIR="$E2E_TMP/scores"
mkdir -p "$DIR/vindle4.\$\$\$"
# A table whose tenth score is below zero: any score is entered.
printf '%s\r\n' 900 800 700 600 500 400 300 200 100 -1 \
    "900  p   Ann" "800  p   Bo" "700  p   Cy" "600  p   Di" "500  p   Ed" \
    "400  p   Flo" "300  p   Gus" "200  p   Hal" "100  p   Ivy" "-1    p   Jo" >"$DIR/Vindle4.qwe"
cp "$DIR/Vindle4.qwe" "$E2E_TMP/table"

mkfifo "$E2E_TMP/fifo"
exec 4<>"$E2E_TMP/fifo"
exec 5>"$E2E_TMP/fifo"
exec 4<&-

for stream in closed broken; do
    if [ $stream = closed ]; then
        (cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4") \
            >"$E2E_TMP/game.log" 2>&- &
    else
        (cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4") \
            >"$E2E_TMP/game.log" 2>&5 &
    fi
    GAME_PID=$!
    wait_for_window
    message_shown && fail "standard error $stream: a message at start"
    play_to_name_entry || fail "standard error $stream: $PLAY_FAILURE"
    xdotool type --delay 40 "Vera"
    key Return
    wait_message yes 10 || fail "standard error $stream: no message for the failed save"
    key Escape
    wait_message no 5 || fail "standard error $stream: Escape did not close the message"
    cmp -s "$DIR/Vindle4.qwe" "$E2E_TMP/table" || fail "standard error $stream: the table changed"
    quit_click
    wait_exit 5
    [ "$EXIT_STATUS" = 0 ] || fail "standard error $stream: status $EXIT_STATUS after F6 Quit"
    echo "standard error $stream: game over after $ROUNDS rounds, the failed save shown"
done
exec 5>&-
