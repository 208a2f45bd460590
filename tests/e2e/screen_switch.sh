# Alt+Enter and F11 switch between full screen (the borderless window at the
# display's bounds) and an ordinary window (framed, resizable), and the
# player's screen is kept beside the table in Vindle4.ini for the next
# start: the choice, and where the window stood. --window still gives a
# window; a settings file that is not the game's is ignored with one line;
# the table is never touched.
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
# SDL sets the frame hint only where a window manager has made its atom
# known; made known here, it is set on every window and can be read.
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0 && xprop -root -remove _MOTIF_WM_HINTS ||
    fail "cannot make the frame hint's atom known"
FRAMED_HINT="= 0x2, 0x0, 0x1,"
. "$E2E_SOURCE/tests/e2e/kept_screen.sh"

start() {
    (cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4" "$@") \
        >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    find_window
}

# The first start: full screen, nothing kept yet.
start
expect_screen full "0,0 1024x768" "the first start"
[ -e "$SETTINGS" ] && fail "a settings file before any switch"
key alt+Return
expect_screen window "112,84 800x600" "Alt+Enter from full screen"
expect_kept "screen=window window=112,84,800,600" "after Alt+Enter"
# Moved and sized by the player; kept as the game ends.
xdotool windowmove "$WINDOW" 40 30
xdotool windowsize "$WINDOW" 900 700
expect_screen window "40,30 900x700" "the window moved and sized"
quit "the first start"
expect_kept "screen=window window=40,30,900,700" "after the first start"
table_untouched "the first start"

# The next start: the window as it was; F11 back to full screen.
start
expect_screen window "40,30 900x700" "the start after the window"
key F11
expect_screen full "0,0 1024x768" "F11 from the window"
expect_kept "screen=full window=40,30,900,700" "after F11"
hold_switch window "40,30 900x700" "Alt+Enter held, back to the window"
key alt+Return
expect_screen full "0,0 1024x768" "Alt+Enter to full screen again"
quit "the start after the window"

# Full screen kept; --window still gives the window, where it stood, and
# leaves the choice as it was.
start
expect_screen full "0,0 1024x768" "the start after full screen"
quit "the start after full screen"
start --window
expect_screen window "40,30 900x700" "--window over a kept full screen"
quit "--window"
expect_kept "screen=full window=40,30,900,700" "after --window"

# A settings file that is not the game's: one line, and the first start's screen.
printf 'screen=window\nwindow=40,30,20,20\n' >"$SETTINGS"
start
expect_screen full "0,0 1024x768" "a broken settings file"
quit "a broken settings file"
[ "$(grep -c . "$E2E_TMP/game.log")" = 1 ] && grep -q "Vindle4.ini.*line 2" "$E2E_TMP/game.log" ||
    fail "a broken settings file is not said in one line"
# A place off every screen: the window comes back onto it.
printf 'screen=window\nwindow=5000,4000,640,480\n' >"$SETTINGS"
start
expect_screen window "192,144 640x480" "a window kept off the screen"
quit "a window kept off the screen"
table_untouched "the last start"
echo "screen switch ok"
