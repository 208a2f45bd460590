# The Windows program under Wine, each script on an Xvfb of its own: the
# desktop build's end-to-end helpers (tests/e2e/lib.sh), with VINDLE4 the
# .exe and VINDLE4_WINE the Wine that runs it. A Wine or a display that
# cannot start skips the script with the reason, never passes it.
. "$VINDLE_SOURCE/tests/e2e/lib.sh"

skip() {
    echo "SKIP: $*"
    exit 77
}

for tool in Xvfb xdotool import convert; do
    command -v $tool >/dev/null 2>&1 || skip "$tool is missing: no display to run the Windows program on"
done
# start_display WIDTHxHEIGHT: the Xvfb, and Wine ready to show a window on
# it. Wine's server keeps its desktop on the display of the program that
# started it, for as long as it runs: a window asked for on another display
# fails. So the server that a test before left running (a few seconds after
# its last program) is waited out first; the scripts run one at a time. Then
# a console command: a Wine that cannot run a program says so here, not as
# a game that never showed.
start_display() {
    start_xvfb "$@"
    # A server that does not end by itself (a program of an earlier test
    # stuck) is ended: it is this build's own prefix.
    server="$(dirname "${VINDLE4_WINE:-.}")/wineserver"
    timeout 20 "$server" -w 2>/dev/null || "$server" -k 2>/dev/null
    sh "$VINDLE_SOURCE/tests/wine/under_wine.sh" "${VINDLE4_WINE:-}" cmd /c exit 0 || exit $?
}
