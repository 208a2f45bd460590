# The built program's command line: statuses, which stream says what, and
# the manual page naming every option --help lists. Nothing here opens a
# window: each case ends before the display is touched.
set -u
: "${VINDLE4:?the program to run}"
SRC=${VINDLE_SOURCE:-$(cd "$(dirname "$0")/../.." && pwd)}
TMP=$(mktemp -d /tmp/vindle-cli-XXXXXX)
trap 'rm -rf "$TMP"' EXIT

fail() {
    echo "FAIL: $*" >&2
    for f in out err; do [ -s "$TMP/$f" ] && sed "s/^/  $f: /" "$TMP/$f" >&2; done
    exit 1
}

# run ARGS...: the program with no display at all, in case an option were
# not read and it went on to start; sets RC, and TMP/out and TMP/err.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 "$VINDLE4" "$@" \
        >"$TMP/out" 2>"$TMP/err"
    RC=$?
}
lines() { wc -l <"$1" | tr -d ' '; }

run --help
[ "$RC" = 0 ] || fail "--help: status $RC"
[ -s "$TMP/err" ] && fail "--help wrote to standard error"
head -n1 "$TMP/out" | grep -qx 'Usage: vindle4 \[OPTION\]\.\.\.' || fail "--help: no usage line"
cp "$TMP/out" "$TMP/usage"
options=$(grep -o '^  --[a-z-]*' "$TMP/usage" | tr -d ' ')
for o in --window --data-dir --help --version; do
    echo "$options" | grep -qx -- "$o" || fail "--help does not list $o"
done
# Every option --help lists is in the manual page's OPTIONS section.
man=$(sed -n '/^\.SH OPTIONS/,/^\.SH [^O]/p' "$SRC/data/vindle4.6")
[ -n "$man" ] || fail "the manual page has no OPTIONS section"
for o in $options; do
    echo "$man" | grep -qF -- "$(echo "$o" | sed 's/-/\\-/g')" ||
        fail "the manual page's OPTIONS do not list $o"
done

run --version
[ "$RC" = 0 ] || fail "--version: status $RC"
[ -s "$TMP/err" ] && fail "--version wrote to standard error"
[ "$(cat "$TMP/out")" = "vindle4 (Vindle 4) ${VINDLE_VERSION:-1.0}" ] || fail "--version: $(cat "$TMP/out")"

# Misuse: status 2, nothing on standard output, one line saying what was
# wrong and then the usage on standard error.
misuse() {
    want=$1
    shift
    run "$@"
    # A failure names the arguments as far as a line can hold them.
    args=$(printf '%.80s' "$*")
    [ "$RC" = 2 ] || fail "$args: status $RC, not 2"
    [ -s "$TMP/out" ] && fail "$args: wrote to standard output"
    [ "$(head -n1 "$TMP/err")" = "vindle4: $want" ] ||
        fail "$args: first line $(head -n1 "$TMP/err" | head -c 200)"
    tail -n +2 "$TMP/err" | cmp -s - "$TMP/usage" || fail "$args: the usage does not follow the line"
}
misuse "unrecognized option '--bogus'" --bogus
misuse "unrecognized option '--bogus'" --window --bogus --help
misuse "unexpected argument 'stray'" stray
misuse "option '--data-dir' needs a folder" --data-dir
misuse "option '--version' takes no argument" --version=2

# An argument is echoed cut short, its control bytes escaped: a huge one
# does not flood the terminal, and escape sequences reach it as text.
huge=$(head -c 100000 /dev/zero | tr '\0' x)
misuse "unexpected argument '$(printf '%.60s' "$huge")...'" "$huge"
misuse "unrecognized option '--\\x1b]0;owned\\x07\\x1b[2J'" "--$(printf '\033]0;owned\007\033[2J')"

