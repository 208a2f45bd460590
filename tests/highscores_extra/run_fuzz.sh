#!/bin/sh
# Builds the fuzz target for the high-score reader with clang, from the same
# library the game links, and runs it for a bounded time.
#
#   tests/highscores_extra/run_fuzz.sh [seconds] [more libFuzzer flags...]
#
# seconds defaults to 60. The build, the growing corpus and any crash go to
# build-fuzz/ in the project (or $VINDLE_FUZZ_DIR), the fuzz build ./test.sh
# smokes; the committed seeds in corpus/ are only read.
# Needs clang++ with libFuzzer (Debian: clang and libclang-rt-14-dev).
set -eu

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${VINDLE_FUZZ_DIR:-$root/build-fuzz}
seconds=60
if [ $# -gt 0 ]; then
    seconds=$1
    shift
fi

cmake -S "$root" -B "$out" -DCMAKE_C_COMPILER="${CC:-clang}" -DCMAKE_CXX_COMPILER="${CXX:-clang++}" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINDLE_FUZZ=ON -DVINDLE_BENCH=OFF >/dev/null
cmake --build "$out" -j"$(nproc)" --target fuzz_highscores
bin=$out/tests/highscores_extra

# New inputs go into the first folder.
exec "$bin/fuzz_highscores" -max_total_time="$seconds" -artifact_prefix="$bin/fuzz_highscores-" "$@" \
    "$bin/fuzz_highscores-corpus" "$here/corpus"
