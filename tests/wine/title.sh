# The Windows program covers the screen and shows the title screen with the
# headless renderer's pixels; Escape ends it at once with status 0.
. "$(dirname "$0")/lib.sh"
start_display 1024x768
start_game "$E2E_TMP"
geom=$(xdotool getwindowgeometry "$WINDOW")
echo "$geom" | grep -q "Geometry: 1024x768" || fail "the window does not cover the screen: $geom"
# Let the title settle: the banner and the rank move, the panels do not.
sleep 0.5
screenshot "$E2E_TMP/title.ppm"
[ "$(pixel "$E2E_TMP/title.ppm" 50 50)" = "0,0,0" ] || fail "the margin is not black"
/usr/bin/python3 "$VINDLE_SOURCE/tests/wine/title_pixels.py" "$E2E_TMP/title.ppm" 112 84 ||
    fail "the title screen is not the headless renderer's"
t0=$(date +%s%N)
key Escape
wait_exit 10
ms=$((($(date +%s%N) - t0) / 1000000))
[ "$EXIT_STATUS" = "0" ] || fail "Escape: status $EXIT_STATUS"
echo "title screen as the headless renderer draws it; Escape ended the program in $ms ms"
