#!/bin/sh
# Makes the Windows zip:
#   make_zip.sh OUT.zip PROGRAM.exe README.txt STRIP LICENCE...
# The program without its symbol table, README.txt and each licence as
# LICENSES/NAME.txt, both with Windows' line ends. Every file gets one
# fixed time (SOURCE_DATE_EPOCH where it is set) and one mode, the names go
# in sorted, and zip leaves out its extra fields (-X) and the folders'
# own entries (-D): the same program gives the same bytes.
set -e
[ $# -ge 4 ] || { echo "usage: make_zip.sh OUT.zip PROGRAM.exe README.txt STRIP LICENCE..." >&2; exit 2; }
out=$1 program=$2 readme=$3 strip=$4
shift 4
case $out in /*) ;; *) out=$PWD/$out ;; esac
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/LICENSES"
cp "$program" "$stage/vindle4.exe"
# strip writes the time into the program's header unless it is given one:
# zero, as the link leaves it.
SOURCE_DATE_EPOCH=0 "$strip" --strip-all "$stage/vindle4.exe"
# CR before every LF, and none twice.
crlf() { sed -e 's/\r$//' -e 's/$/\r/' "$1" >"$2"; }
crlf "$readme" "$stage/README.txt"
for licence in "$@"; do
    name=$(basename "$licence")
    crlf "$licence" "$stage/LICENSES/${name%.*}.txt"
done
export TZ=UTC
when=$(date -u -d "@${SOURCE_DATE_EPOCH:-315532800}" +%Y%m%d%H%M.%S)
cd "$stage"
find . -type f -exec chmod 644 {} + -exec touch -t "$when" {} +
rm -f "$out.part"
find . -type f | sed 's|^\./||' | LC_ALL=C sort | zip -q -X -D -9 "$out.part" -@
mv "$out.part" "$out"
