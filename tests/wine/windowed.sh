# --window in the Windows program: an ordinary window, 800 x 600 at first
# (the monitor's scale is Wine's 96 dpi), checked at six sizes as the
# desktop's is (tests/e2e/window_sizes.sh). Without a window manager Wine's
# X window is the client area alone, moved and sized directly.
# A Wine prefix of its own: Wine keeps the screen's size from the last run
# in its prefix, and the other scripts' smaller screen would hold the window
# to that size here.
WINEPREFIX="$(mktemp -d /tmp/vindle-wine-XXXXXX)"
export WINEPREFIX
. "$(dirname "$0")/lib.sh"
trap 'e2e_cleanup; "$(dirname "$VINDLE4_WINE")/wineserver" -k 2>/dev/null; rm -rf "$WINEPREFIX"' EXIT
start_xvfb 1800x1400
# The fresh prefix made whole before the game asks for a window in it.
sh "$VINDLE_SOURCE/tests/wine/under_wine.sh" "${VINDLE4_WINE:-}" cmd /c exit 0 || exit $?
(cd "$E2E_TMP" && exec "$VINDLE4_WINE" "$VINDLE4" --window) >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
find_window
# Wine sizes its X window as it maps it: a moment after it is found.
for _ in $(seq 1 50); do
    geom=$(xdotool getwindowgeometry "$WINDOW")
    echo "$geom" | grep -q "Geometry: 800x600" && break
    sleep 0.05
done
echo "$geom" | grep -q "Geometry: 800x600" || fail "the window is not 800 x 600 at first: $geom"

. "$E2E_SOURCE/tests/e2e/window_sizes.sh"
# The whole window on the screen, so that a shot of it holds all of it.
# With no window manager Wine may put the window back where it had it while
# it takes in a new size: asked again until it stays.
resize_to() {
    for _ in $(seq 1 40); do
        xdotool windowsize "$WINDOW" "$1" "$2"
        xdotool windowmove "$WINDOW" 0 0
        sleep 0.05
        g=$(xdotool getwindowgeometry "$WINDOW")
        echo "$g" | grep -q "Position: 0,0 " && echo "$g" | grep -q "Geometry: ${1}x${2}" && break
    done
}
check_window_sizes

key Escape
wait_exit 10
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
echo "the window placed the screen at every size and the clicks reached their controls"
