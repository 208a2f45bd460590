# Two games share one table folder, each in a server of its own: the first
# given it by --data-dir, the second started in it. Both are played to a
# name entry at the same time, twice over:
#  - Enter in one, and in the other 5 s later: the second save keeps the
#    first's entry;
#  - Enter in both at once: the two saves meet in the folder, and both
#    entries are kept.
# Each time the file is twenty CR LF lines, the table before with both
# entries at their ranks, no vindle4.$$$ is left, and neither game shows or
# gives a message. A game that saved the table it had read at start would
# lose an entry each time.
. "$(dirname "$0")/lib.sh"

DIR="$E2E_TMP/scores"
FILE="$DIR/Vindle4.qwe"
TEMP="$DIR/vindle4.\$\$\$"
mkdir -p "$DIR" "$E2E_TMP/elsewhere"

# The second server, both games and both players are this script's own;
# lib.sh's cleanup sees to GAME_PID and XVFB_PID, this one to the rest.
X1_PID=""
X2_PID=""
G1_PID=""
G2_PID=""
P1_PID=""
P2_PID=""
two_cleanup() {
    for pid in $P1_PID $P2_PID $G1_PID $G2_PID; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    GAME_PID=""
    for pid in $X1_PID $X2_PID; do
        kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    done
    [ "$XVFB_PID" = "$X1_PID" ] || [ "$XVFB_PID" = "$X2_PID" ] && XVFB_PID=""
    e2e_cleanup
}
trap two_cleanup EXIT

# Four ranks of -1 at the foot: each of the four entries beats them, so
# none of the four can push out another.
OLD_SCORES="900 800 700 600 500 400 -1 -1 -1 -1"
OLD_NAMES="Kit Lou Max Ned Oda Pia Quin Ros Sam Tor"
write_table "$FILE" "$OLD_SCORES" "$OLD_NAMES"

# with_entry SCORE NAME <TABLE: the table as the game puts an entry in: in
# place of the tenth, then up past every lower score (below equal ones).
with_entry() {
    line=$(list_line "$1" "$2")
    tr -d '\r' | awk -v score="$1" -v entry="$line" '
        { row[NR] = $0 }
        END {
            for (i = 1; i <= 9; i++) { s[i] = row[i] + 0; l[i] = row[i + 10] }
            s[10] = score + 0; l[10] = entry
            for (i = 9; i >= 1; i--)
                if (s[i + 1] > s[i]) {
                    t = s[i]; s[i] = s[i + 1]; s[i + 1] = t
                    t = l[i]; l[i] = l[i + 1]; l[i + 1] = t
                }
            for (i = 1; i <= 10; i++) printf "%d\r\n", s[i]
            for (i = 1; i <= 10; i++) printf "%s\r\n", l[i]
        }'
}

# The file's lines on one line, for a message.
table() { tr -d '\r' <"$FILE" | tr '\n' '|'; }

# entry_score NAME: the score saved beside the name, empty where the file
# has no line for it.
entry_score() {
    rank=$(tr -d '\r' <"$FILE" | sed -n '11,20p' | grep -n -- "   $1\$" | head -n1 | cut -d: -f1)
    [ -n "$rank" ] && tr -d '\r' <"$FILE" | sed -n "${rank}p"
}

# use N: the lib's helpers (key, wait_for_window ...) work on game N.
use() {
    if [ "$1" = 1 ]; then DISPLAY=$D1 GAME_PID=$G1_PID; else DISPLAY=$D2 GAME_PID=$G2_PID; fi
    export DISPLAY
}

# state N: sets LIVES, FIELD (white, grey or none) and BOX (message or
# clear) from a shot of game N's screen.
state() {
    use "$1"
    screenshot "$E2E_TMP/shot$1.ppm"
    set -- $(look entry "$E2E_TMP/shot$1.ppm")
    LIVES=$1 FIELD=$2 BOX=$3
}

# A failure names what both screens showed last, keeps the pictures, and
# shows the file and what each game said.
fail_shown() {
    for n in 1 2; do
        state $n 2>/dev/null
        kept="${TMPDIR:-/tmp}/vindle-e2e-two_games-game$n-failure.png"
        convert "$E2E_TMP/shot$n.ppm" "$kept" 2>/dev/null
        if running; then shown=running; else shown=ended; fi
        echo "game $n ($shown): lives $LIVES, name field $FIELD, $BOX (screen: $kept)" >&2
        sed "s/^/  game $n: /" "$E2E_TMP/game$n.log" >&2
    done
    echo "the file: $(table)" >&2
    fail "$*"
}

