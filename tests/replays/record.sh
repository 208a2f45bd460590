#!/bin/sh
# Records the corpus of replays again, every NAME.vrp in this folder, with
# the scripted sessions of record_corpus.cpp: after a deliberate change to
# the rules (replay::kRulesVersion bumped in game/replay/RulesVersion.h), the
# one command that re-records them under the new rules. Each is played back
# by the program as it is written, its report (NAME.report) kept beside it;
# its commit says why the games changed.
#
#   tests/replays/record.sh [BUILD]     BUILD defaults to build/
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build}

cmake --build "$build" -j"$(nproc)" --target record_corpus vindle4
rm -f "$here"/*.vrp
"$build/tests/replays/record_corpus" "$here"
# Each one's report beside it, which the Windows program's must match.
rm -f "$here"/*.report
for f in "$here"/*.vrp; do
    "$build/vindle4" --verify "$f" >"${f%.vrp}.report"
done
echo "recorded and played back: $(ls "$here"/*.vrp | wc -l) replays"
