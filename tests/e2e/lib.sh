# Shared helpers for the end-to-end tests: the real executable in its own
# Xvfb server, driven by xdotool, looked at by screenshots.
# Each script sources this file; VINDLE4 names the executable.
set -u

E2E_DIR=$(cd "$(dirname "$0")" && pwd)
E2E_SOURCE=${VINDLE_SOURCE:-$(cd "$E2E_DIR/../.." && pwd)}
E2E_TMP=$(mktemp -d /tmp/vindle-e2e-XXXXXX)
XVFB_PID=""
GAME_PID=""

e2e_cleanup() {
    [ -n "$GAME_PID" ] && kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
    rm -rf "$E2E_TMP"
}
trap e2e_cleanup EXIT
# Killed (a time limit, Ctrl-C): the cleanup still runs.
trap 'exit 1' HUP INT TERM PIPE

fail() {
    echo "FAIL: $*" >&2
    [ -f "$E2E_TMP/game.log" ] && sed 's/^/  game: /' "$E2E_TMP/game.log" >&2
    exit 1
}

# start_xvfb WIDTHxHEIGHT [SERVER OPTIONS]: a server of its own on a free
# display number.
# -noreset: by default the server starts afresh whenever its last client
# leaves, and a game connecting just then, while the window is looked for,
# is turned away.
start_xvfb() {
    size=${1:-1024x768}
    [ $# -gt 0 ] && shift
    exec 3>"$E2E_TMP/display"
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset "$@" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    for _ in $(seq 1 100); do
        [ -s "$E2E_TMP/display" ] && break
        sleep 0.05
    done
    [ -s "$E2E_TMP/display" ] || fail "Xvfb did not start"
    DISPLAY=":$(head -n1 "$E2E_TMP/display")"
    export DISPLAY
}

# start_game [DIR]: the game, started in DIR (its high-score folder), on
# this X server and no other video driver: without one it ends at once.
start_game() {
    dir=${1:-$E2E_TMP}
    (cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$VINDLE4") \
        >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    wait_for_window
}

# find_window: sets WINDOW to the game's window once it is there. Generous
# limits: a loaded machine may take seconds.
find_window() {
    WINDOW=""
    for _ in $(seq 1 500); do
        WINDOW=$(xdotool search --name '^Vindle 4$' 2>/dev/null | head -n1)
        [ -n "$WINDOW" ] && break
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start"
        sleep 0.02
    done
    [ -n "$WINDOW" ] || fail "no window appeared"
}

# wait_for_window: the window, and then its first frame: the title screen,
# known by the about panel's face.
wait_for_window() {
    find_window
    for _ in $(seq 1 100); do
        screenshot "$E2E_TMP/first.ppm"
        [ "$(pixel "$E2E_TMP/first.ppm" 200 360)" = "192,192,192" ] && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start"
        sleep 0.1
    done
    fail "the window never showed the title screen"
}

key() { xdotool key --delay 30 "$@"; }

# Shots as plain 8-bit pixmaps: quick to write and to read.
screenshot() { import -window root -depth 8 "$1"; }

# look QUESTION SHOT [ARGS]: what a screenshot shows (see screen.py). The
# pictures it compares with are the game's own, made plain pixmaps once.
PICTURES="$E2E_TMP/pictures"
export PICTURES
make_pictures() {
    [ -d "$PICTURES" ] && return 0
    mkdir -p "$PICTURES"
    for p in back Svans expl1 expl2 expl3 expl4 Dod1 Dod2; do
        convert "$E2E_SOURCE/assets/pictures/$p.png" -depth 8 "$PICTURES/$p.ppm"
    done
}
look() {
    make_pictures
    python3 "$E2E_DIR/screen.py" "$@"
}

# pixel FILE X Y: the colour at a point as "r,g,b".
pixel() {
    convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# wait_exit SECONDS: waits for the game to end; sets EXIT_STATUS to its
# status, or to "timeout". (Not in a subshell: only this shell can wait.)
wait_exit() {
    limit=$1
    EXIT_STATUS=timeout
    for _ in $(seq 1 $((limit * 50))); do
        state=$(ps -o stat= -p "$GAME_PID" 2>/dev/null | cut -c1)
        # Gone, or a zombie waiting to be reaped: it has ended either way.
        if [ -z "$state" ] || [ "$state" = "Z" ]; then
            wait "$GAME_PID"
            EXIT_STATUS=$?
            GAME_PID=""
            return 0
        fi
        sleep 0.02
    done
}
