# Installing puts the game, its menu entry, its icon and its manual page in
# their standard places, and the entry and the page are clean.
. "$(dirname "$0")/lib.sh"
build=$(dirname "$VINDLE4")
prefix="$E2E_TMP/prefix"
cmake --install "$build" --prefix "$prefix" >"$E2E_TMP/install.log" 2>&1 || fail "cmake --install: $(cat "$E2E_TMP/install.log")"
for f in bin/vindle4 share/applications/vindle4.desktop share/icons/hicolor/32x32/apps/vindle4.png \
    share/man/man6/vindle4.6; do
    [ -f "$prefix/$f" ] || fail "not installed: $f"
done
[ -x "$prefix/bin/vindle4" ] || fail "vindle4 is not executable"
out=$(desktop-file-validate "$prefix/share/applications/vindle4.desktop" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate: $out"
size=$(identify -format "%wx%h" "$prefix/share/icons/hicolor/32x32/apps/vindle4.png")
[ "$size" = "32x32" ] || fail "the icon is $size"
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$prefix/share/man/man6/vindle4.6" 2>&1 >"$E2E_TMP/man.txt")
[ -z "$warnings" ] || fail "man: $warnings"
grep -q "Vindle4.qwe" "$E2E_TMP/man.txt" || fail "the manual page does not render"
echo "installed and clean"
