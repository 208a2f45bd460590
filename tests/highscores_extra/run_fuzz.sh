#!/bin/sh
# Builds the fuzz target for the high-score reader with clang and runs it for a
# bounded time.
#
#   tests/highscores_extra/run_fuzz.sh [seconds] [more libFuzzer flags...]
#
# seconds defaults to 60. The build and the growing corpus go to build-fuzz/ in the
# project (or $VINDLE_FUZZ_DIR); the committed seeds in corpus/ are only read.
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

mkdir -p "$out/highscores-corpus"
${CXX:-clang++} -std=c++20 -Wall -Wextra -g -O1 \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$root" \
    "$root/game/highscores/HighScoreTable.cpp" "$root/game/highscores/HighScoreFile.cpp" "$root/engine/toolkit/CodePage.cpp" \
    "$root/backends/posix/Files.cpp" \
    "$here/fuzz_highscores.cpp" \
    -o "$out/fuzz_highscores"

# New inputs go into the first folder; a crash is kept beside the binary.
exec "$out/fuzz_highscores" -max_total_time="$seconds" -artifact_prefix="$out/" "$@" \
    "$out/highscores-corpus" "$here/corpus"
