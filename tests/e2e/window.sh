# The window covers the screen, shows the game screen centred, and Escape
# ends the game at once with status 0.
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
start_game
geom=$(xdotool getwindowgeometry "$WINDOW")
echo "$geom" | grep -q "Geometry: 1024x768" || fail "the window does not cover the screen: $geom"
icon=$(xprop -id "$WINDOW" _NET_WM_ICON 2>&1 | head -n 2)
echo "$icon" | grep -q "32 x 32" || fail "the window shows no 32 x 32 icon: $icon"
screenshot "$E2E_TMP/title.png"
# Outside the centred 800 x 600 screen: black. The start strip's wood at
# its top-left corner, the about panel's face grey at (80+112, 176+84+40).
[ "$(pixel "$E2E_TMP/title.png" 50 50)" = "0,0,0" ] || fail "the margin is not black"
[ "$(pixel "$E2E_TMP/title.png" 111 100)" = "0,0,0" ] || fail "the screen is not centred (left)"
strip=$(pixel "$E2E_TMP/title.png" 114 86)
[ "$strip" != "0,0,0" ] || fail "no start strip at the top-left of the game screen"
[ "$(pixel "$E2E_TMP/title.png" 200 360)" = "192,192,192" ] || fail "no about panel"
t0=$(date +%s%N)
key Escape
wait_exit 3
rc=$EXIT_STATUS
t1=$(date +%s%N)
ms=$(( (t1 - t0) / 1000000 ))
[ "$rc" = "0" ] || fail "Escape: status $rc"
[ "$ms" -lt 1000 ] || fail "Escape took $ms ms"
echo "window ok; Escape ended the game in $ms ms"
