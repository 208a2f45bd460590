# Installing puts the game, its menu entry, its icon, its manual page, its
# metainfo and its copyright in their standard places, and the entry, the
# page and the metainfo are clean.
. "$(dirname "$0")/lib.sh"
build=$(dirname "$VINDLE4")
prefix="$E2E_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 || fail "cmake --install: $(cat "$E2E_TMP/install.log")"
for f in games/vindle4 lib/games/vindle4/vindle4-share.so share/applications/vindle4.desktop share/icons/hicolor/32x32/apps/vindle4.png \
    share/man/man6/vindle4.6.gz share/metainfo/io.github.vindle4.vindle4.metainfo.xml \
    share/doc/vindle4/copyright share/doc/vindle4/changelog.gz; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/games/vindle4" ] || fail "vindle4 is not executable"
out=$(desktop-file-validate "$prefix/share/applications/vindle4.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
size=$(identify -format "%wx%h" "$prefix/share/icons/hicolor/32x32/apps/vindle4.png")
[ "$size" = "32x32" ] || fail "the icon is $size"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/vindle4.6.gz" 2>&1 >"$E2E_TMP/man.txt")
[ -z "$warnings" ] || fail "man: $warnings"
grep -q "Vindle4.qwe" "$E2E_TMP/man.txt" || fail "the manual page does not render"
# --pedantic: the hints too, so that nothing creeps in unseen.
out=$(appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/io.github.vindle4.vindle4.metainfo.xml" 2>&1) ||
    fail "appstreamcli validate: $out"
echo "$out" | grep -q "^[EWIP]:" && fail "appstreamcli validate: $out"
# The metainfo names the installed menu entry.
grep -q '<launchable type="desktop-id">vindle4.desktop</launchable>' \
    "$prefix/share/metainfo/io.github.vindle4.vindle4.metainfo.xml" || fail "the metainfo launches no vindle4.desktop"
echo "installed and clean"
