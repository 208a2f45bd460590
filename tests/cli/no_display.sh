# Started where no display can be opened (no DISPLAY, no WAYLAND_DISPLAY, as
# over SSH), the game says so in one line and ends with status 1, rather
# than running on invisibly; only a driver named in SDL_VIDEODRIVER may be
# one that shows nothing.
set -u
: "${VINDLE4:?the program to run}"
TMP=$(mktemp -d /tmp/vindle-nodisplay-XXXXXX)
PID=""
cleanup() {
    [ -n "$PID" ] && kill "$PID" 2>/dev/null && wait "$PID" 2>/dev/null
    rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

fail() {
    echo "FAIL: $*" >&2
    [ -s "$TMP/err" ] && sed 's/^/  stderr: /' "$TMP/err" >&2
    exit 1
}

# start SECONDS ENV...: the game in the scratch folder with only the given
# environment beside PATH and HOME; waits up to SECONDS for its end and sets
# RC to its status, or "running".
start() {
    limit=$1
    shift
    (cd "$TMP" && exec env -i PATH="$PATH" HOME="$TMP" LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" "$@" "$VINDLE4") >"$TMP/out" 2>"$TMP/err" &
    PID=$!
    RC=running
    for _ in $(seq 1 $((limit * 20))); do
        state=$(ps -o stat= -p "$PID" 2>/dev/null | cut -c1)
        if [ -z "$state" ] || [ "$state" = Z ]; then
            wait "$PID"
            RC=$?
            PID=""
            return 0
        fi
        sleep 0.05
    done
}

# No display, the sound left to SDL as on a real machine: the display is
# looked for first, so no sound line comes either.
start 10
[ "$RC" = 1 ] || fail "no display: status $RC, not 1"
[ "$(wc -l <"$TMP/err")" = 1 ] || fail "no display: not exactly one line on standard error"
grep -q '^vindle4: no display to open the window on' "$TMP/err" || fail "no display: $(cat "$TMP/err")"
[ -s "$TMP/out" ] && fail "no display: wrote to standard output"
[ -e "$TMP/Vindle4.qwe" ] && fail "no display: the table was written"

# A DISPLAY that names no server is no display either.
start 10 DISPLAY=:64999
[ "$RC" = 1 ] || fail "a DISPLAY with no server: status $RC, not 1"
[ "$(wc -l <"$TMP/err")" = 1 ] || fail "a DISPLAY with no server: not exactly one line"

# Named by SDL_VIDEODRIVER, the invisible driver is used: the game runs.
start 2 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
[ "$RC" = running ] || fail "SDL_VIDEODRIVER=offscreen: ended with status $RC"
kill "$PID" && wait "$PID" 2>/dev/null
PID=""
echo "no display ok"