# running: the game of GAME_PID has not ended (a zombie not yet waited for
# has).
running() {
    case $(ps -o stat= -p "$GAME_PID" 2>/dev/null | tr -d " ") in
    "" | Z*) return 1 ;;
    esac
}

# A message of the game goes to standard error too.
said() { grep -c '^vindle4: ' "$E2E_TMP/game$1.log"; }

# play N: game N from F1 to its name entry, on its own (in the background,
# beside the other): rounds of a turn back onto the worm's body, each
# watched until a life is gone (the lives of the top bar show a ghost for
# it) or, on the last life, the name field opens. The worm heads right on
# a fresh board, left after a harmless turn at length two: Left and then
# Right reverse it either way. A fresh board comes at most 1.6 s after a
# crash and starts the worm two long; it is three long at most 3 s later.
# A drifting obstacle may take a life too, which counts the same; a round
# that takes none is tried again. Writes "over ROUNDS" or what went wrong
# to play.N.
play() {
    n=$1
    out="$E2E_TMP/play.$n"
    use "$n"
    key F1
    started=no
    for _ in $(seq 1 100); do
        state "$n"
        [ "$LIVES" = 4 ] && [ "$FIELD" = none ] && { started=yes; break; }
        sleep 0.1
    done
    [ "$started" = yes ] || { echo "F1 started no game with four lives" >"$out"; return 1; }
    sleep 3.2
    lives=4
    round=0
    give_up=$(($(date +%s) + 150))
    while [ "$(date +%s)" -lt $give_up ]; do
        running || { echo "the game ended in play" >"$out"; return 1; }
        round=$((round + 1))
        key Left
        sleep 0.4
        key Right
        shown=$lives
        for _ in $(seq 1 15); do
            sleep 0.2
            state "$n"
            if [ "$FIELD" = white ]; then
                echo "over $round" >"$out"
                return 0
            fi
            shown=$LIVES
            [ "$shown" -lt "$lives" ] && break
        done
        if [ "$shown" -lt "$lives" ]; then
            lives=$shown
            sleep 5
        fi
    done
    echo "no name entry after $round rounds of crashes" >"$out"
    return 1
}

# play_both ROUND NAME1 NAME2: both games played to their name entries at
# once, and each name typed into its field.
play_both() {
    rm -f "$E2E_TMP/play.1" "$E2E_TMP/play.2"
    play 1 &
    P1_PID=$!
    play 2 &
    P2_PID=$!
    wait "$P1_PID"
    wait "$P2_PID"
    P1_PID="" P2_PID=""
    for n in 1 2; do
        result=$(cat "$E2E_TMP/play.$n" 2>/dev/null)
        case $result in
        over*) ;;
        *) fail_shown "$1: game $n: ${result:-its player ended without a word}" ;;
        esac
    done
    echo "$1: name entries after $(cut -d' ' -f2 "$E2E_TMP/play.1") and $(cut -d' ' -f2 "$E2E_TMP/play.2") rounds"
    # Turn keys still on their way went to the field before the name does.
    use 1
    xdotool type --delay 40 "$2"
    use 2
    xdotool type --delay 40 "$3"
}

# saved ROUND N...: waits until each game named has closed its field (its
# save done) or shows a message box; adds what went wrong to PROBLEMS, and
# sets STUCK where a game is left unable to play on.
PROBLEMS=""
STUCK=no
problem() {
    case "; $PROBLEMS; " in *"; $1; "*) return ;; esac
    PROBLEMS="${PROBLEMS:+$PROBLEMS; }$1"
}
saved() {
    round=$1
    shift
    for n in "$@"; do
        for _ in $(seq 1 100); do
            state "$n"
            [ "$BOX" = message ] || [ "$FIELD" = grey ] && break
            sleep 0.2
        done
        if [ "$BOX" = message ]; then
            problem "$round: game $n shows a message box"
            STUCK=yes
        elif [ "$FIELD" != grey ]; then
            problem "$round: game $n did not close its field after Enter"
            STUCK=yes
        fi
    done
}

