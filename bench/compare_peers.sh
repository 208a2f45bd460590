#!/bin/sh
# Vindle 4 beside two worm games a player might pick instead, gnome-nibbles
# and nsnake (both from Debian), and beside the floor of an SDL2 window that
# only waits for events (bench/sdl_floor.c). All run under one Xvfb
# (1024x768x24), one after the other, each from a fresh home directory.
#
# For each program:
#   - launch to first frame: bench/first_frame.c polls the root window until
#     the program's first screen is there; one warm-up launch, then
#     FIRST_FRAME_RUNS launches, of which the median (and the fastest) is
#     reported. nsnake runs inside xterm: the first stage waits for xterm's
#     window, the second for nsnake's output in it; nsnake's own figure is
#     the time between the two.
#   - CPU as a share of one core (utime + stime from /proc/PID/stat) over
#     SECONDS_EACH seconds on the untouched first screen, starting 3 s after
#     the first frame, then over SECONDS_EACH seconds of play. The Xvfb's
#     own share in the same windows is shown too: it does the drawing that
#     a program hands to the X server.
#   - peak resident memory (VmHWM from /proc/PID/status) at the end.
#
# A measurement, not a test: it never fails because a figure is large; only
# a program that cannot be started (or that ends on its own while it is
# measured) makes it fail. Every process it starts is ended by its PID.
#
#   bench/compare_peers.sh [path/to/vindle4] [output file]
#
# Environment: SECONDS_EACH (20), FIRST_FRAME_RUNS (5), SHOTS=DIR keeps a
# screenshot of every screen measured, for checking what was measured.
set -eu

INVOKED="$0 $*"
HERE=$(cd "$(dirname "$0")" && pwd)
GAME=$(readlink -f "${1:-$HERE/../build/vindle4}")
OUT=${2:+$(readlink -f "$2")}
SECONDS_EACH=${SECONDS_EACH:-20}
FIRST_FRAME_RUNS=${FIRST_FRAME_RUNS:-5}
SHOTS=${SHOTS:-}
NIBBLES=/usr/games/gnome-nibbles
NSNAKE=/usr/games/nsnake

die() { echo "compare_peers: $*" >&2; exit 2; }

[ -x "$GAME" ] || die "no game at $GAME (build it first)"
if [ ! -x "$NIBBLES" ] || [ ! -x "$NSNAKE" ]; then
    die "the peers are missing: apt-get install -y gnome-nibbles nsnake"
fi
for tool in Xvfb xdotool xterm dbus-daemon cc pkg-config; do
    command -v "$tool" >/dev/null || die "$tool is needed: apt-get install -y xvfb xdotool xterm dbus libsdl2-dev"
done

TMP=$(mktemp -d /tmp/vindle-peers-XXXXXX)
XVFB_PID=""
BUS_PID=""
LIVE=""        # programs started through first_frame and not yet ended
RESULTS="$TMP/results"
: >"$RESULTS"

