# A worm that turns back onto itself dies in a puff of smoke while its ghost
# rises, and then a fresh board comes. Screenshots from the crash on show
# the ghost over the crash cell, the four smoke frames in turn on it with
# the dead worm beside it, and then the dead worm gone and a new head on
# row 20.
#
# The board is random, so the crash is steered, one tick at a time with the
# game paused in between, to where nothing else of a board can stand in
# the few ticks it takes: the last column (foods stop one column short of
# it, and are all 20 wide), its rows 20 to 60 (the quickest drifter needs
# 42 steps to get there, and each step takes a tick) and, for the dead worm
# that is looked at whole, row 60 (the spider's thread reaches 50 pixels
# down at most). No meal happens on the way, so no points popup either.
. "$(dirname "$0")/lib.sh"

start_xvfb 1024x768
start_game

# heads_now: the cells where a head shows, once two shots 0.2 s apart
# agree (the game paused, the keys sent before all handled).
heads_now() {
    screenshot "$E2E_TMP/now.ppm"
    before=$(look heads "$E2E_TMP/now.ppm")
    for _ in $(seq 1 20); do
        sleep 0.2
        screenshot "$E2E_TMP/now.ppm"
        now=$(look heads "$E2E_TMP/now.ppm")
        [ "$now" = "$before" ] && { echo "$now"; return 0; }
        before=$now
    done
    echo "moving"
}

# step TO FROM: one tick of the paused game. P starts the tick (its first
# event comes 100 ms later) and P again 150 ms after stops it, half-way to
# the second. Succeeds when the head has come to cell TO; a try that let
# no tick through (the head still on FROM) is made again.
step() {
    for _ in 1 2 3; do
        xdotool key --delay 150 p p
        at=$(heads_now)
        [ "$at" = "$1" ] && return 0
        why="the head went to \"$at\", not $1"
        [ "$at" = "$2" ] || return 1
    done
    why="no tick came"
    return 1
}

# The worm starts at (0, 20) heading right, two long, and grows by one at
# most 3 s after the start (the growth timer runs on in a pause). F1 and P
# at once hold it there before its first tick; then Left takes it across
# the edge to (780, 20), Down to (780, 40) and (780, 60), and Up turns it
# back onto itself: the head meets segment 2 on (780, 40) and the tick
# after it finds the crash. Segment 1 is then on (780, 40), the crash cell,
# and segment 2 on (780, 60). A try that goes astray starts a new game.
ready=no
for try in 1 2 3 4 5; do
    started=$(date +%s%N)
    key F1 p
    [ "$(heads_now)" = "0,20" ] || { echo "try $try: the first tick came before the pause"; continue; }
    while [ $(( ($(date +%s%N) - started) / 1000000 )) -lt 3300 ]; do sleep 0.1; done
    key Left
    step 780,20 0,20 || { echo "try $try: $why"; continue; }
    key Down
    step 780,40 780,20 || { echo "try $try: $why"; continue; }
    step 780,60 780,40 || { echo "try $try: $why"; continue; }
    ready=yes
    break
done
[ $ready = yes ] || fail "the worm could not be steered to the last column"
[ "$(look lives "$E2E_TMP/now.ppm")" = 4 ] || fail "a life was lost on the way"

key Up
t0=$(date +%s%N)
key p
# Shots for 4 s from the turn: the crash comes two ticks after it and the
# sequence lasts 1.2 to 1.6 s.
n=0
: >"$E2E_TMP/times"
while :; do
    screenshot "$E2E_TMP/shot$n.ppm"
    ms=$(( ($(date +%s%N) - t0) / 1000000 ))
    echo "$n $ms" >>"$E2E_TMP/times"
    n=$((n + 1))
    [ $ms -ge 4000 ] && break
    sleep 0.05
done
kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"

