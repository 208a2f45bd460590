# The real sound output. SDL's disk driver writes everything the game mixes
# to a file (44100 Hz, 16-bit signed, stereo); the driver sleeps one buffer's
# time after each buffer, so the file grows at about real time. The checks
# map file positions to wall-clock time through the file's size as it grew,
# so a slow or busy machine does not throw them off.
#
# Then the same game with no usable driver: it says once that it runs
# silent, shows its window and ends cleanly.
. "$(dirname "$0")/lib.sh"
SOURCE=${VINDLE_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
RAW=$E2E_TMP/out.raw
SIZES=$E2E_TMP/sizes.log
SAMPLER_PID=""
trap '[ -n "$SAMPLER_PID" ] && kill "$SAMPLER_PID" 2>/dev/null; e2e_cleanup' EXIT
trap 'exit 1' HUP INT TERM PIPE

ms_since() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
raw_size() { stat -c %s "$RAW" 2>/dev/null || echo 0; }

command -v python3 >/dev/null || fail "python3 is needed to read the recorded sound"
start_xvfb 1024x768

# ---- with sound, on the disk driver ----
SDL_AUDIODRIVER=disk
SDL_DISKAUDIOFILE=$RAW
export SDL_AUDIODRIVER SDL_DISKAUDIOFILE
T0=$(date +%s%N)
(
    while :; do
        echo "$(ms_since "$T0") $(raw_size)"
        sleep 0.02
    done
) >"$SIZES" &
SAMPLER_PID=$!
start_game

# The title music is due 2 s after start-up; let it play a while, then
# start a game: the start tune and the bell take over. P at once holds the
# game before its first tick, so that no meal or crash on the random board
# adds its sound to what is looked at (a pause plays and stops nothing).
while [ "$(ms_since "$T0")" -lt 3800 ]; do sleep 0.05; done
key F1 p
KEY_MS=$(ms_since "$T0")
KEY_SIZE=$(raw_size)
# Wait until 3.2 s of output after the key are in the file.
want=$((KEY_SIZE + 3200 * 44100 / 1000 * 4))
for _ in $(seq 1 400); do
    [ "$(raw_size)" -ge "$want" ] && break
    sleep 0.05
done
[ "$(raw_size)" -ge "$want" ] || fail "the sound output stopped growing: $(raw_size) of $want bytes"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape with sound: status $EXIT_STATUS"
kill "$SAMPLER_PID" 2>/dev/null
wait "$SAMPLER_PID" 2>/dev/null
SAMPLER_PID=""
grep -q "runs silent" "$E2E_TMP/game.log" && fail "the disk driver was not used"

python3 - "$RAW" "$SIZES" "$KEY_MS" "$SOURCE/assets/sounds" <<'EOF' || fail "the recorded output is wrong"
import array, math, sys, wave

raw_path, sizes_path, key_ms, sounds = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
RATE = 44100
out = array.array('h')
with open(raw_path, 'rb') as f:
    out.frombytes(f.read())
if sys.byteorder != 'little':
    out.byteswap()
frames = len(out) // 2
left, right = out[0::2], out[1::2]

# (ms since launch, bytes in the file) as the file grew.
log = [tuple(map(int, l.split())) for l in open(sizes_path) if len(l.split()) == 2]
def written_at(frame):
    """When the file first held the given frame (ms since launch)."""
    need = 4 * (frame + 1)
    for ms, size in log:
        if size >= need:
            return ms
    return None
def frame_at(ms):
    """How many frames the file held at a moment."""
    held = 0
    for t, size in log:
        if t <= ms:
            held = size // 4
    return held

def source(name, seconds):
    w = wave.open(f"{sounds}/{name}.wav")
    assert (w.getframerate(), w.getnchannels(), w.getsampwidth()) == (22050, 1, 1), name
    return [(b - 128) / 128.0 for b in w.readframes(int(seconds * 22050) + 2)]

def soft_clip(x):
    m = abs(x)
    if m > 0.9:
        b = 0.9 + 0.1 * math.tanh((m - 0.9) / 0.1)
        x = -b if x < 0 else b
    return max(-32768, min(32767, round(x * 32768)))

def upsampled(s, n):
    """Output frame n of a 22050 Hz sound played from its start at 44100 Hz."""
    j, half = divmod(n, 2)
    if j >= len(s):
        return 0.0
    a = s[j]
    return a + (s[j + 1] - a) * 0.5 if half and j + 1 < len(s) else a

def matches(at, expect, n, tol=2):
    """Frames of the output from `at` that equal the expected mix, both sides."""
    hit = 0
    for i in range(n):
        if at + i >= frames:
            break
        e = soft_clip(expect(i))
        hit += abs(left[at + i] - e) <= tol and abs(right[at + i] - e) <= tol
    return hit

def find_start(lo, hi, expect, probe=64):
    for at in range(max(0, lo), min(frames, hi)):
        if matches(at, expect, probe) == probe:
            return at
    return None

problems = []
first_ms = written_at(0)
last_ms, last_size = log[-1]
pace = (last_size / 4 / RATE) / ((last_ms - first_ms) / 1000.0)
print(f"output: {frames / RATE:.2f} s of sound written in {(last_ms - first_ms) / 1000.0:.2f} s "
      f"(pace {pace:.3f} x real time)")

# 1. The title music: silence, then the piece from its very start, alone.
sunfun = source("sunfun", 3)
onset = next((i for i in range(frames) if left[i] or right[i]), None)
if onset is None:
    sys.exit("no sound at all in the output")
start = find_start(onset - 200, onset + 1, lambda i: upsampled(sunfun, i))
if start is None:
    sys.exit(f"the first sound, at {onset / RATE:.3f} s of output, is not the title music's start")
start_ms = written_at(start) - first_ms
print(f"title music starts at {start / RATE:.3f} s of output, {start_ms} ms after the output opened")
if not 1800 <= start_ms <= 2600:
    problems.append(f"the title music starts {start_ms} ms after start-up, not about 2 s")
if any(left[:start]) or any(right[:start]):
    problems.append("something sounds before the title music")

# 2. After F1: the title music stops, the start tune and the bell start
#    together from their beginnings.
key_frame = frame_at(key_ms)
masken = source("Masken", 4)
bell = source("Bikebell", 1.5)
bell_gain = 10 ** (-1105 / 2000)
tune = lambda i: upsampled(masken, i) + upsampled(bell, i) * bell_gain
held = key_frame - start
good = matches(start, lambda i: upsampled(sunfun, i), min(held - 4410, 3 * RATE))
if good < 0.99 * min(held - 4410, 3 * RATE):
    problems.append(f"the title music does not play on undisturbed before F1 ({good} frames match)")
tune_at = find_start(key_frame - RATE // 5, key_frame + RATE // 2, tune)
if tune_at is None:
    sys.exit(f"no start tune near the F1 key ({key_frame / RATE:.2f} s of output)")
print(f"start tune and bell start at {tune_at / RATE:.3f} s of output (F1 seen at {key_frame / RATE:.3f} s)")
# 100 ms pieces of the next 3 s: each one sounds; most are exactly the
# tune and the bell (should the first tick have come before the pause, a
# meal in it would add its sound).
piece = RATE // 10
sounding = exact = 0
for p in range(30):
    at = tune_at + p * piece
    seg = left[at:at + piece]
    rms = math.sqrt(sum(x * x for x in seg) / max(1, len(seg))) / 32768
    sounding += rms > 0.02
    exact += matches(at, lambda i: tune(p * piece + i), piece) >= 0.99 * piece
print(f"after F1: {sounding} of 30 pieces of 100 ms sound, {exact} are exactly the tune and the bell")
if sounding < 30:
    problems.append("the sound breaks off after F1")
if exact < 15:
    problems.append("after F1 the output is not the start tune and the bell")

for p in problems:
    print("problem:", p)
sys.exit(1 if problems else 0)
EOF

# ---- no usable sound driver ----
SDL_AUDIODRIVER=nosuchdriver
export SDL_AUDIODRIVER
start_game
n=$(grep -c "runs silent" "$E2E_TMP/game.log")
[ "$n" = "1" ] || fail "without a driver the game should say once that it runs silent (said $n times)"
screenshot "$E2E_TMP/silent.png"
[ "$(pixel "$E2E_TMP/silent.png" 200 360)" = "192,192,192" ] || fail "no title screen without sound"
key Escape
wait_exit 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape without sound: status $EXIT_STATUS"
n=$(grep -c . "$E2E_TMP/game.log")
[ "$n" = "1" ] || fail "without a driver the game said more than its one line"
echo "audio ok"
