# Alt+Enter in the Windows program switches between full screen (the
# borderless window over the monitor) and an ordinary framed window, and the
# player's screen is kept beside the table in Vindle4.ini for the next
# start, as the desktop's tests/e2e/screen_switch.sh checks it: --window
# still gives a window, a settings file that is not the game's is ignored
# with one line, the table is never touched. Without a window manager Wine's
# X window is the client area alone, moved and sized directly.
. "$(dirname "$0")/lib.sh"
start_display 1024x768
FRAMED_HINT="= 0x3, 0x[0-9a-f]*, 0x7e,"
. "$E2E_SOURCE/tests/e2e/kept_screen.sh"

start() {
    (cd "$DIR" && exec "$VINDLE4_WINE" "$VINDLE4" "$@") >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    find_window
}
# With no window manager Wine may put the window back where it had it while
# it takes in a new size: asked again until it stays.
move_to() {
    for _ in $(seq 1 40); do
        xdotool windowsize "$WINDOW" "$3" "$4"
        xdotool windowmove "$WINDOW" "$1" "$2"
        sleep 0.1
        [ "$(place)" = "$1,$2 ${3}x$4" ] && return 0
    done
    fail "the window cannot be moved to $1,$2 and sized ${3}x$4: it is at $(place)"
}

start
expect_screen full "0,0 1024x768" "the first start"
[ -e "$SETTINGS" ] && fail "a settings file before any switch"
key alt+Return
# The design size, centred on the work area with its frame.
expect_screen window "*,* 800x600" "Alt+Enter from full screen"
expect_kept "screen=window window=$(place | sed 's/ /,/; s/x/,/')" "after Alt+Enter"
move_to 40 30 900 700
quit "the first start"
expect_kept "screen=window window=40,30,900,700" "after the first start"
table_untouched "the first start"

start
expect_screen window "40,30 900x700" "the start after the window"
key alt+Return
expect_screen full "0,0 1024x768" "Alt+Enter from the window"
expect_kept "screen=full window=40,30,900,700" "after Alt+Enter to full screen"
hold_switch window "40,30 900x700" "Alt+Enter held, back to the window"
key alt+Return
expect_screen full "0,0 1024x768" "Alt+Enter to full screen again"
quit "the start after the window"

start --window
expect_screen window "40,30 900x700" "--window over a kept full screen"
quit "--window"
expect_kept "screen=full window=40,30,900,700" "after --window"

printf 'screen=window\nwindow=40,30,20,20\n' >"$SETTINGS"
start
expect_screen full "0,0 1024x768" "a broken settings file"
quit "a broken settings file"
[ "$(grep -c 'Vindle4.ini' "$E2E_TMP/game.log")" = 1 ] && grep -q "Vindle4.ini.*line 2" "$E2E_TMP/game.log" ||
    fail "a broken settings file is not said in one line"
table_untouched "the last start"
echo "screen switch ok"
