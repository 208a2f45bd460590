# The player's screen kept beside the table, for the desktop's and the
# Windows program's screen_switch scripts (sourced after lib.sh): a table in
# DIR that must never be touched, SETTINGS beside it, and how the window
# stands. The caller sets FRAMED_HINT, the frame hint of a framed window as
# grep reads it, and defines start [OPTIONS], which sets WINDOW.

DIR="$E2E_TMP/table"
mkdir -p "$DIR"
write_table "$DIR/Vindle4.qwe" "900 800 700 600 500 400 300 200 100 50" \
    "Ann Bo Cy Di Ed Flo Gus Hal Ivy Jo"
cp "$DIR/Vindle4.qwe" "$E2E_TMP/table.before"
SETTINGS="$DIR/Vindle4.ini"

# place: the window's corner and size as "X,Y WxH".
place() {
    xdotool getwindowgeometry "$WINDOW" |
        sed -n 's/.*Position: \([-0-9]*,[-0-9]*\).*/\1/p; s/.*Geometry: \([0-9]*x[0-9]*\).*/\1/p' |
        paste -sd' '
}
# framed: whether the window asks for the window manager's frame.
framed() { xprop -id "$WINDOW" _MOTIF_WM_HINTS 2>/dev/null | grep -q "$FRAMED_HINT"; }
# expect_screen full|window "X,Y WxH" WHEN: the window there (a pattern of
# the shell's), framed or not, in 5 s.
expect_screen() {
    for _ in $(seq 1 100); do
        # shellcheck disable=SC2254
        if case "$(place)" in $2) true ;; *) false ;; esac; then
            if [ "$1" = window ] && framed; then return 0; fi
            if [ "$1" = full ] && ! framed; then return 0; fi
        fi
        sleep 0.05
    done
    if framed; then f=framed; else f=borderless; fi
    fail "$3: the window is $f at $(place), not $1 at $2"
}
# expect_kept TEXT WHEN: the settings file's lines but its comment.
expect_kept() {
    kept=$(grep -v '^#' "$SETTINGS" 2>/dev/null | paste -sd' ')
    [ "$kept" = "$1" ] || fail "$2: Vindle4.ini keeps \"$kept\", not \"$1\""
}
# quit WHEN: Escape on the title screen ends the game, which also shows
# that the keys still reach it after a switch.
quit() {
    key Escape
    wait_exit 10
    [ "$EXIT_STATUS" = 0 ] || fail "$1: Escape ended the game with status $EXIT_STATUS"
}
table_untouched() {
    cmp -s "$DIR/Vindle4.qwe" "$E2E_TMP/table.before" || fail "$1: the table was touched"
}
# hold_switch full|window "X,Y WxH" WHEN: Alt+Enter held down for a second
# and a half, long past the key's repeat, switches once and no more: the
# window stays there all along.
hold_switch() {
    xdotool keydown alt+Return
    expect_screen "$1" "$2" "$3"
    for _ in $(seq 1 15); do
        sleep 0.1
        now=$(place)
        # shellcheck disable=SC2254
        case "$now" in $2) ;; *)
            xdotool keyup alt+Return
            fail "$3: held, Alt+Enter switched again (the window went to $now)"
            ;;
        esac
    done
    xdotool keyup alt+Return
}