# stop PID: ends one process and waits until it is gone. The programs are
# not our children (first_frame starts them and leaves), so it watches /proc.
gone() { [ ! -r "/proc/$1/stat" ] || [ "$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -d' ' -f1)" = Z ]; }
stop() {
    gone "$1" && return 0
    kill "$1" 2>/dev/null || true
    for _ in $(seq 1 100); do gone "$1" && return 0; sleep 0.05; done
    kill -KILL "$1" 2>/dev/null || true
    for _ in $(seq 1 100); do gone "$1" && return 0; sleep 0.05; done
}
# end_program PID: a program and whatever it started (nsnake under xterm),
# children first so that a terminal does not outlive its game's end.
end_program() {
    for child in $(ps -o pid= --ppid "$1" 2>/dev/null); do stop "$child"; done
    stop "$1"
    LIVE=$(echo "$LIVE" | tr ' ' '\n' | grep -vx "$1" | tr '\n' ' ' || true)
}
cleanup() {
    for pid in $LIVE; do end_program "$pid"; done
    [ -n "$BUS_PID" ] && stop "$BUS_PID"
    [ -n "$XVFB_PID" ] && stop "$XVFB_PID"
    rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 2' INT TERM HUP

# A copy of the game, so that a rebuild during the run changes nothing.
GAME_BUILT=$(date -r "$GAME" '+%F %H:%M')
mkdir "$TMP/bin"
cp "$GAME" "$TMP/bin/vindle4"

# The helpers, built fresh for this machine.
cc -O2 -o "$TMP/first_frame" "$HERE/first_frame.c" -lX11 || die "cannot build first_frame"
# shellcheck disable=SC2046 # pkg-config's flags are meant to split
cc -O2 -o "$TMP/sdl_floor" "$HERE/sdl_floor.c" $(pkg-config --cflags --libs sdl2) ||
    die "cannot build sdl_floor (apt-get install -y libsdl2-dev)"

# One X server for everything. -noreset: an X server that has lost its last
# client starts afresh, and that would put the pointer back in the middle
# of the screen between two programs.
exec 3>"$TMP/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >"$TMP/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 1 200); do [ -s "$TMP/display" ] && break; sleep 0.05; done
[ -s "$TMP/display" ] || die "Xvfb did not start"
exec 3>&-
DISPLAY=":$(head -n1 "$TMP/display")"
export DISPLAY

# A session bus of our own, so that nothing starts one behind our back
# (SDL and GTK both look for it). It starts no services: the helpers a
# desktop already runs (accessibility bus, portals, settings daemon) are
# left out and not counted for any program.
cat >"$TMP/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=$TMP/bus</listen>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
EOF
dbus-daemon --config-file="$TMP/bus.conf" --nofork --print-address=1 >"$TMP/bus.addr" 2>"$TMP/bus.log" &
BUS_PID=$!
for _ in $(seq 1 100); do [ -s "$TMP/bus.addr" ] && break; sleep 0.05; done
[ -s "$TMP/bus.addr" ] || die "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$TMP/bus.addr")
mkdir -m 700 "$TMP/run"
XDG_RUNTIME_DIR="$TMP/run"
# GTK: settings in memory (the defaults, as on a first start), no
# accessibility bridge, no portals.
GSETTINGS_BACKEND=memory
NO_AT_BRIDGE=1
GTK_USE_PORTAL=0
# Vindle 4 mixes its music for SDL's dummy sound driver: the container has
# no sound card, and neither peer makes a sound here either.
SDL_AUDIODRIVER=dummy
export DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR GSETTINGS_BACKEND NO_AT_BRIDGE GTK_USE_PORTAL SDL_AUDIODRIVER

