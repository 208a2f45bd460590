# The Debian package: cpack makes it with its dependencies read from the
# program's libraries, lintian finds no error in it, it installs into a
# scratch root, the menu entry starts the game there and keeps the table in
# the desktop's data folder, and removing it leaves nothing behind.
. "$(dirname "$0")/lib.sh"
build=$(dirname "$VINDLE4")
# dpkg wants ldconfig on the path, even for a package with no library.
PATH="$PATH:/usr/sbin:/sbin"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$E2E_TMP/pkg" >"$E2E_TMP/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$E2E_TMP/cpack.log")"
set -- "$E2E_TMP"/pkg/vindle4_*.deb
[ $# = 1 ] && [ -f "$1" ] || fail "cpack made no one vindle4_*.deb: $(ls "$E2E_TMP/pkg")"
deb=$1
echo "== $(basename "$deb")"
dpkg-deb --contents "$deb" | tee "$E2E_TMP/contents.txt"

echo "== lintian"
lintian --fail-on error --display-info "$deb" >"$E2E_TMP/lintian.txt" 2>&1
lintian_status=$?
grep -v "running with root privileges" "$E2E_TMP/lintian.txt"
[ "$lintian_status" = 0 ] || fail "lintian found errors (status $lintian_status)"
# The release build is hardened as Debian's packages are: checked buffer
# functions, BIND_NOW, RELRO, a position-independent program. lintian names
# each one missing. (The sanitizer build is not hardened.)
if [ "${VINDLE_HARDENED:-OFF}" = ON ]; then
    hardening=$(grep -E '^[EWIP]: vindle4.*: hardening-' "$E2E_TMP/lintian.txt")
    [ -z "$hardening" ] || fail "lintian finds hardening missing: $hardening"
fi

# What is in it, and nothing else: files only, as paths.
awk '$1 !~ /^d/ { print $6 }' "$E2E_TMP/contents.txt" | sort >"$E2E_TMP/files.txt"
sort >"$E2E_TMP/expected.txt" <<'FILES'
./usr/games/vindle4
./usr/lib/games/vindle4/vindle4-share.so
./usr/share/applications/vindle4.desktop
./usr/share/doc/vindle4/changelog.gz
./usr/share/doc/vindle4/copyright
./usr/share/icons/hicolor/32x32/apps/vindle4.png
./usr/share/man/man6/vindle4.6.gz
./usr/share/metainfo/io.github.vindle4.vindle4.metainfo.xml
FILES
diff "$E2E_TMP/expected.txt" "$E2E_TMP/files.txt" >"$E2E_TMP/files.diff" ||
    fail "the package holds other files than expected: $(cat "$E2E_TMP/files.diff")"

field() { dpkg-deb --field "$deb" "$1"; }
echo "== control"
dpkg-deb --field "$deb" Package Version Architecture Section Priority Maintainer Depends
[ "$(field Section)" = games ] || fail "section $(field Section)"
# The dependencies come from shlibdeps: versioned, SDL's among them.
depends=$(field Depends)
echo "$depends" | grep -q "libsdl2-2.0-0 (>= " || fail "no versioned SDL dependency: $depends"
echo "$depends" | grep -q "libc6 (>= " || fail "no versioned libc6 dependency: $depends"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
field Description | sed -n 2p | grep -q . || fail "no long description"

# A scratch root of its own, with an empty package database.
root="$E2E_TMP/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg_root() { dpkg --root="$root" --force-not-root --log=/dev/null "$@"; }
# The libraries it depends on are the machine's, not the scratch root's.
dpkg_root --force-depends -i "$deb" >"$E2E_TMP/dpkg.log" 2>&1 || fail "dpkg -i: $(cat "$E2E_TMP/dpkg.log")"
[ -x "$root/usr/games/vindle4" ] || fail "the game is not installed"
# The sharing module is a private shared object: read, not run.
[ "$(stat -c %a "$root/usr/lib/games/vindle4/vindle4-share.so")" = 644 ] ||
    fail "the sharing module has mode $(stat -c %a "$root/usr/lib/games/vindle4/vindle4-share.so")"

out=$(appstreamcli validate --no-net "$root/usr/share/metainfo/io.github.vindle4.vindle4.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
gzip -t "$root/usr/share/man/man6/vindle4.6.gz" || fail "the manual page is not gzipped"

# The menu entry's command, run as a desktop would: by name on a path that
# holds the installed game, from a folder that is not the data folder.
exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/vindle4.desktop")
case "$exec_line" in
*%*) fail "the entry's command takes files or addresses: $exec_line" ;;
vindle4*) ;;
*) fail "the entry does not start vindle4: $exec_line" ;;
esac
home="$E2E_TMP/home"
here="$E2E_TMP/elsewhere"
mkdir -p "$home" "$here"

