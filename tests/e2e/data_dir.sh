# --data-dir DIR: the table is read from DIR, not from the folder the game
# is started in. A Vindle4.qwe in DIR that is a folder, not a table, is
# reported in a message box at start; started in the same clean folder
# without the option, the game shows no message.
. "$(dirname "$0")/lib.sh"
start_xvfb 1024x768
DIR="$E2E_TMP/scores"
mkdir -p "$DIR/Vindle4.qwe" "$E2E_TMP/start"
SHOT="$E2E_TMP/shot.ppm"

# run ARGS...: the game in a window at 0,0, started in the clean folder.
run() {
    (cd "$E2E_TMP/start" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4" --window "$@") \
        >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    find_window
}
# What the 800 x 600 window shows: "message" (the message box's title bar,
# navy, across the middle of the screen), "title" (the about panel's face)
# or "other".
shows() {
    import -window "$WINDOW" -depth 8 "$SHOT"
    if [ "$(pixel "$SHOT" 400 248)" = "0,0,128" ]; then echo message
    elif [ "$(pixel "$SHOT" 110 466)" = "192,192,192" ]; then echo title
    else echo other; fi
}
wait_shows() {
    for _ in $(seq 1 100); do
        [ "$(shows)" = "$1" ] && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
        sleep 0.05
    done
    fail "$2: the window shows $(shows), not $1"
}
stop() {
    kill "$GAME_PID" 2>/dev/null && wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
    for _ in $(seq 1 100); do
        xdotool search --name '^Vindle 4$' >/dev/null 2>&1 || return 0
        sleep 0.02
    done
}

run --data-dir "$DIR"
wait_shows message "--data-dir DIR with a folder for its table"
stop
run "--data-dir=$DIR"
wait_shows message "--data-dir=DIR with a folder for its table"
stop
run
wait_shows title "no --data-dir, a clean folder"
sleep 0.5
[ "$(shows)" = title ] || fail "no --data-dir, a clean folder: a message came"
echo "data dir ok"
