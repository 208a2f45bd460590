# --verify FILE holds every claim of a replay's head against the game it
# plays: a head forged in one claim (the score, the level, the digest, the
# end, the name, the count of events) is refused with one line naming that
# claim, and the honest file still verifies.
set -u
: "${VINDLE4:?the program to run}"
SRC=${VINDLE_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
TMP=$(mktemp -d /tmp/vindle-verify-claims-XXXXXX)
trap 'rm -rf "$TMP"' EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in out err; do [ -s "$TMP/$f" ] && sed "s/^/  $f: /" "$TMP/$f" >&2; done
    exit 1
}

CRASH="$SRC/tests/replays/red-last-life-crash.vrp"
NAMED="$SRC/tests/replays/red-past-level-ten-name-entered.vrp"

# verify FILE: in the scratch folder, so that the lines name it alone.
verify() {
    (cd "$TMP" && exec "$VINDLE4" --verify "$1") >"$TMP/out" 2>"$TMP/err"
    RC=$?
}

# The honest files: status 0, their reports, nothing on standard error.
for f in "$CRASH" "$NAMED"; do
    cp "$f" "$TMP/honest.vrp"
    verify honest.vrp
    [ "$RC" = 0 ] || fail "$(basename "$f"): status $RC"
    [ -s "$TMP/err" ] && fail "$(basename "$f"): wrote to standard error"
    cmp -s "$TMP/out" "${f%.vrp}.report" || fail "$(basename "$f"): not its report"
done

# forged GAME STATUS WANT FIELD=VALUE...: the game's file with its head
# changed; --verify ends with STATUS and one line on standard error, which
# is WANT after the file's name (or holds it, where WANT begins with *).
forged() {
    game=$1 status=$2 want=$3
    shift 3
    python3 "$SRC/tests/cli/forge_replay.py" "$game" "$TMP/forged.vrp" "$@" || fail "cannot forge $*"
    verify forged.vrp
    [ "$RC" = "$status" ] || fail "$*: status $RC, not $status"
    [ "$(wc -l <"$TMP/err" | tr -d ' ')" = 1 ] || fail "$*: not one line on standard error"
    line=$(cat "$TMP/err")
    case "$want" in
    \**) case "$line" in *"${want#\*}"*) ;; *) fail "$*: said $line" ;; esac ;;
    *) [ "$line" = "vindle4: forged.vrp: $want" ] || fail "$*: said $line" ;;
    esac
}

forged "$CRASH" 1 "its head claims score 467; the game here played to score 600" score=467
forged "$CRASH" 1 "its head claims score 601; the game here played to score 600" score=601
forged "$CRASH" 1 "its head claims level 9; the game here played to level 4" level=9
forged "$CRASH" 1 "*at the end, after event 1005 of 1005 (MainTimer), at 0:41.4 of game time: its head claims digest 0123456789abcdef, the world here 642569d20fc9ed5a" digest=0123456789abcdef
forged "$CRASH" 1 "the worlds differ: the recording ended (quit) after its last event, the game here ended (game over)" end=3
forged "$CRASH" 1 'its head claims the name "Mallory"; the game here ended with no name entered' name=Mallory
forged "$CRASH" 2 "corrupt: its head gives 1006 events, its stream holds 1005" events=1006
forged "$NAMED" 1 "its head claims score 241700; the game here played to score 24170" score=241700
forged "$NAMED" 1 'its head claims the name "Red Bob"; the game here ended with the name "Red Ann"' "name=Red Bob"
forged "$NAMED" 1 'its head claims no name; the game here ended with the name "Red Ann"' name=
# A name no terminal should take as its own commands is shown escaped.
forged "$NAMED" 1 'its head claims the name "\x1B]0;owned\x07"; the game here ended with the name "Red Ann"' "name=$(printf '\033]0;owned\007')"
# The played world is still reported; the recorded one is not believed.
forged "$CRASH" 1 "its head claims level 5; the game here played to level 4" level=5
[ "$(cat "$TMP/out")" = "$(head -n1 "${CRASH%.vrp}.report")" ] || fail "a forged level: reported $(cat "$TMP/out")"
echo "verify claims ok"
