# A worm that turns back onto itself dies in a puff of smoke while its ghost
# rises, and then a fresh board comes. Screenshots from the crash on show
# the ghost, the four smoke frames in turn on the crash cell, and then the
# dead worm gone and a new head on its row.
. "$(dirname "$0")/lib.sh"
PICS="$VINDLE_SOURCE/assets/pictures"
GROUND="$PICS/back.png"
# The playfield's top-left corner on the screen: the game screen stands at
# (112, 84) and the playfield 52 below its top.
FX=112
FY=136

# first_ghost_x SHOT X Y W H: the leftmost column of the ghost's pale green,
# exactly, in a part of the screen; empty when there is none.
first_ghost_x() {
    convert "$1" -crop "$4x$5+$2+$3" +repage txt:- | grep -F 'srgb(140,165,123)' | cut -d, -f1 | sort -n | head -n1
}

start_xvfb 1024x768
start_game
# The worm starts two long and heads right along row 20; its third segment
# comes about 3 s after the start. A drifting obstacle may kill it before
# then, which the lives show as a ghost: then that game is left to end its
# sequence and a new one is started.
tries=0
while :; do
    key F1
    sleep 3.5
    screenshot "$E2E_TMP/before.ppm"
    [ -z "$(first_ghost_x "$E2E_TMP/before.ppm" 188 107 94 24)" ] && break
    tries=$((tries + 1))
    [ $tries -lt 3 ] || fail "the worm died by itself before every turn"
    echo "the worm died before the turn; a new game"
    sleep 2
done
key Left
# Shots as plain pixmaps: writing a PNG takes far longer than taking a shot.
t0=$(date +%s%N)
n=0
while [ $n -lt 40 ]; do
    screenshot "$E2E_TMP/shot$n.ppm"
    echo "$n $(( ($(date +%s%N) - t0) / 1000000 ))" >>"$E2E_TMP/times"
    n=$((n + 1))
    sleep 0.05
done
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"

# differing A B: how many pixels two crops differ in.
differing() {
    compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1
}
# cell SHOT X Y: a 20 x 20 cell of the playfield in a screenshot.
cell() {
    echo "$1[20x20+$((FX + $2))+$((FY + $3))]"
}

# The ghost: its pale green on the top two rows of the field, found in one
# of the first shots; the ghost stands over the crash cell.
first=""
i=0
while [ $i -lt 20 ]; do
    x=$(first_ghost_x "$E2E_TMP/shot$i.ppm" $FX $FY 800 40)
    if [ -n "$x" ]; then
        first=$i
        break
    fi
    i=$((i + 1))
done
[ -n "$first" ] || fail "no ghost in the shots after the crash"
crash=$((x / 20 * 20))
body=$(((crash + 20) % 800))
ghostAt=$(sed -n "$((first + 1))p" "$E2E_TMP/times" | cut -d' ' -f2)
[ "$ghostAt" -lt 1500 ] || fail "the ghost came $ghostAt ms after the turn"
echo "crash cell ($crash, 20), ghost seen $ghostAt ms after the turn"

# How a picture shows on the ground of cell (X, 20): the picture with its
# black left out, over the playfield's background.
over() {
    out="$E2E_TMP/$1-$2.ppm"
    convert "$GROUND" -crop "20x20+$2+20" +repage \( "$PICS/$1.png" -transparent black \) \
        -composite "$out"
    echo "$out"
}
shows() { [ "$(differing "$(cell "$1" "$2" 20)" "$3")" = 0 ]; }
# heads_on_row SHOT: how many pixels of row 20 show the two colours that
# only the red worm's head pictures have.
heads_on_row() {
    convert "$1" -crop "800x20+$FX+$((FY + 20))" +repage txt:- |
        grep -c -F -e 'srgb(200,32,20)' -e 'srgb(44,6,6)'
}
e1=$(over expl1 $crash)
e2=$(over expl2 $crash)
e3=$(over expl3 $crash)
e4=$(over expl4 $crash)
dead=$(over Svans $body)

# Shot by shot from the ghost on: which smoke frame the crash cell shows (0
# for none), and whether the dead worm's last segment lies beside it. The
# sequence lasts 1.2 to 1.6 s from the crash; shots from 2.2 s after the
# ghost show the board that follows.
frames=""
seen=0
last=0
late=0
deadLate=0
headLate=0
i=$first
while [ $i -lt $n ]; do
    shot="$E2E_TMP/shot$i.ppm"
    since=$(($(sed -n "$((i + 1))p" "$E2E_TMP/times" | cut -d' ' -f2) - ghostAt))
    f=0
    for k in 1 2 3 4; do
        eval "picture=\$e$k"
        shows "$shot" $crash "$picture" && f=$k
    done
    frames="$frames $f"
    if [ $since -ge 2200 ]; then
        late=$((late + 1))
        [ $f = 0 ] || fail "smoke frame $f still on the crash cell $since ms after the ghost"
        shows "$shot" $body "$dead" && deadLate=$((deadLate + 1))
        [ "$(heads_on_row "$shot")" -gt 20 ] && headLate=$((headLate + 1))
    elif [ $f != 0 ]; then
        [ $f -ge $last ] || fail "smoke frame $f after frame $last"
        [ $f = $last ] || seen=$((seen + 1))
        last=$f
        shows "$shot" $body "$dead" || fail "no dead worm beside the smoke in shot $i"
        [ $seen = 1 ] && [ "$(heads_on_row "$shot")" != 0 ] && fail "a head shows on row 20 in shot $i"
    fi
    i=$((i + 1))
done
echo "smoke frames shot by shot:$frames"
[ $seen -ge 3 ] || fail "only $seen smoke frames seen"
[ $late -ge 2 ] || fail "too few shots after the sequence"
[ $deadLate -lt $late ] || fail "the dead worm is still there: no fresh board"
# The fresh board's worm runs along row 20 again, its head shown. (Any shot
# after the sequence will do: a drifter coming down from the top row may
# end the new worm too, and then its head is hidden again.)
[ $headLate -ge 1 ] || fail "no head on row 20 after the sequence"
