# The game under limits too small for it: too few file descriptors, too
# little memory. It ends saying which, never blaming the display, never
# "std::bad_alloc", never an abort. (No sanitizer runs under either limit:
# its checks need descriptors of their own, its shadow memory a vast address
# space.)
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
DIR="$E2E_TMP/scores"
mkdir -p "$DIR"

# With four descriptors allowed the display's second connection cannot be
# opened: the game says it is short of files, not that there is no display.
(cd "$DIR" && ulimit -n 4 && exec env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy "$VINDLE4") \
    >"$E2E_TMP/game.log" 2>&1 3>&- &
GAME_PID=$!
wait_exit 10
[ "$EXIT_STATUS" = 1 ] || fail "ulimit -n 4: status $EXIT_STATUS, not 1"
[ "$(wc -l <"$E2E_TMP/game.log")" = 1 ] || fail "ulimit -n 4: not one line"
grep -q '^vindle4: cannot start the display: too many files open' "$E2E_TMP/game.log" ||
    fail "ulimit -n 4: $(cat "$E2E_TMP/game.log")"

# Too little memory (ulimit -v): the game either starts or ends saying it is
# out of memory. The limits tried close in on the least the game starts with
# on this machine, where its own allocations are the ones that fail (below,
# the loader cannot map the libraries or its threads' storage, which is no
# line of ours).
#
# try KB: the game under a limit of KB kilobytes; sets OUTCOME to "started"
# (its window came up; it is ended) or to its exit status, with its lines
# in game.log.
try() {
    (cd "$DIR" && ulimit -v "$1" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4" --window) \
        >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    for _ in $(seq 1 100); do
        if xdotool search --name '^Vindle 4$' >/dev/null 2>&1; then
            kill "$GAME_PID" 2>/dev/null
            wait "$GAME_PID" 2>/dev/null
            GAME_PID=""
            OUTCOME=started
            return 0
        fi
        state=$(ps -o stat= -p "$GAME_PID" 2>/dev/null | cut -c1)
        if [ -z "$state" ] || [ "$state" = Z ]; then
            wait "$GAME_PID"
            OUTCOME=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.05
    done
    fail "under ulimit -v $1 the game neither started nor ended"
}

# x_library_crash KB: the game run again under gdb with only itself held to
# KB kilobytes; true where it crashes inside libX11 or libxcb. The backtrace
# is kept in crash.log.
x_library_crash() {
    command -v gdb >/dev/null 2>&1 || { echo "gdb is missing (tools/setup/packages.sh lists it)" >&2; return 1; }
    (cd "$DIR" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy timeout 20 gdb -batch -nx \
        -ex "set exec-wrapper sh -c 'ulimit -v $1 && exec \"\$0\" \"\$@\"'" -ex run -ex bt \
        --args "$VINDLE4" --window) >"$E2E_TMP/crash.log" 2>&1
    sed 's/^/  gdb: /' "$E2E_TMP/crash.log" | grep -E '^  gdb: (#|Program)' >&2
    grep -m1 '^#0 ' "$E2E_TMP/crash.log" | grep -q -E 'from /(usr/)?lib/.*/lib(X11|xcb)[.-]'
}

# The least limit that starts it, to 4 MB.
least=""
for mb in $(seq 16 4 256); do
    try $((mb * 1024))
    if [ "$OUTCOME" = started ]; then
        least=$((mb * 1024))
        break
    fi
done
[ -n "$least" ] || fail "the game started under no limit up to 256 MB"
echo "starts under ulimit -v $least"

said=0
kb=$((least - 8 * 1024))
while [ "$kb" -lt "$least" ]; do
    try "$kb"
    case "$OUTCOME" in
    started) ;;
    127) grep -q -e 'error while loading shared libraries' -e 'cannot allocate TLS data structures' \
        "$E2E_TMP/game.log" ||
        fail "ulimit -v $kb: status 127 without the loader's line: $(cat "$E2E_TMP/game.log")" ;;
    1)
        grep -q 'std::bad_alloc' "$E2E_TMP/game.log" && fail "ulimit -v $kb: said std::bad_alloc"
        grep -q 'no display' "$E2E_TMP/game.log" && fail "ulimit -v $kb: blamed the display"
        # Ours, or Xlib's own end when its connection runs short.
        if grep -q '^vindle4: .*out of memory$' "$E2E_TMP/game.log"; then
            said=$((said + 1))
        else
            grep -q 'Cannot allocate memory' "$E2E_TMP/game.log" ||
                fail "ulimit -v $kb: status 1 without saying memory: $(cat "$E2E_TMP/game.log")"
        fi
        ;;
    134 | 139)
        # Xlib ends without checking its own allocations here (its locale
        # data, its replies): that is taken only where the crash is seen
        # inside the X libraries, under the same limit in gdb.
        if ! grep -q '^\[xcb\]' "$E2E_TMP/game.log" && ! x_library_crash "$kb"; then
            fail "ulimit -v $kb: status $OUTCOME: $(cat "$E2E_TMP/game.log")"
        fi
        ;;
    *) fail "ulimit -v $kb: status $OUTCOME: $(cat "$E2E_TMP/game.log")" ;;
    esac
    kb=$((kb + 512))
done
[ "$said" -gt 0 ] || fail "no limit below $least made the game say it was out of memory"
echo "out of memory said under $said of the limits tried"