HZ=$(getconf CLK_TCK)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
ticks() { sed 's/.*) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
hwm_mb() { awk '/^VmHWM:/ {printf "%.1f", $2 / 1024}' "/proc/$1/status"; }
put() { echo "$1 $2 $3" >>"$RESULTS"; }
shot() {
    if [ -n "$SHOTS" ]; then mkdir -p "$SHOTS"; import -window root "$SHOTS/$1.png" 2>/dev/null || true; fi
}
need_alive() {
    if gone "$1"; then die "$2 ended on its own while it was measured"; fi
}

# launch NAME STAGES... -- PROGRAM [ARGS...]: one warm-up launch and
# FIRST_FRAME_RUNS timed ones; the timings go to $TMP/NAME.ff, one launch a
# line. The last launch keeps running; its PID is left in LAUNCHED.
launch() {
    name=$1; shift
    stages=""
    while [ "$1" != -- ]; do stages="$stages -r $1"; shift; done
    shift
    : >"$TMP/$name.ff"
    for run in $(seq 0 "$FIRST_FRAME_RUNS"); do
        # shellcheck disable=SC2086 # the stage options are meant to split
        line=$(FIRST_FRAME_TIMEOUT_MS=20000 "$TMP/first_frame" $stages "$@") ||
            die "$name could not be started (no first frame)"
        LAUNCHED=${line%% *}
        LIVE="$LIVE $LAUNCHED"
        [ "$run" -gt 0 ] && echo "${line#* }" >>"$TMP/$name.ff"
        [ "$run" -lt "$FIRST_FRAME_RUNS" ] && end_program "$LAUNCHED"
    done
    return 0
}
# median_of FILE COLUMN and fastest_of FILE COLUMN: over the timed launches.
median_of() { awk -v c="$2" '{print $c}' "$1" | sort -n | awk '{v[NR] = $1} END {print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
fastest_of() { awk -v c="$2" '{print $c}' "$1" | sort -n | head -n1; }

# window PHASE NAME KEYS PID...: CPU share of each PID and of the Xvfb over
# SECONDS_EACH seconds. KEYS steers the worm, one key a second ("-" for a
# second without one): "LEAD / CYCLE", the lead keys once and then the
# cycle over and over; "" touches nothing. Each game's keys keep its worm
# running in a small square.
window() {
    phase=$1 name=$2 keys=$3; shift 3
    case $keys in
        */*) lead=${keys%%/*} cycle=${keys#*/} ;;
        *) lead="" cycle=$keys ;;
    esac
    nlead=$(echo "$lead" | wc -w)
    ncycle=$(echo "$cycle" | wc -w)
    before=""
    for pid in "$@" "$XVFB_PID"; do need_alive "$pid" "$name"; before="$before $(ticks "$pid")"; done
    t0=$(now_ms)
    i=0
    while [ "$i" -lt "$SECONDS_EACH" ]; do
        sleep 1
        k=-
        if [ "$i" -lt "$nlead" ]; then
            k=$(echo "$lead" | awk -v k=$((i + 1)) '{print $k}')
        elif [ "$ncycle" -gt 0 ]; then
            k=$(echo "$cycle" | awk -v k=$(((i - nlead) % ncycle + 1)) '{print $k}')
        fi
        [ "$k" = - ] || xdotool key "$k"
        i=$((i + 1))
    done
    t1=$(now_ms)
    n=0
    for pid in "$@" "$XVFB_PID"; do
        n=$((n + 1))
        need_alive "$pid" "$name"
        b=$(echo "$before" | awk -v n="$n" '{print $n}')
        share=$(awk -v d=$(($(ticks "$pid") - b)) -v hz="$HZ" -v ms=$((t1 - t0)) \
            'BEGIN {printf "%.2f", 100 * d / hz / (ms / 1000)}')
        if [ "$pid" = "$XVFB_PID" ]; then
            put "$name" "xvfb_$phase" "$share"
        elif [ "$n" -eq 1 ]; then
            put "$name" "cpu_$phase" "$share"
        else
            put "$name" "cpu_${phase}_terminal" "$share"
        fi
    done
    shot "$name-$phase"
}

# With no window manager the keyboard goes to the window under the pointer
# as long as the focus is PointerRoot (window id 1), as on a fresh server.
# A program may move the focus (SDL puts it on its window) and leave it on
# nothing when it goes, so every program starts, and starts its play, with
# PointerRoot again and the pointer in its window.
focus() { xdotool windowfocus 1; }
pointer() { focus; xdotool mousemove "$1" "$2"; }

# --- Vindle 4 -------------------------------------------------------------
# First frame: the start strip and status row at the top of the centred
# 800 x 590 game screen stop being the black of the empty root window.
# Play: F1, a game with the red worm; it starts at once, heading right.
mkdir -p "$TMP/vindle4"
cd "$TMP/vindle4"
HOME="$TMP/vindle4"
export HOME
pointer 1000 740
launch vindle4 112,84,800,50,000000 -- "$TMP/bin/vindle4"
PID=$LAUNCHED
sleep 3
window title vindle4 "" "$PID"
focus
xdotool key F1
sleep 1
# The edges wrap: a square of 10 cells a side, clockwise.
window play vindle4 "Down Left Up Right" "$PID"
put vindle4 hwm "$(hwm_mb "$PID")"
end_program "$PID"