# no_messages ROUND: neither game shows a message box or has given one.
no_messages() {
    for n in 1 2; do
        state "$n"
        [ "$BOX" = message ] && problem "$1: game $n shows a message box"
        [ "$(said $n)" -eq 0 ] || problem "$1: game $n gave a message"
    done
}

# check_file ROUND BEFORE NAME1 NAME2 [NAME2 NAME1]: the file is twenty CR LF
# lines, no temporary is left, and it is the table BEFORE with the two
# entries put in, in one of the orders given (of two equal scores the one
# saved first stands higher). Prints what is wrong, nothing if all is well.
check_file() {
    round=$1 before=$2
    shift 2
    [ -e "$TEMP" ] && { echo "$round: vindle4.\$\$\$ was left behind"; return; }
    lines=$(wc -l <"$FILE")
    [ "$lines" -eq 20 ] || { echo "$round: the file has $lines lines: $(table)"; return; }
    crlf=$(grep -c "$(printf '\r')\$" "$FILE")
    [ "$crlf" -eq 20 ] || { echo "$round: only $crlf lines of the file end in CR LF"; return; }
    for name in "$1" "$2"; do
        [ -n "$(entry_score "$name")" ] || { echo "$round: no line for \"$name\" in the file: $(table)"; return; }
    done
    while [ $# -ge 2 ]; do
        with_entry "$(entry_score "$1")" "$1" <"$before" |
            with_entry "$(entry_score "$2")" "$2" >"$E2E_TMP/expected"
        cmp -s "$E2E_TMP/expected" "$FILE" && return
        shift 2
    done
    echo "$round: the file is not the table before with both entries at their ranks: $(table)" \
        "(wanted: $(tr -d '\r' <"$E2E_TMP/expected" | tr '\n' '|'))"
}

start_xvfb 800x600
X1_PID=$XVFB_PID D1=$DISPLAY
start_xvfb 800x600
X2_PID=$XVFB_PID D2=$DISPLAY
make_pictures

(cd "$E2E_TMP/elsewhere" &&
    exec env DISPLAY="$D1" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$VINDLE4" --data-dir "$DIR") \
    >"$E2E_TMP/game1.log" 2>&1 &
G1_PID=$!
(cd "$DIR" &&
    exec env DISPLAY="$D2" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$VINDLE4") \
    >"$E2E_TMP/game2.log" 2>&1 &
G2_PID=$!
for n in 1 2; do
    use $n
    wait_for_window
    state $n
    [ "$FIELD" = grey ] && [ "$BOX" = clear ] || fail_shown "game $n: no closed name field on the title screen"
done

# Saves 5 s apart: the second game reads the first's entry before it saves.
play_both "5 s apart" "Ada One" "Bo Two"
cp "$FILE" "$E2E_TMP/before"
use 1
key Return
saved "5 s apart" 1
sleep 5
use 2
key Return
saved "5 s apart" 2
no_messages "5 s apart"
wrong=$(check_file "5 s apart" "$E2E_TMP/before" "Ada One" "Bo Two")
[ -n "$wrong" ] && problem "$wrong"
# A wrong file alone is told at the end, after the saves at once.
[ "$STUCK" = yes ] && fail_shown "$PROBLEMS"

# Saves at once: the two meet in the folder.
play_both "at once" "Cy Three" "Di Four"
cp "$FILE" "$E2E_TMP/before"
DISPLAY=$D1 xdotool key Return &
k1=$!
DISPLAY=$D2 xdotool key Return &
k2=$!
wait $k1
wait $k2
saved "at once" 1 2
no_messages "at once"
wrong=$(check_file "at once" "$E2E_TMP/before" "Cy Three" "Di Four" "Di Four" "Cy Three")
[ -n "$wrong" ] && problem "$wrong"
[ -z "$PROBLEMS" ] || fail_shown "$PROBLEMS"

for n in 1 2; do
    use $n
    key Escape
    wait_exit 5
    [ "$EXIT_STATUS" = 0 ] || fail_shown "game $n: Escape: status $EXIT_STATUS"
    if [ $n = 1 ]; then G1_PID=""; else G2_PID=""; fi
done
echo "both games kept every entry: $(table)"
