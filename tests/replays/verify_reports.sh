#!/bin/sh
# Every replay of the corpus through PROGRAM --verify, held against the
# report the Linux program printed for it when it was recorded (NAME.report
# beside NAME.vrp, written by record.sh), and a replay spoilt two ways, each
# said in one line with status 2:
#
#   verify_reports.sh FOLDER PROGRAM [ARGS...]
#
# PROGRAM [ARGS...] is the program as it is run: build/vindle4, or the
# Windows one through tests/wine/under_wine.sh. A runner that skips (77)
# skips the test. Line ends are the platform's: CR LF on Windows.
set -u
folder=$1
shift
tmp=$(mktemp -d /tmp/vindle-verify-XXXXXX)
trap 'rm -rf "$tmp"' EXIT
faults=0
fault() {
    echo "FAIL: $*" >&2
    faults=$((faults + 1))
}

# run FILE: the program's status in $status, its output in out and err.
run() {
    "$@" >"$tmp/out" 2>"$tmp/err"
    status=$?
    if [ $status -eq 77 ]; then
        cat "$tmp/out" "$tmp/err"
        exit 77
    fi
    tr -d '\r' <"$tmp/out" >"$tmp/out.txt"
    tr -d '\r' <"$tmp/err" >"$tmp/err.txt"
}

played=0
for replay in "$folder"/*.vrp; do
    name=$(basename "$replay" .vrp)
    report="$folder/$name.report"
    [ -f "$report" ] || {
        fault "$name: no $name.report beside it (tests/replays/record.sh writes it)"
        continue
    }
    run "$@" --verify "$replay"
    [ $status -eq 0 ] || fault "$name: status $status, not 0: $(cat "$tmp/err.txt")"
    [ -s "$tmp/err.txt" ] && fault "$name: said on standard error: $(cat "$tmp/err.txt")"
    cmp -s "$tmp/out.txt" "$report" ||
        fault "$name: the report is not the recorded one:
$(diff "$report" "$tmp/out.txt")"
    played=$((played + 1))
done
[ $played -gt 0 ] || fault "no replay in $folder"

# The first replay spoilt: one byte flipped in its middle (the check sum
# sees it), and cut off after its first hundred bytes.
first=$(ls "$folder"/*.vrp | head -n 1)
size=$(wc -c <"$first")
half=$((size / 2))
head -c $half "$first" >"$tmp/flipped.vrp"
# The byte at the middle with its lowest bit turned.
byte=$(od -An -tu1 -j $half -N1 "$first" | tr -d ' ')
printf "\\$(printf '%03o' $((byte ^ 1)))" >>"$tmp/flipped.vrp"
tail -c +$((half + 2)) "$first" >>"$tmp/flipped.vrp"
head -c 100 "$first" >"$tmp/cut.vrp"
[ "$(wc -c <"$tmp/flipped.vrp")" -eq "$size" ] || fault "the flipped replay is not of the same size"
cmp -s "$tmp/flipped.vrp" "$first" && fault "the flipped replay is the replay"

for spoilt in "flipped:damaged: its bytes do not match their check sum" \
    "cut:cut short: 100 of its $size bytes are there"; do
    file="$tmp/${spoilt%%:*}.vrp"
    line="vindle4: $file: ${spoilt#*:}"
    run "$@" --verify "$file"
    [ $status -eq 2 ] || fault "${spoilt%%:*}: status $status, not 2"
    [ -s "$tmp/out.txt" ] && fault "${spoilt%%:*}: a report for no replay: $(cat "$tmp/out.txt")"
    [ "$(cat "$tmp/err.txt")" = "$line" ] && [ "$(wc -l <"$tmp/err.txt")" -eq 1 ] ||
        fault "${spoilt%%:*}: said
$(cat "$tmp/err.txt")
not the one line
$line"
done

[ $faults -eq 0 ] || exit 1
echo "$played replays verified with the recorded reports; a flipped byte and a cut file said in one line each"