# --- gnome-nibbles --------------------------------------------------------
# First frame: the welcome screen's worm picture and "Welcome, worms." text
# (its window comes up at 0,0, 740 x 686, with no window manager).
# Play: "Let's Play", then "Next" on the players screen (1 human and
# 3 computer worms, the defaults), "Next" on the speed screen (Medium),
# "Start" on the controls screen; a 3 s count-down, then the game runs.
mkdir -p "$TMP/nibbles"
cd "$TMP/nibbles"
HOME="$TMP/nibbles"
export HOME
pointer 700 600
launch gnome-nibbles 150,200,440,220,000000 -- "$NIBBLES"
PID=$LAUNCHED
sleep 3
window title gnome-nibbles "" "$PID"
for button in "369 635" "369 638" "369 638" "369 638"; do
    # shellcheck disable=SC2086 # x and y
    xdotool mousemove $button click 1
    sleep 1
done
sleep 3
focus
# Player 1 (red) starts heading right, on the row of a computer worm that
# comes its way: 2 s down first, then a clockwise square of 1 s a side.
window play gnome-nibbles "Down - / Left Up Right Down" "$PID"
put gnome-nibbles hwm "$(hwm_mb "$PID")"
end_program "$PID"

# --- nsnake in xterm ------------------------------------------------------
# First frame, two stages: a pixel of xterm's window stops being black (the
# terminal is up, white and empty), then anything but white appears in its
# rows below the first one, where xterm's own cursor sits: nsnake's title.
# Play: Enter on the menu's first entry, "Arcade Mode"; the snake starts at
# once, heading right.
mkdir -p "$TMP/nsnake"
cd "$TMP/nsnake"
HOME="$TMP/nsnake"
export HOME
pointer 470 300
launch nsnake 100,100,1,1,000000 4,20,470,290,ffffff -- \
    xterm -geometry 80x24+0+0 -e "$NSNAKE"
TERM_PID=$LAUNCHED
PID=$(ps -o pid= --ppid "$TERM_PID" | tr -d ' ')
[ -n "$PID" ] || die "nsnake did not start inside xterm"
sleep 3
window title nsnake "" "$PID" "$TERM_PID"
focus
xdotool key Return
sleep 1
# The snake starts at the top left, heading right, at about two columns or
# one row and a bit a second, and the walls kill: 4 s right and 5 s down
# first, then a square of 2 s a side that stays clear of the walls.
window play nsnake "- - Down - - - - / Left - Up - Right - Down -" "$PID" "$TERM_PID"
put nsnake hwm "$(hwm_mb "$PID")"
put nsnake hwm_terminal "$(hwm_mb "$TERM_PID")"
end_program "$TERM_PID"

# --- the SDL2 floor -------------------------------------------------------
# The same window size as the game's; its whole surface in one colour.
mkdir -p "$TMP/floor"
cd "$TMP/floor"
HOME="$TMP/floor"
export HOME
pointer 1000 740
launch floor 112,84,800,50,000000 -- "$TMP/sdl_floor"
PID=$LAUNCHED
sleep 3
window title floor "" "$PID"
put floor hwm "$(hwm_mb "$PID")"
end_program "$PID"
cd "$TMP"

# First-frame figures: median and fastest of the timed launches.
for name in vindle4 gnome-nibbles floor; do
    put "$name" first "$(median_of "$TMP/$name.ff" 1)"
    put "$name" first_fastest "$(fastest_of "$TMP/$name.ff" 1)"
done
awk '{print $2 - $1, $1, $2}' "$TMP/nsnake.ff" >"$TMP/nsnake.own"
put nsnake first "$(median_of "$TMP/nsnake.own" 1)"
put nsnake first_fastest "$(fastest_of "$TMP/nsnake.own" 1)"
put nsnake first_terminal "$(median_of "$TMP/nsnake.own" 2)"
put nsnake first_total "$(median_of "$TMP/nsnake.own" 3)"
put nsnake first_total_fastest "$(fastest_of "$TMP/nsnake.own" 3)"

