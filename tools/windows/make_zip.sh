#!/bin/sh
# Makes the Windows zip:
#   make_zip.sh OUT.zip PROGRAM.exe README.txt STRIP LICENCE...
# All in one folder, Vindle4/, so that unpacking makes the game's folder
# rather than spilling into the player's Downloads: the program without its
# symbol table, README.txt and each licence as LICENSES/NAME.txt, both with
# Windows' line ends. Every file is dated from the commit
# (SOURCE_DATE_EPOCH where it is set, else the source's last commit) and
# has one mode, the names go in sorted, and zip leaves out its extra fields
# (-X) and the folders' own entries (-D): the same program and commit give
# the same bytes.
set -e
[ $# -ge 4 ] || { echo "usage: make_zip.sh OUT.zip PROGRAM.exe README.txt STRIP LICENCE..." >&2; exit 2; }
out=$1 program=$2 readme=$3 strip=$4
shift 4
case $out in /*) ;; *) out=$PWD/$out ;; esac
source=$(cd "$(dirname "$0")/../.." && pwd)
if [ -z "$SOURCE_DATE_EPOCH" ]; then
    SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null) || SOURCE_DATE_EPOCH=
fi
# Outside a clone: the earliest time a zip can carry, as before.
epoch=${SOURCE_DATE_EPOCH:-315532800}
[ "$epoch" -ge 315532800 ] || epoch=315532800
# A zip keeps even seconds only, and zip itself would round an odd one up.
epoch=$((epoch - epoch % 2))
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
game=$stage/Vindle4
mkdir -p "$game/LICENSES"
cp "$program" "$game/vindle4.exe"
# strip writes the time into the program's header unless it is given one:
# zero, as the link leaves it.
SOURCE_DATE_EPOCH=0 "$strip" --strip-all "$game/vindle4.exe"
# CR before every LF, and none twice.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
crlf "$readme" "$game/README.txt"
for licence in "$@"; do
    name=$(basename "$licence")
    crlf "$licence" "$game/LICENSES/${name%.*}.txt"
done
export TZ=UTC
when=$(date -u -d "@$epoch" +%Y%m%d%H%M.%S)
cd "$stage"
find . -type f -exec chmod 644 {} + -exec touch -t "$when" {} +
rm -f "$out.part"
find . -type f | sed 's|^\./||' | LC_ALL=C sort | zip -q -X -D -9 "$out.part" -@
mv "$out.part" "$out"