make_pictures
python3 - "$E2E_DIR" "$E2E_TMP" <<'EOF' || fail "the death sequence is not as it should be"
import sys
sys.path.insert(0, sys.argv[1])
from screen import Shot, bare, drawn_over, ghost_left, heads, shows, smoke

tmp = sys.argv[2]
times = [int(line.split()[1]) for line in open(f"{tmp}/times")]
CRASH, BODY = (780, 40), (780, 60)
shots = []
for i, ms in enumerate(times):
    s = Shot(f"{tmp}/shot{i}.ppm")
    shots.append({
        "i": i, "ms": ms,
        "smoke": smoke(s, *CRASH),
        "dead": shows(s, "Svans", *BODY),
        "bare": bare(s, *BODY),
        "heads": heads(s),
        "ghost": ghost_left(s, 0, 40),
        # The ghost as each smoke frame should show it: Dod1 20 above the
        # crash cell with the first frame, then 10 higher a frame, the
        # poses in turn.
        "rising": [drawn_over(s, pose, CRASH[0], CRASH[1] - 20 - 10 * k)
                   for k, pose in enumerate(("Dod1", "Dod2", "Dod1", "Dod2"))],
    })
print("smoke frames shot by shot:", " ".join(str(s["smoke"]) for s in shots))

def fail(why):
    sys.exit(f"problem: {why}")

# The ghost, in the top two rows (it stands 20 above the crash cell and
# rises 10 pixels a frame), over the crash column.
seen = [s for s in shots if s["ghost"] is not None]
if not seen:
    fail("no ghost in the shots after the turn")
first = seen[0]
if first["ms"] > 1500:
    fail(f"the ghost came {first['ms']} ms after the turn")
if first["ghost"] // 20 * 20 != CRASH[0]:
    fail(f"the ghost is at x {first['ghost']}, not over the crash cell")
print(f"ghost seen {first['ms']} ms after the turn")

smoky = [s for s in shots if s["smoke"]]
if not smoky:
    fail("no smoke on the crash cell")
a, b = smoky[0]["i"], smoky[-1]["i"]
run = shots[a : b + 1]
if any(s["smoke"] == 0 for s in run):
    fail("the smoke went away and came back")
frames = [s["smoke"] for s in run]
if frames != sorted(frames):
    fail(f"the smoke frames come out of order: {frames}")
# The first frame stands 0 to 400 ms (the timer has run since start-up),
# each other one 400 ms: shots come about ten times as often.
if not {2, 3, 4} <= set(frames):
    fail(f"smoke frames {sorted({2, 3, 4} - set(frames))} not seen")
for k in sorted(set(frames)):
    if not any(s["rising"][k - 1] for s in run if s["smoke"] == k):
        fail(f"the ghost does not show as it should with smoke frame {k}")
if shots[a]["heads"]:
    fail(f"a head shows in shot {a}, the first with smoke")
# A shot can catch the screen while the game is still sending it the parts
# of one frame; where the smoke and the dead worm vanish together at the
# end, one shot on either side may show one without the other.
for s in run[:-1]:
    if not s["dead"]:
        fail(f"no dead worm beside the smoke in shot {s['i']}")
after = shots[b + 1 :]
if len(after) < 2:
    fail(f"the smoke still shows {times[-1] - first['ms']} ms after the ghost")
if after[0]["ms"] - first["ms"] > 3000:
    fail(f"the smoke lasted until {after[0]['ms'] - first['ms']} ms after the ghost")
for s in after[1:]:
    if not s["bare"]:
        fail(f"the dead worm is still there in shot {s['i']}, after the smoke")
# The fresh board's head starts at (0, 20); a drifter can end it five
# ticks later at the soonest, so the shots of the first half second show it.
soon = [s for s in after if s["ms"] - run[-1]["ms"] < 500]
if not any(y == 20 for s in soon for (x, y) in s["heads"]):
    fail("no head on row 20 in the first half second of the fresh board")
EOF
echo "the ghost over (780, 40), the smoke frames in turn, then a fresh board"