# --- the report -----------------------------------------------------------
report() {
    echo "Vindle 4 beside gnome-nibbles and nsnake, and the floor of an SDL2 window"
    echo "date: $(date +%F)   cores (nproc): $(nproc)   load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
    echo "command: $INVOKED"
    echo "game: $GAME (built $GAME_BUILT)"
    echo "Xvfb 1024x768x24; CPU as % of one core over $SECONDS_EACH s; first frame: median (fastest) of $FIRST_FRAME_RUNS launches"
    echo "versions: gnome-nibbles $(dpkg-query -W -f '${Version}' gnome-nibbles 2>/dev/null || echo '?')," \
        "nsnake $(dpkg-query -W -f '${Version}' nsnake 2>/dev/null || echo '?')," \
        "xterm $(dpkg-query -W -f '${Version}' xterm 2>/dev/null || echo '?')," \
        "SDL2 $(pkg-config --modversion sdl2)"
    echo
    awk -v secs="$SECONDS_EACH" '
    { v[$1 "," $2] = $3 }
    function g(p, f) { return ((p "," f) in v) ? v[p "," f] : "" }
    function n(p, f) { return g(p, f) + 0 }
    function ms(p, f, fast) { return g(p, f) == "" ? "-" : sprintf("%.0f (%.0f)", g(p, f), g(p, fast)) }
    function pc(p, f) { return g(p, f) == "" ? "-" : sprintf("%.2f %%", g(p, f)) }
    function mb(p, f) { return g(p, f) == "" ? "-" : sprintf("%.1f MB", g(p, f)) }
    function row(label, a, b, c, d, e) { printf "%-34s %14s %15s %14s %14s %14s\n", label, a, b, c, d, e }
    # "a vs b (ratio)": one of Vindle 4 figures against another figure,
    # both written with the printf format fmt.
    function vs(a, b, fmt) {
        if (a == "" || b == "") return "-"
        return sprintf(fmt " vs " fmt " (%s)", a, b, b + 0 > 0 ? sprintf("%.2fx", a / b) : "n/a")
    }
    END {
        row("figure", "Vindle 4", "gnome-nibbles", "nsnake", "xterm (nsnake)", "SDL2 floor")
        row("launch to first frame, ms", ms("vindle4", "first", "first_fastest"), ms("gnome-nibbles", "first", "first_fastest"),
            ms("nsnake", "first", "first_fastest"), sprintf("%.0f", g("nsnake", "first_terminal")), ms("floor", "first", "first_fastest"))
        row("CPU, title screen", pc("vindle4", "cpu_title"), pc("gnome-nibbles", "cpu_title"), pc("nsnake", "cpu_title"),
            pc("nsnake", "cpu_title_terminal"), pc("floor", "cpu_title"))
        row("CPU, in play", pc("vindle4", "cpu_play"), pc("gnome-nibbles", "cpu_play"), pc("nsnake", "cpu_play"),
            pc("nsnake", "cpu_play_terminal"), "-")
        row("peak resident (VmHWM)", mb("vindle4", "hwm"), mb("gnome-nibbles", "hwm"), mb("nsnake", "hwm"),
            mb("nsnake", "hwm_terminal"), mb("floor", "hwm"))
        row("Xvfb CPU, title screen", pc("vindle4", "xvfb_title"), pc("gnome-nibbles", "xvfb_title"), pc("nsnake", "xvfb_title"), "", pc("floor", "xvfb_title"))
        row("Xvfb CPU, in play", pc("vindle4", "xvfb_play"), pc("gnome-nibbles", "xvfb_play"), pc("nsnake", "xvfb_play"), "", "-")
        printf "nsnake in xterm, launch to nsnake'"'"'s first screen: %.0f ms median (%.0f fastest); xterm'"'"'s window alone: %.0f ms\n",
            g("nsnake", "first_total"), g("nsnake", "first_total_fastest"), g("nsnake", "first_terminal")
        print ""
        print "Vindle 4 against each (Vindle 4 first; ratio = Vindle 4 / other):"
        split("gnome-nibbles nsnake", peers, " ")
        for (i = 1; i <= 2; ++i) {
            p = peers[i]
            printf "  %s\n", p
            printf "    first frame: %s\n", vs(g("vindle4", "first"), g(p, "first"), "%.0f ms")
            printf "    CPU title:   %s\n", vs(g("vindle4", "cpu_title"), g(p, "cpu_title"), "%.2f %%")
            printf "    CPU play:    %s\n", vs(g("vindle4", "cpu_play"), g(p, "cpu_play"), "%.2f %%")
            printf "    peak memory: %s\n", vs(g("vindle4", "hwm"), g(p, "hwm"), "%.1f MB")
        }
        printf "  nsnake with its terminal (nsnake + xterm)\n"
        printf "    first frame: %s\n", vs(g("vindle4", "first"), g("nsnake", "first_total"), "%.0f ms")
        printf "    CPU title:   %s\n", vs(g("vindle4", "cpu_title"), g("nsnake", "cpu_title") + g("nsnake", "cpu_title_terminal"), "%.2f %%")
        printf "    CPU play:    %s\n", vs(g("vindle4", "cpu_play"), g("nsnake", "cpu_play") + g("nsnake", "cpu_play_terminal"), "%.2f %%")
        printf "    peak memory: %s\n", vs(g("vindle4", "hwm"), g("nsnake", "hwm") + g("nsnake", "hwm_terminal"), "%.1f MB")
        printf "  SDL2 floor\n"
        printf "    first frame: %s\n", vs(g("vindle4", "first"), g("floor", "first"), "%.0f ms")
        printf "    CPU title:   %s\n", vs(g("vindle4", "cpu_title"), g("floor", "cpu_title"), "%.2f %%")
        printf "    peak memory: %s\n", vs(g("vindle4", "hwm"), g("floor", "hwm"), "%.1f MB")
        print ""
        # The goal. The peers on their own (nsnake without its terminal) are
        # the harder mark; "near the floor" is at most 0.5 points of one
        # core above it (one clock tick over 20 s is 0.05 points).
        cpu_ok = n("vindle4", "cpu_title") < n("gnome-nibbles", "cpu_title") && n("vindle4", "cpu_title") < n("nsnake", "cpu_title") &&
                 n("vindle4", "cpu_play") < n("gnome-nibbles", "cpu_play") && n("vindle4", "cpu_play") < n("nsnake", "cpu_play")
        ff_ok = n("vindle4", "first") < n("gnome-nibbles", "first") && n("vindle4", "first") < n("nsnake", "first")
        ff_term_ok = n("vindle4", "first") < n("gnome-nibbles", "first") && n("vindle4", "first") < n("nsnake", "first_total")
        above = n("vindle4", "cpu_title") - n("floor", "cpu_title")
        print "goal:"
        printf "  less CPU than every peer, title and play:   %s\n", cpu_ok ? "met" : "NOT met"
        printf "  less time to the first frame than every peer: %s (against nsnake with its terminal: %s)\n",
            ff_ok ? "met" : "NOT met", ff_term_ok ? "met" : "NOT met"
        printf "  idle title near the SDL2 floor (<= 0.5 points above): %s, %.2f points above\n", above <= 0.5 ? "met" : "NOT met", above
    }' "$RESULTS"
    echo
    echo "every timed launch, ms to the first frame:"
    for name in vindle4 gnome-nibbles floor; do
        echo "  $name: $(awk '{printf "%s ", $1}' "$TMP/$name.ff")"
    done
    echo "  nsnake (after xterm's window): $(awk '{printf "%s ", $1}' "$TMP/nsnake.own")"
    echo "  xterm's window: $(awk '{printf "%s ", $2}' "$TMP/nsnake.own")"
}

if [ -n "$OUT" ]; then
    report | tee "$OUT"
else
    report
fi