# A --data-dir that cannot hold the table: status 2 and one line naming it,
# before the display is looked for (there is none here: it would say so).
mkdir -p "$TMP/scores"
: >"$TMP/file"
ln -s loop "$TMP/loop"
bad_folder() {
    want=$1
    shift
    run "$@"
    [ "$RC" = 2 ] || fail "$*: status $RC, not 2"
    [ -s "$TMP/out" ] && fail "$*: wrote to standard output"
    [ "$(lines "$TMP/err")" = 1 ] || fail "$*: not one line on standard error"
    [ "$(cat "$TMP/err")" = "vindle4: cannot keep the high scores in $want" ] ||
        fail "$*: $(cat "$TMP/err")"
}
bad_folder "'$TMP/missing': no such folder" --data-dir "$TMP/missing"
bad_folder "'$TMP/missing': no such folder" "--data-dir=$TMP/missing"
bad_folder "'$TMP/file': not a folder" --data-dir "$TMP/file"
bad_folder "'$TMP/loop': Too many levels of symbolic links" --data-dir "$TMP/loop"
bad_folder "'$TMP/missing': no such folder" --window --desktop --data-dir "$TMP/missing"
# A good folder passes the check: the game goes on to look for a display.
run --data-dir "$TMP/scores"
[ "$RC" = 1 ] && grep -q '^vindle4: no display' "$TMP/err" || fail "--data-dir with a folder: status $RC"

# --help and --version fail when their text cannot be written: a full disk,
# or a standard output closed at start.
for o in --help --version; do
    env -u DISPLAY timeout 10 "$VINDLE4" $o >/dev/full 2>"$TMP/err"
    RC=$?
    [ "$RC" = 1 ] || fail "$o >/dev/full: status $RC, not 1"
    [ "$(cat "$TMP/err")" = "vindle4: write error: No space left on device" ] ||
        fail "$o >/dev/full: $(cat "$TMP/err")"
    env -u DISPLAY timeout 10 "$VINDLE4" $o >&- 2>"$TMP/err"
    RC=$?
    [ "$RC" = 1 ] || fail "$o >&-: status $RC, not 1"
    [ "$(cat "$TMP/err")" = "vindle4: write error: Bad file descriptor" ] ||
        fail "$o >&-: $(cat "$TMP/err")"
done

# Standard error closed, or a pipe whose reader has gone: what is said
# there is lost, and the status is still the one the case calls for, not
# death by SIGPIPE (141).
mkfifo "$TMP/fifo"
exec 4<>"$TMP/fifo"
exec 5>"$TMP/fifo"
exec 4<&-
for stream in closed broken; do
    for case in "2 --bogus" "2 --data-dir $TMP/missing" "0 --version" "1 --version"; do
        want=${case%% *}
        args=${case#* }
        # Status 1: --version into a full disk, said to the lost standard error.
        out=/dev/null
        [ "$want" = 1 ] && out=/dev/full
        if [ $stream = closed ]; then
            env -u DISPLAY timeout 10 "$VINDLE4" $args >$out 2>&-
        else
            env -u DISPLAY timeout 10 "$VINDLE4" $args >$out 2>&5
        fi
        RC=$?
        [ "$RC" = "$want" ] || fail "$args with standard error $stream: status $RC, not $want"
    done
done
exec 5>&-
# --verify on what is no replay: status 2, nothing on standard output, one
# line naming the file and what is wrong with it, and no window asked for.
no_replay() {
    want=$1
    file=$2
    run --verify "$file"
    [ "$RC" = 2 ] || fail "--verify $file: status $RC, not 2"
    [ -s "$TMP/out" ] && fail "--verify $file: wrote to standard output"
    [ "$(lines "$TMP/err")" = 1 ] || fail "--verify $file: not one line"
    [ "$(cat "$TMP/err")" = "vindle4: $file: $want" ] || fail "--verify $file: $(head -c 200 "$TMP/err")"
}
: >"$TMP/empty.vrp"
printf 'P5\n' >"$TMP/picture.vrp"
printf 'V4REP' >"$TMP/cut.vrp"
no_replay "no such file" "$TMP/missing.vrp"
no_replay "not a file" "$TMP"
no_replay "empty: there is no replay in it" "$TMP/empty.vrp"
no_replay "not a replay: it does not begin as one" "$TMP/picture.vrp"
no_replay "cut short: 5 bytes, fewer than its head's 56" "$TMP/cut.vrp"

echo "command line ok"
