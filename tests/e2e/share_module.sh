# The sharing's TLS and HTTP code is a module of its own, vindle4-share.so
# beside the program, opened only for --share-scores: an ordinary start has
# none of its libraries in memory, a start with --share-scores has them,
# and a program with its module missing or broken says so in one line (and
# the box) and plays on, its scores unshared.
. "$(dirname "$0")/lib.sh"

# loaded PID: the shared objects the process has mapped, one name a line.
loaded() {
    awk '$6 ~ /\.so/ {n = split($6, p, "/"); print p[n]}' "/proc/$1/maps" | sort -u
}
# The sharing's libraries among them.
sharing_libraries() {
    loaded "$1" | grep -E '^(lib(ssl|crypto|brotli[a-z]*|z|cpp-httplib)\.so|vindle4-share\.so)' || true
}
# The lines of the game's standard error that say the scores are not shared.
unshared_lines() { grep -c "^vindle4: scores are not shared: " "$E2E_TMP/game.log"; }
# Escape ends the game with status 0.
escape() {
    key Escape
    wait_exit 5
    [ "$EXIT_STATUS" = 0 ] || fail "$1: Escape gave status $EXIT_STATUS"
}

DIR="$E2E_TMP/scores"
mkdir -p "$DIR"
# Nobody answers at this port: no test here gets as far as sharing.
NOWHERE=http://127.0.0.1:9

start_xvfb 1024x768

# An ordinary start: none of the sharing's libraries.
start_game "$DIR"
there=$(sharing_libraries "$GAME_PID")
[ -z "$there" ] || fail "an ordinary start has the sharing's libraries loaded: $(echo $there)"
objects=$(loaded "$GAME_PID" | wc -l)
message_shown && fail "a message at an ordinary start"
escape "the ordinary start"
echo "an ordinary start: $objects shared objects, no sharing library among them"

# --share-scores: the module and its libraries, and nothing to say.
start_game "$DIR" --share-scores="$NOWHERE"
there=$(sharing_libraries "$GAME_PID")
for lib in vindle4-share.so libssl.so.3 libcrypto.so.3; do
    echo "$there" | grep -qx "$lib" || fail "--share-scores has no $lib loaded: $(echo $there)"
done
[ "$(unshared_lines)" = 0 ] || fail "the module beside the program was not opened"
message_shown && fail "a message at a start with --share-scores and its module"
escape "the start with --share-scores"
echo "--share-scores: $(echo $there)"

# The program alone, its module left behind: one line, the box, and the
# game plays a whole game and saves its name, sharing nothing.
write_table "$DIR/Vindle4.qwe" "900 800 700 600 500 400 300 200 -1 -2" "Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"
mkdir "$E2E_TMP/alone"
cp "$VINDLE4" "$E2E_TMP/alone/vindle4"
VINDLE4="$E2E_TMP/alone/vindle4"
start_game "$DIR" --share-scores="$NOWHERE"
[ "$(unshared_lines)" = 1 ] || fail "the missing module is not said in one line"
grep -q "^vindle4: scores are not shared: .*vindle4-share\.so" "$E2E_TMP/game.log" ||
    fail "the line does not name the module"
[ -z "$(sharing_libraries "$GAME_PID")" ] || fail "sharing libraries loaded without the module"
wait_message yes 5 || fail "no message box for the missing module"
key Return
wait_message no 5 || fail "the box did not close"
play_to_name_entry || fail "$PLAY_FAILURE"
enter_name Lone
tr -d '\r' <"$DIR/Vindle4.qwe" | grep -q "   Lone\$" || fail "Lone is not in the table"
grep -q "Shar" "$E2E_TMP/game.log" && fail "a game without its module tried to share"
message_shown && fail "a message after the unshared save"
[ "$(unshared_lines)" = 1 ] || fail "the missing module said more than once"
escape "the program without its module"
echo "without its module: $(head -n1 "$E2E_TMP/game.log")"

# A module that is no shared object: one line naming it, and the game plays.
mkdir "$E2E_TMP/broken"
cp "$E2E_TMP/alone/vindle4" "$E2E_TMP/broken/vindle4"
printf 'not a module\n' >"$E2E_TMP/broken/vindle4-share.so"
VINDLE4="$E2E_TMP/broken/vindle4"
start_game "$DIR" --share-scores="$NOWHERE"
[ "$(unshared_lines)" = 1 ] || fail "the broken module is not said in one line"
grep -qF "$E2E_TMP/broken/vindle4-share.so" "$E2E_TMP/game.log" || fail "the line does not name the broken module"
wait_message yes 5 || fail "no message box for the broken module"
key Return
wait_message no 5 || fail "the box did not close"
start_red_game || fail "F1 started no game after the broken module's line"
quit_click
wait_exit 5
[ "$EXIT_STATUS" = 0 ] || fail "quit: status $EXIT_STATUS"
echo "a broken module: $(head -n1 "$E2E_TMP/game.log")"
