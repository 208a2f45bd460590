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
# A console command first: a Wine that cannot run a program says so here,
# not as a game that never showed.
sh "$VINDLE_SOURCE/tests/wine/under_wine.sh" "${VINDLE4_WINE:-}" cmd /c exit 0 || exit $?
