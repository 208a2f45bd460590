# The borderless window grown to an exact multiple of its size changes the
# scale of the game screen and nothing else: the screen is drawn again at
# the new scale, and the game plays on and ends cleanly.
# Without MIT-SHM, SDL keeps the window's pixels in ordinary memory, which it
# frees and replaces on a resize: a frame drawn into the old pixels is caught
# by the sanitizer build.
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768 -extension MIT-SHM
start_game
geom=$(xdotool getwindowgeometry "$WINDOW")
echo "$geom" | grep -q "Geometry: 1024x768" || fail "the window does not start at 1024 x 768: $geom"
xdotool windowsize "$WINDOW" 2048 1536
# Scale 2: the form is still 1024 x 768, each of its pixels now 2 x 2 of the
# window, whose top-left quarter is what the screen shows. The points
# window.sh looks at, doubled.
shown=""
for _ in $(seq 1 100); do
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended after the resize"
    screenshot "$E2E_TMP/scaled.ppm"
    # The about panel's face, the margin left of the screen, the start strip.
    if [ "$(pixel "$E2E_TMP/scaled.ppm" 400 720)" = "192,192,192" ] &&
        [ "$(pixel "$E2E_TMP/scaled.ppm" 220 200)" = "0,0,0" ] &&
        [ "$(pixel "$E2E_TMP/scaled.ppm" 229 173)" != "0,0,0" ]; then
        shown=yes
        break
    fi
    sleep 0.1
done
[ -n "$shown" ] || fail "the screen was not drawn again at scale 2"
# Play goes on at the new scale: a game starts, a few ticks pass.
key F1
sleep 1
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended in play after the resize"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape after the resize: status $EXIT_STATUS"
echo "rescale ok: drawn again at scale 2, played on, ended cleanly"
