# The ordinary window at six sizes, for the desktop's and the Windows
# program's --window scripts (sourced after lib.sh, with WINDOW found): at
# every size the game screen is centred on black at the largest whole scale
# that fits, filling the window sharp where that scale leaves more than a
# quarter of it unused, scaled down to fit when smaller, and a click reaches
# the control under it: "F5 Help" on the start strip opens the help panel,
# its "Close" button closes it, and a click in the margin meets nothing.
# The caller defines resize_to W H, its way of giving the window a size.

SHOT="$E2E_TMP/shot.ppm"
shoot() { import -window "$WINDOW" -depth 8 "$SHOT"; }
at() { pixel "$SHOT" "$1" "$2"; }

# Where a design pixel's centre lands in the window at the case's viewport.
out_x() { awk -v d="$1" -v o="$VX" -v s="$S" 'BEGIN { print o + int((d + 0.5) * s) }'; }
out_y() { awk -v d="$1" -v o="$VY" -v s="$S" 'BEGIN { print o + int((d + 0.5) * s) }'; }
FACE="192,192,192"
# Grey in the about panel, clear of its texts; grey in the help panel, left
# of its button, where the playfield shows while the panel is hidden.
ABOUT_X=110 ABOUT_Y=466
HELP_X=300 HELP_Y=150

# shows_title: the title screen, the about panel's face where it belongs.
shows_title() { [ "$(at "$(out_x $ABOUT_X)" "$(out_y $ABOUT_Y)")" = "$FACE" ]; }
help_open() { [ "$(at "$(out_x $HELP_X)" "$(out_y $HELP_Y)")" = "$FACE" ]; }

# wait_for WHAT DESCRIPTION: shots until WHAT holds, a few seconds at most.
wait_for() {
    for _ in $(seq 1 60); do
        shoot
        "$1" && return 0
        kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended"
        sleep 0.05
    done
    fail "$2"
}

# click_design X Y: a click on the window pixel showing design pixel X, Y.
click_design() {
    xdotool mousemove --window "$WINDOW" "$(out_x "$1")" "$(out_y "$2")" click 1
}

# The sizes: the window, the scale, and where the screen lies in it.
#   window      scale  x   y   width  height
CASES="800  600   1   0   0   800  600
1000 700   1   100 50  800  600
1700 1300  2   50  50  1600 1200
1200 800   1.3333333333 66 0 1067 800
640  480   0.8 0   0   640  480
700  400   0.6666666667 83 0 533 400"

# layout: the screen where the case puts it. With CHECK=fail each check
# that does not hold ends the test; otherwise the first returns false.
check() {
    if eval "$1"; then return 0; fi
    [ "$CHECK" = fail ] && fail "$case_name: $2"
    return 1
}
black() { [ "$(at "$1" "$2")" = "0,0,0" ]; }
layout() {
    check "xdotool getwindowgeometry $WINDOW | grep -q 'Geometry: ${W}x${H}'" \
        "the window is not $W x $H" || return 1
    check shows_title "no title screen where the screen should lie" || return 1
    # The start strip's wood at both top corners of the screen, and black
    # just outside them where there is a margin.
    check "! black $((VX + 1)) $((VY + 1))" "no screen at its top-left" || return 1
    check "! black $((VX + VW - 2)) $((VY + 1))" "no screen at its top-right" || return 1
    if [ "$VX" -gt 0 ]; then
        check "black $((VX - 1)) $((VY + 1))" "the left margin is not black" || return 1
        check "black $((VX + VW)) $((VY + 1))" "the right margin is not black" || return 1
        check "black 0 $((H / 2))" "the window's left edge is not black" || return 1
        check "black $((W - 1)) $((H / 2))" "the window's right edge is not black" || return 1
    fi
    if [ "$VY" -gt 0 ]; then
        check "black $((VX + VW / 2)) $((VY - 1))" "the top margin is not black" || return 1
        check "black $((W / 2)) $((H - 1))" "the bottom margin is not black" || return 1
    fi
}

check_window_sizes() {
    echo "$CASES" | while read -r W H S VX VY VW VH; do
        resize_to "$W" "$H"
        case_name="$W x $H"
        # Until the frame of the new size has come, the old one may show.
        CHECK=probe
        wait_for layout "$case_name: the screen is not where it belongs"
        CHECK=fail
        layout
        if [ "$VY" -gt 0 ]; then
            # A click in the margin above "F1 Red Vindle" starts no game.
            xdotool mousemove --window "$WINDOW" $((VX + 60 * ${S%.*})) $((VY / 2)) click 1
            sleep 0.3
            shoot
            shows_title || fail "$case_name: a click in the margin reached the start strip"
        fi
        help_open && fail "$case_name: the help panel shows before the click"
        click_design 672 9
        wait_for help_open "$case_name: a click on \"F5 Help\" did not open the help panel"
        click_design 396 152
        for _ in $(seq 1 60); do
            shoot
            help_open || break
            sleep 0.05
        done
        help_open && fail "$case_name: a click on \"Close\" did not close the help panel"
        echo "$case_name: scale $S at $VX,$VY; the clicks reached their controls"
    done || exit 1
}
