# --window: an ordinary window, decorated and resizable, 800 x 600 at first.
# At every size the game screen is centred on black at the largest whole
# scale that fits, filling the window sharp where that scale leaves more
# than a quarter of it unused, scaled down to fit when smaller, and a click
# reaches the control under it: "F5 Help" on the start strip opens the help
# panel, its "Close" button closes it, and a click in the margin meets
# nothing.
. "$(dirname "$0")/lib.sh"
# Big enough for the largest size below; no window manager is needed, the
# window is moved and sized directly.
start_xvfb 1800x1400
# SDL sets the frame hint only where a window manager has made its atom
# known; made known here, it is set on every window and can be read.
xprop -root -f _MOTIF_WM_HINTS 32c -set _MOTIF_WM_HINTS 0 && xprop -root -remove _MOTIF_WM_HINTS ||
    fail "cannot make the frame hint's atom known"

(cd "$E2E_TMP" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4" --window) \
    >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
find_window

geom=$(xdotool getwindowgeometry "$WINDOW")
echo "$geom" | grep -q "Geometry: 800x600" || fail "the window is not 800 x 600 at first: $geom"
# Decorated: the hint asks the window manager for its frame (flags, then
# functions, then decorations). Resizable: no largest size is set (SDL sets
# one equal to the smallest for a window of fixed size).
motif=$(xprop -id "$WINDOW" _MOTIF_WM_HINTS 2>&1)
echo "$motif" | grep -q "= 0x2, 0x0, 0x1," || fail "the window asks for no frame: $motif"
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q "maximum size" && fail "the window has a fixed size"
# The whole window on the screen, so that a shot of it holds all of it.
xdotool windowmove "$WINDOW" 0 0

. "$E2E_SOURCE/tests/e2e/window_sizes.sh"
resize_to() { [ "$1" = 800 ] || xdotool windowsize "$WINDOW" "$1" "$2"; }
check_window_sizes

key Escape
wait_exit 3
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
echo "windowed ok"
