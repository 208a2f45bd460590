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

# start_game [DIR [OPTIONS]]: the game, started in DIR (its high-score
# folder), on this X server and no other video driver: without one it ends
# at once. With VINDLE4_WINE set, VINDLE4 is the Windows program, run by
# that Wine.
start_game() {
    dir=${1:-$E2E_TMP}
    [ $# -gt 0 ] && shift
    if [ -n "${VINDLE4_WINE:-}" ]; then
        (cd "$dir" && exec "$VINDLE4_WINE" "$VINDLE4" "$@") >"$E2E_TMP/game.log" 2>&1 &
    else
        (cd "$dir" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
            "$VINDLE4" "$@") >"$E2E_TMP/game.log" 2>&1 &
    fi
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
    for p in back Svans expl1 expl2 expl3 expl4 Dod1 Dod2 p11 p12 p13 p14 p15 p16 p17 p18 \
        p19 p20 P21 p22 p23 p24 p25 p26 p27 p28 p29 p30; do
        convert "$E2E_SOURCE/assets/pictures/$p.png" -depth 8 "$PICTURES/$p.ppm"
    done
}
look() {
    make_pictures
    python3 "$E2E_SOURCE/tests/e2e/screen.py" "$@"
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

# message_shown: whether the message box shows: its navy title bar somewhere
# in a column through the middle of the game screen (112, 84 on a 1024 x 768
# display, the game covering it).
message_shown() {
    screenshot "$E2E_TMP/box.ppm"
    convert "$E2E_TMP/box.ppm" -crop 1x300+512+234 txt:- | grep -q "#000080"
}
# wait_message yes|no SECONDS: until the message box shows, or is gone.
wait_message() {
    for _ in $(seq 1 $(($2 * 10))); do
        if message_shown; then [ "$1" = yes ] && return 0; else [ "$1" = no ] && return 0; fi
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
        sleep 0.1
    done
    return 1
}

# quit_click: a click on "F6 Quit" of the start strip, which quits whatever
# has the keys (the name field keeps Escape to itself).
quit_click() {
    xdotool mousemove $((112 + 719 + 36)) $((84 + 9)) click 1
}

# name_field: the colour of the name field (game screen 496,496, 193 x 21)
# on the high-score panel: white while a name is due, the grey face while
# disabled, "none" while hidden with its panel during a game. Two points of
# the field and one of the panel's face beside it, so that no sprite of the
# playfield passes for them (the panel is drawn over the playfield). SHOT is
# the screenshot it takes.
SHOT="$E2E_TMP/last.ppm"
name_field() {
    screenshot "$SHOT"
    a=$(pixel "$SHOT" $((112 + 496 + 100)) $((84 + 496 + 10)))
    b=$(pixel "$SHOT" $((112 + 496 + 180)) $((84 + 496 + 15)))
    face=$(pixel "$SHOT" $((112 + 448 + 10)) $((84 + 176 + 300)))
    if [ "$a" = "$b" ] && [ "$face" = "192,192,192" ]; then echo "$a"; else echo "none"; fi
}

# start_red_game: F1, and a shot that shows the game's four lives; false
# where none comes.
start_red_game() {
    key F1
    for _ in $(seq 1 50); do
        screenshot "$SHOT"
        [ "$(look lives "$SHOT")" = 4 ] && return 0
        sleep 0.1
    done
    return 1
}

# enter_name NAME: typed into the open name field and entered; fails the
# script unless the field closes.
enter_name() {
    xdotool type --delay 40 "$1"
    key Return
    for _ in $(seq 1 50); do
        [ "$(name_field)" = "192,192,192" ] && return 0
        sleep 0.2
    done
    fail "the field did not close after Enter"
}

# play_to_name_entry: F1 on the title screen, then crashes until the game is
# over and the name field opens (a table whose tenth score is below zero
# takes any score). With FOOD_FIRST=yes the worm is steered to a food first
# (steer.py), and the game's 10 points beat a table a new program keeps.
# Sets ROUNDS, and keeps a screenshot of the first board
# with its foods in FIRST_BOARD when that names a file; on failure returns 1 with PLAY_FAILURE set.
# Rounds of a turn back onto the worm's body, each watched until a life is
# gone (the lives of the top bar show a ghost for it) or, on the last life,
# the name field opens. The worm heads right on a fresh board, left after
# a harmless turn at length two: Left and then Right reverse it either way.
# A fresh board comes at most 1.6 s after a crash and starts the worm two
# long; it is three long at most 3 s later. A drifting obstacle may take a
# life too, which counts the same; a round that takes none is tried again.
play_to_name_entry() {
    if ! start_red_game; then
        PLAY_FAILURE="F1 started no game with four lives"
        return 1
    fi
    lives=4
    if [ "${FOOD_FIRST:-}" = yes ]; then
        make_pictures
        if ! python3 "$E2E_SOURCE/tests/e2e/steer.py" "$E2E_TMP/steer.ppm"; then
            PLAY_FAILURE="no food eaten"
            return 1
        fi
        screenshot "$SHOT"
        lives=$(look lives "$SHOT")
    fi
    # The first board once its foods show, the same in two looks running
    # (no frame half drawn), for a script that compares it; in the same 3.2 s.
    # A worm steered to its food goes straight on to its crashes.
    wait_ms=3200
    [ "${FOOD_FIRST:-}" = yes ] && wait_ms=0
    until=$(($(date +%s%N) / 1000000 + wait_ms))
    board_seen=${FIRST_BOARD:+no}
    foods_before=""
    while [ "$(($(date +%s%N) / 1000000))" -lt "$until" ]; do
        if [ "$board_seen" = no ]; then
            screenshot "$SHOT"
            foods_now=$(look foods "$SHOT")
            if [ -n "$foods_now" ] && [ "$foods_now" = "$foods_before" ]; then
                cp "$SHOT" "$FIRST_BOARD"
                board_seen=yes
            fi
            foods_before=$foods_now
        else
            sleep 0.05
        fi
    done
    ROUNDS=0
    give_up=$(($(date +%s) + 120))
    while [ "$(date +%s)" -lt $give_up ]; do
        ROUNDS=$((ROUNDS + 1))
        key Left
        sleep 0.4
        key Right
        shown=$lives
        for _ in $(seq 1 15); do
            sleep 0.2
            [ "$(name_field)" = "255,255,255" ] && return 0
            shown=$(look lives "$SHOT")
            [ "$shown" -lt "$lives" ] && break
        done
        if [ "$shown" -lt "$lives" ]; then
            lives=$shown
            sleep 5
        fi
    done
    PLAY_FAILURE="no name entry after $ROUNDS rounds of crashes"
    return 1
}

# list_line SCORE NAME: the list line of a score, the way the game makes it.
list_line() {
    if [ "$1" -ge 10000 ]; then fill="p"
    elif [ "$1" -ge 1000 ]; then fill=" p"
    elif [ "$1" -ge 100 ]; then fill="  p"
    elif [ "$1" -ge 10 ]; then fill="   p"
    else fill="    p"; fi
    printf '%s%s   %s' "$1" "$fill" "$2"
}

# write_table FILE "SCORES" "NAMES": a table file of ten scores and names.
write_table() {
    : >"$1"
    for s in $2; do printf '%s\r\n' "$s" >>"$1"; done
    i=0
    for n in $3; do
        i=$((i + 1))
        s=$(echo $2 | cut -d' ' -f$i)
        printf '%s\r\n' "$(list_line "$s" "$n")" >>"$1"
    done
}
