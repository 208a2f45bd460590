# The system's keys in the Windows program. Alt alone and F10 would open the
# window's menu, which takes the keys: the game keeps them, and F1 after them
# still starts a game. Alt with one of the game's function keys is the
# game's (Alt+F2 starts the blue worm). The number pad steers with Num Lock
# off and types its digits with it on, which steer nothing. Alt+F4 closes the
# window, which quits as Escape does: status 0.
. "$(dirname "$0")/lib.sh"
start_display 1024x768
start_game "$E2E_TMP"

# game_with red|blue: until a game of that worm runs, two seconds at most:
# four red lives and a red head, or a blue first life in the top bar (game
# screen 78, 25, 20 x 20), whose mean colour is blue.
blue_life() {
    mean=$(convert "$SHOT" -crop 20x20+$((112 + 78))+$((84 + 25)) -scale 1x1 \
        -format "%[fx:int(255*r)] %[fx:int(255*b)]" info:)
    [ "${mean#* }" -gt $((${mean% *} + 30)) ]
}
game_with() {
    for _ in $(seq 1 20); do
        screenshot "$SHOT"
        if [ "$1" = red ]; then
            [ "$(look lives "$SHOT")" = 4 ] && [ -n "$(look heads "$SHOT")" ] && return 0
        else
            blue_life && return 0
        fi
        sleep 0.1
    done
    return 1
}
# head: the red head's cell, "x,y", once one shows alone.
head() {
    for _ in $(seq 1 20); do
        screenshot "$SHOT"
        h=$(look heads "$SHOT")
        case "$h" in *" "* | "") sleep 0.05 ;; *) echo "$h"; return 0 ;; esac
    done
    echo none
}

key alt
key F10
key F1
game_with red || fail "F1 after Alt and F10 started no red worm: a menu took the keys"

# Heading right, the head's row stays; turned down, it changes. A drifting
# obstacle that took the worm starts a fresh board heading right again: the
# turn is tried on it once more.
turned() {
    before=$(head)
    key "$1"
    sleep 0.5
    after=$(head)
    [ "$before" != none ] && [ "$after" != none ] && [ "${before#*,}" != "${after#*,}" ]
}
turned_twice() { turned "$1" || { sleep 2; key F1; sleep 1; turned "$1"; }; }
turned_twice KP_Down || fail "the pad's 2 with Num Lock off did not turn the worm"

# With Num Lock on the same key is the pad's 2: no turn. On a fresh board.
key F1
sleep 1
key Num_Lock
before=$(head)
key KP_Down
sleep 0.5
after=$(head)
key Num_Lock
[ "$before" != none ] && [ "$after" != none ] && [ "${before#*,}" = "${after#*,}" ] ||
    fail "the pad's 2 with Num Lock on turned the worm ($before, then $after)"

key alt+F2
game_with blue || fail "Alt+F2 did not start the blue worm"

key alt+F4
wait_exit 10
[ "$EXIT_STATUS" = "0" ] || fail "Alt+F4: status $EXIT_STATUS"
echo "Alt and F10 left the keys with the game, Alt+F2 was the game's, the pad steered by Num Lock, Alt+F4 quit"
