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
    [ "$RC" = 2 ] || fail "$*: status $RC, not 2"
    [ -s "$TMP/out" ] && fail "$*: wrote to standard output"
    [ "$(head -n1 "$TMP/err")" = "vindle4: $want" ] || fail "$*: first line $(head -n1 "$TMP/err")"
    tail -n +2 "$TMP/err" | cmp -s - "$TMP/usage" || fail "$*: the usage does not follow the line"
}
misuse "unrecognized option '--bogus'" --bogus
misuse "unrecognized option '--bogus'" --window --bogus --help
misuse "unexpected argument 'stray'" stray
misuse "option '--data-dir' needs a folder" --data-dir
misuse "option '--version' takes no argument" --version=2
echo "command line ok"
