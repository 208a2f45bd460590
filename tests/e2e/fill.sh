# On the most common display, 1920 x 1080, the largest whole scale is 1 and
# would leave the 800 x 600 screen in a sea of black: by default it fills
# the height, 1440 x 1080 at (240, 0), drawn sharp. With --integer-scale it
# is the 800 x 600 box, centred. A click on "F5 Help" opens the help panel
# at both scales, and Enter closes it.
. "$(dirname "$0")/lib.sh"
start_xvfb 1920x1080

SHOT=$E2E_TMP/shot.ppm
shoot() { screenshot "$SHOT"; }
at() { pixel "$SHOT" "$1" "$2"; }
FACE="192,192,192"

# run_game ARGS...: the game covering the display, its window found.
run_game() {
    (cd "$E2E_TMP" && exec env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy "$VINDLE4" "$@") \
        >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    find_window
}
# Where a design pixel's centre lands at scale S with the screen at OX, OY.
out_x() { awk -v d="$1" -v o="$OX" -v s="$S" 'BEGIN { print o + int((d + 0.5) * s) }'; }
out_y() { awk -v d="$1" -v o="$OY" -v s="$S" 'BEGIN { print o + int((d + 0.5) * s) }'; }
# Grey in the about panel clear of its texts; grey in the help panel left of
# its button, where the ground shows while the panel is hidden.
shows_title() { [ "$(at "$(out_x 110)" "$(out_y 466)")" = "$FACE" ]; }
help_open() { [ "$(at "$(out_x 300)" "$(out_y 150)")" = "$FACE" ]; }
wait_for() {
    for _ in $(seq 1 100); do
        shoot
        "$1" && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
        sleep 0.05
    done
    fail "$2"
}
black() { [ "$(at "$1" "$2")" = "0,0,0" ]; }
# help_by_click NAME: F5 Help clicked opens the help, Enter closes it.
help_by_click() {
    help_open && fail "$1: the help panel shows before the click"
    xdotool mousemove "$(out_x 672)" "$(out_y 9)" click 1
    wait_for help_open "$1: a click on \"F5 Help\" did not open the help panel"
    key Return
    for _ in $(seq 1 60); do
        shoot
        help_open || break
        sleep 0.05
    done
    help_open && fail "$1: Enter did not close the help panel"
    echo "$1: a click on \"F5 Help\" opened the help"
}
quit() {
    key Escape
    wait_exit 3
    [ "$EXIT_STATUS" = "0" ] || fail "$1: Escape: status $EXIT_STATUS"
}

# ---- --integer-scale: the 800 x 600 box, centred ----
S=1 OX=560 OY=240
run_game --integer-scale
wait_for shows_title "--integer-scale: no title screen in the centred box"
black 559 300 || fail "--integer-scale: the left margin is not black"
black 1360 300 || fail "--integer-scale: the right margin is not black"
black 900 239 || fail "--integer-scale: the top margin is not black"
black 560 100 || fail "--integer-scale: the screen does not stand in the middle"
black 560 240 && fail "--integer-scale: no start strip at the box's top-left"
# The box as it was drawn: the design's own pixels, for the sharp fill below.
cp "$SHOT" "$E2E_TMP/design.ppm"
help_by_click "--integer-scale"
quit "--integer-scale"

# ---- the default: the height filled, sharp ----
S=1.8 OX=240 OY=0
run_game
wait_for shows_title "sharp: no title screen where the filled screen should lie"
black 239 540 || fail "sharp: the left margin is not black"
black 1680 540 || fail "sharp: the right margin is not black"
# The start strip from the left edge to the right one along the top row,
# the ground down to the playfield's last row, black under it.
black 240 0 && fail "sharp: the screen does not start at (240, 0)"
black 1679 0 && fail "sharp: the screen does not reach x 1679"
black "$(out_x 400)" "$(out_y 591)" && fail "sharp: the playfield does not reach down to row 1064"
black "$(out_x 400)" 1079 || fail "sharp: the game screen's black bottom is not at the display's"
# Sharp: each pixel repeated by 2 and smoothed down to 1.8, so only the seams
# between two pixels blend. The about panel, which stands still, is checked
# pixel for pixel against the box drawn that way from the design's pixels.
python3 - "$E2E_DIR" "$E2E_TMP/design.ppm" "$SHOT" <<'EOF' || fail "sharp: the filled screen is not the design drawn sharp"
import math, sys
sys.path.insert(0, sys.argv[1])
from screen import Shot

design, shown = Shot(sys.argv[2]), Shot(sys.argv[3])
DX, DY, OX = 560, 240, 240

def taps(out, size):
    """(design pixel, share of the next) of each output pixel: repeated by
    the smallest whole number that reaches out, then sampled linearly."""
    n = -(-out // size)
    big = size * n
    result = []
    for u in range(out):
        t = (u + 0.5) * big / out - 0.5
        i = min(max(math.floor(t), 0), big - 1)
        share = t - math.floor(t) if 0 <= t < big - 1 else 0.0
        result.append((i // n, share if (i + 1) // n != i // n else 0.0))
    return result

cols, rows = taps(1440, 800), taps(1080, 600)
worst, checked = 0, 0
# The about panel (80, 176) 281 x 361, inside its edges.
for v in range(math.ceil(178 * 1.8), math.floor(535 * 1.8)):
    y, sy = rows[v]
    for u in range(math.ceil(82 * 1.8), math.floor(359 * 1.8)):
        x, sx = cols[u]
        got = shown.rgb(OX + u, v)
        for ch in range(3):
            p = lambda xx, yy: design.rgb(DX + xx, DY + yy)[ch]
            top = p(x, y) * (1 - sx) + p(x + 1, y) * sx
            bottom = p(x, y + 1) * (1 - sx) + p(x + 1, y + 1) * sx
            want = top * (1 - sy) + bottom * sy
            worst = max(worst, abs(got[ch] - want))
        checked += 1
print(f"sharp: {checked} pixels of the about panel within {worst:.1f} of the design drawn sharp")
sys.exit(0 if worst <= 3 else 1)
EOF
help_by_click "sharp"
quit "sharp"
echo "fill ok"
