# The game among broken surroundings at start: a standard error closed or a
# pipe whose reader has gone, with a table that cannot be read (its message
# goes to standard error too); a --desktop start in a folder deleted since.
# Each time the game starts, shows its message, and Escape closes it and
# then quits.
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
DIR="$E2E_TMP/scores"
mkdir -p "$DIR"
printf 'not a table\r\n' >"$DIR/Vindle4.qwe"

# A pipe with no reader left: a write to fd 5 fails with EPIPE.
mkfifo "$E2E_TMP/fifo"
exec 4<>"$E2E_TMP/fifo"
exec 5>"$E2E_TMP/fifo"
exec 4<&-

# start_with closed|broken: the game in DIR, its standard error so.
start_with() {
    if [ "$1" = closed ]; then
        (cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4") \
            >"$E2E_TMP/game.log" 2>&- &
    else
        (cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4") \
            >"$E2E_TMP/game.log" 2>&5 &
    fi
    GAME_PID=$!
    wait_for_window
}

for stream in closed broken; do
    start_with $stream
    wait_message yes 5 || fail "standard error $stream: no message for the broken table"
    # Closed at start, standard error stands on /dev/null: not on the
    # table's file nor on the display's connection.
    if [ $stream = closed ]; then
        err=$(readlink "/proc/$GAME_PID/fd/2")
        [ "$err" = /dev/null ] || fail "standard error closed: descriptor 2 is $err"
    fi
    key Escape
    wait_message no 5 || fail "standard error $stream: Escape did not close the message"
    key Escape
    wait_exit 5
    [ "$EXIT_STATUS" = 0 ] || fail "standard error $stream: status $EXIT_STATUS after Escape"
done
exec 5>&-

# --desktop with no data folder to be had (HOME unset), started in a folder
# deleted since: the message says so instead of "kept in .".
mkdir "$E2E_TMP/gone"
(cd "$E2E_TMP/gone" && rmdir "$E2E_TMP/gone" &&
    exec env -u HOME -u XDG_DATA_HOME SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4" --desktop) \
    >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
wait_for_window
wait_message yes 5 || fail "a deleted folder: no message"
grep -q "The folder the game was started in, where the high scores would be kept instead, has been deleted" \
    "$E2E_TMP/game.log" || fail "a deleted folder: not said"
key Escape
wait_message no 5 || fail "a deleted folder: Escape did not close the message"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = 0 ] || fail "a deleted folder: status $EXIT_STATUS after Escape"

echo "surroundings ok"