# run_game DIR COMMAND...: the game from DIR with the scratch home, until its
# title screen shows.
run_game() {
    dir=$1
    shift
    (cd "$dir" && exec env PATH="$root/usr/games:$PATH" HOME="$home" SDL_VIDEODRIVER=x11 \
        SDL_AUDIODRIVER=dummy "$@") >"$E2E_TMP/game.log" 2>&1 &
    GAME_PID=$!
    wait_for_window
}
stop_game() {
    kill "$GAME_PID" 2>/dev/null
    wait "$GAME_PID" 2>/dev/null
    GAME_PID=""
}
# mode PATH: its permission bits, as stat writes them.
mode() { stat -c %a "$1"; }

start_xvfb 1024x768

# The first start from the menu makes the data folder, private, and Escape
# still ends the game with status 0.
unset XDG_DATA_HOME
run_game "$here" $exec_line
for d in .local .local/share .local/share/vindle4; do
    [ -d "$home/$d" ] || fail "the menu start made no $home/$d"
    [ "$(mode "$home/$d")" = 700 ] || fail "$home/$d has mode $(mode "$home/$d")"
done
message_shown && fail "a message at an ordinary start"
key Escape
wait_exit 3
[ "$EXIT_STATUS" = 0 ] || fail "Escape: status $EXIT_STATUS"
[ -z "$(ls -A "$here")" ] || fail "the menu start wrote into the folder it started in: $(ls -A "$here")"

# The table is read from there: a broken one in the data folder is reported
# at the menu start, and not at a start by hand from a folder without one.
data="$E2E_TMP/xdg"
mkdir -p "$data/vindle4"
printf 'not a table\r\n' >"$data/vindle4/Vindle4.qwe"
export XDG_DATA_HOME="$data"
run_game "$here" $exec_line
sleep 0.5
message_shown || fail "the menu start did not read the table in \$XDG_DATA_HOME/vindle4"
stop_game
run_game "$here" vindle4
sleep 0.5
message_shown && fail "the start by hand read the table in \$XDG_DATA_HOME/vindle4"
stop_game

# A data folder that cannot be made is said in one line and a message, and
# the game plays on with the folder it started in.
blocker="$E2E_TMP/blocker"
: >"$blocker"
export XDG_DATA_HOME="$blocker"
run_game "$here" $exec_line
sleep 0.5
message_shown || fail "no message when the data folder cannot be made"
stop_game
expected="vindle4: cannot make the folder $blocker/vindle4: Not a directory. The high scores are kept in $here."
[ "$(grep -cxF "$expected" "$E2E_TMP/game.log")" = 1 ] || fail "not once the line \"$expected\""
unset XDG_DATA_HOME

# The installed game finds its installed sharing module, and opens it only
# for --share-scores (nobody answers at port 9: nothing is shared here).
run_game "$here" vindle4
grep -q "/vindle4-share\.so$" "/proc/$GAME_PID/maps" && fail "an ordinary start opened the sharing module"
stop_game
run_game "$here" vindle4 --share-scores=http://127.0.0.1:9
grep -q " $root/usr/lib/games/vindle4/vindle4-share\.so$" "/proc/$GAME_PID/maps" ||
    fail "the installed game did not open $root/usr/lib/games/vindle4/vindle4-share.so: $(cat "$E2E_TMP/game.log")"
message_shown && fail "a message at a start with --share-scores and the installed module"
stop_game
grep -q "scores are not shared" "$E2E_TMP/game.log" && fail "the installed module: $(cat "$E2E_TMP/game.log")"

# Removing it leaves only the package database.
dpkg_root -r vindle4 >"$E2E_TMP/dpkg.log" 2>&1 || fail "dpkg -r: $(cat "$E2E_TMP/dpkg.log")"
left=$(cd "$root" && find . -mindepth 1 ! -path './var' ! -path './var/lib' ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "left behind after removal: $left"
grep -q "^Package: vindle4" "$root/var/lib/dpkg/status" &&
    ! grep -A2 "^Package: vindle4" "$root/var/lib/dpkg/status" | grep -q "Status: .* not-installed" &&
    fail "the package database still holds vindle4: $(cat "$root/var/lib/dpkg/status")"
echo "packaged, installed, started from the menu and removed"
