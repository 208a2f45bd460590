# --replay in the Windows program: a replay of the corpus watched covering
# the screen shows the frames the headless game draws of it with the watch
# in front (its first board and on, moving at 1x), P holds it still, and
# Escape ends it with status 0.
. "$(dirname "$0")/lib.sh"
[ -n "${VINDLE_REPLAY_FRAMES:-}" ] || skip "VINDLE_REPLAY_FRAMES names no replay_frames program"
replay="$E2E_TMP/watched.vrp"
cp "$VINDLE_SOURCE/tests/replays/red-last-life-crash.vrp" "$replay"
start_display 1024x768
# Every screen of its first eight seconds, drawn before the game starts.
mkdir "$E2E_TMP/frames"
"$VINDLE4_WINE" "$VINDLE_REPLAY_FRAMES" "$replay" "$E2E_TMP/frames" 8000 >/dev/null ||
    fail "the headless frames of the replay were not drawn"
(cd "$E2E_TMP" && exec "$VINDLE4_WINE" "$VINDLE4" --replay watched.vrp) >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
find_window
# Its first frame: the start strip along the top, on no title screen.
for _ in $(seq 1 100); do
    screenshot "$E2E_TMP/first.ppm"
    [ "$(pixel "$E2E_TMP/first.ppm" 120 90)" != "0,0,0" ] && break
    sleep 0.05
done
# The screen centred at 1x: at (112, 84) on 1024 x 768.
same_as_headless() {
    /usr/bin/python3 "$VINDLE_SOURCE/tests/wine/replay_pixels.py" "$1" 112 84 "$E2E_TMP/frames" ||
        fail "$2 is not a screen of the replay as the headless game watches it"
}
# The game screen alone, 800 x 600, as text to compare.
screen_of() { convert "$1" -crop 800x600+112+84 +repage rgb:- | md5sum; }
sleep 0.3
screenshot "$E2E_TMP/first.ppm"
same_as_headless "$E2E_TMP/first.ppm" "the first shot"
sleep 0.6
screenshot "$E2E_TMP/moved.ppm"
same_as_headless "$E2E_TMP/moved.ppm" "the shot 0.6 s on"
[ "$(screen_of "$E2E_TMP/first.ppm")" != "$(screen_of "$E2E_TMP/moved.ppm")" ] ||
    fail "the replay does not move at 1x"
key p
sleep 0.3
screenshot "$E2E_TMP/paused.ppm"
sleep 0.8
screenshot "$E2E_TMP/still.ppm"
[ "$(screen_of "$E2E_TMP/paused.ppm")" = "$(screen_of "$E2E_TMP/still.ppm")" ] ||
    fail "P does not hold the replay still"
key Escape
wait_exit 10
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
echo "the replay's screens as the headless game draws them, moving at 1x; P held it still; Escape ended it with status 0"
