# The game on SDL's Wayland driver under a real compositor: it starts,
# covers the output (the shell's panel included), switches to a window and
# back on Alt+Enter, takes keys and quits with status 0.
#
# The compositor is weston with its X11 backend, itself a window in this
# test's own Xvfb: that backend gives weston a seat whose keyboard xdotool
# can type on, and its output can be looked at by screenshot. Weston's
# headless backend has no seat at all, and SDL 2.26's Wayland driver ends the
# process with a segmentation fault while it starts on a compositor with no
# seat, before the game can say anything; nor can keys reach it there.
. "$(dirname "$0")/lib.sh"

if ! command -v weston >/dev/null 2>&1; then
    echo "SKIP: weston is not installed (tools/setup/packages.sh lists it)"
    exit 77
fi

WESTON_PID=""
trap '[ -n "$WESTON_PID" ] && kill "$WESTON_PID" 2>/dev/null && wait "$WESTON_PID" 2>/dev/null; e2e_cleanup' EXIT
trap 'exit 1' HUP INT TERM PIPE

start_xvfb 1024x768
XDG_RUNTIME_DIR=$E2E_TMP/run
mkdir -m 700 "$XDG_RUNTIME_DIR"
export XDG_RUNTIME_DIR
SOCKET=vindle-e2e
weston --backend=x11-backend.so --use-pixman --no-config --socket=$SOCKET \
    --width=1024 --height=768 --idle-time=0 >"$E2E_TMP/weston.log" 2>&1 &
WESTON_PID=$!
COMPOSITOR=""
for _ in $(seq 1 250); do
    COMPOSITOR=$(xdotool search --class '^Weston Compositor$' 2>/dev/null | head -n1)
    [ -n "$COMPOSITOR" ] && [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break
    kill -0 "$WESTON_PID" 2>/dev/null || {
        sed 's/^/  weston: /' "$E2E_TMP/weston.log" >&2
        fail "weston ended at start"
    }
    sleep 0.02
done
[ -n "$COMPOSITOR" ] || fail "weston's output never appeared"
# The shell's panel along the top, before the game covers it.
for _ in $(seq 1 250); do
    screenshot "$E2E_TMP/desktop.ppm"
    [ "$(pixel "$E2E_TMP/desktop.ppm" 1000 15)" != "0,0,0" ] && break
    sleep 0.02
done
[ "$(pixel "$E2E_TMP/desktop.ppm" 1000 15)" != "0,0,0" ] || fail "weston's shell showed no panel"

# No X display for the game: only Wayland. In the sanitizer build, no leak
# report: the Wayland client libraries and the GL driver SDL loads and
# unloads there keep memory to the end that the leak checker cannot trace
# back to a library (the game's own leaks are looked for on X11).
(cd "$E2E_TMP" && exec env -u DISPLAY SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=$SOCKET \
    SDL_AUDIODRIVER=dummy ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" \
    "$VINDLE4") >"$E2E_TMP/game.log" 2>&1 &
GAME_PID=$!
for _ in $(seq 1 300); do
    screenshot "$E2E_TMP/title.ppm"
    [ "$(pixel "$E2E_TMP/title.ppm" 200 360)" = "192,192,192" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start"
    sleep 0.05
done
[ "$(pixel "$E2E_TMP/title.ppm" 200 360)" = "192,192,192" ] || fail "no title screen on Wayland"
# Full-screen: black where the panel was and in the corners (but the top
# left one, where weston draws its pointer), the game screen centred as on X11.
for at in "1000 15" "40 40" "1023 0" "0 767" "1023 767" "111 83" "912 684"; do
    # shellcheck disable=SC2086
    [ "$(pixel "$E2E_TMP/title.ppm" $at)" = "0,0,0" ] || fail "the game does not cover the output at $at"
done
[ "$(pixel "$E2E_TMP/title.ppm" 112 84)" != "0,0,0" ] || fail "the game screen is not centred"

# Alt+Enter: an ordinary window, which the compositor places; the shell's
# panel shows again. Alt+Enter again: full screen, the panel covered.
# panel_is black|shown: until the panel's pixel is so, two seconds at most.
panel_is() {
    for _ in $(seq 1 40); do
        screenshot "$E2E_TMP/switch.ppm"
        p=$(pixel "$E2E_TMP/switch.ppm" 1000 15)
        if [ "$p" = "0,0,0" ]; then [ "$1" = black ] && return 0; else [ "$1" = shown ] && return 0; fi
        sleep 0.05
    done
    return 1
}
key alt+Return
panel_is shown || fail "Alt+Enter on Wayland left the game covering the output"
key alt+Return
panel_is black || fail "Alt+Enter again on Wayland did not cover the output"

# Keys, typed into weston's window, reach the game through its seat.
key F1
for _ in $(seq 1 100); do
    screenshot "$E2E_TMP/play.ppm"
    heads=$(look heads "$E2E_TMP/play.ppm")
    [ -n "$heads" ] && break
    sleep 0.05
done
[ -n "$heads" ] || fail "F1 started no game on Wayland"
# The worm sets off to the right; Up turns it up the field.
first_y=${heads#*,}
first_y=${first_y%% *}
# On a loaded machine weston's X11 window can drop a key typed into it
# before its seat sees it (the game got F1, so its focus is right): Up is
# typed again, at most three times, when thirty looks have not seen it turn.
turned=""
for _ in 1 2 3; do
    key Up
    for _ in $(seq 1 30); do
        screenshot "$E2E_TMP/play.ppm"
        for h in $(look heads "$E2E_TMP/play.ppm"); do
            [ "${h#*,}" -lt "$first_y" ] && turned=$h
        done
        [ -n "$turned" ] && break
        sleep 0.05
    done
    [ -n "$turned" ] && break
    kill -0 "$GAME_PID" 2>/dev/null || break
done
if [ -z "$turned" ]; then
    sed 's/^/  game: /' "$E2E_TMP/game.log" >&2
    sed 's/^/  weston: /' "$E2E_TMP/weston.log" | tail -n 20 >&2
    fail "Up did not turn the worm on Wayland (head was at row $first_y)"
fi
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape on Wayland: status $EXIT_STATUS"
[ -s "$E2E_TMP/game.log" ] && fail "the game said something on Wayland"
echo "wayland ok"
