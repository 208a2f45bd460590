# F1 starts a game in the Windows program, and the worm's head moves a cell
# of 20 pixels every 100 ms, to the right on a fresh board, with the status
# bar's four lives; Escape then ends the program with status 0.
. "$(dirname "$0")/lib.sh"
start_display 1024x768
start_game "$E2E_TMP"
start_red_game || fail "F1 started no game with four lives"

# shots SECONDS: screenshots as fast as they come, each named by the time
# it was taken (ms); read only afterwards, so that reading costs no time.
shots() {
    rm -rf "$E2E_TMP/shots"
    mkdir "$E2E_TMP/shots"
    end=$(($(date +%s%N) / 1000000 + $1 * 1000))
    while :; do
        t=$(($(date +%s%N) / 1000000))
        [ "$t" -ge "$end" ] && break
        screenshot "$E2E_TMP/shots/$t.ppm"
    done
}

# The speed over the run: the cells the head went from the first shot with
# one head to the last on the same row (the edges wrap round: 40 columns),
# against the time between them. A shot takes some tens of ms, so a cell or
# two either way is the shots', not the game's. A run in which a drifting
# obstacle took the worm (no head, two heads, a new row) is tried again.
measure() {
    first=""
    last=""
    for f in $(ls "$E2E_TMP/shots" | sort -n); do
        h=$(look heads "$E2E_TMP/shots/$f")
        case "$h" in *" "* | "") continue ;; esac
        t=${f%.ppm}
        if [ -z "$first" ]; then
            first="$t $h"
        else
            last="$t $h"
        fi
    done
    [ -n "$first" ] && [ -n "$last" ] || return 1
    set -- $first $last
    t0=$1 x0=${2%,*} y0=${2#*,} t1=$3 x1=${4%,*} y1=${4#*,}
    [ "$y0" = "$y1" ] || return 1
    CELLS=$(((x1 - x0 + 800) % 800 / 20))
    MS=$((t1 - t0))
    return 0
}

tries=0
while :; do
    tries=$((tries + 1))
    [ $tries -gt 3 ] && fail "three runs without one steady head: the worm never ran unhindered"
    shots 2
    measure && break
    sleep 2
done
expected=$(((MS + 50) / 100))
diff=$((CELLS - expected))
[ $diff -ge -2 ] && [ $diff -le 2 ] ||
    fail "the head went $CELLS cells in $MS ms: not one cell of 20 px per 100 ms (about $expected)"
echo "the head went $CELLS cells of 20 px in $MS ms (one per 100 ms: $expected)"
key Escape
wait_exit 10
[ "$EXIT_STATUS" = "0" ] || fail "Escape during the game: status $EXIT_STATUS"
