#!/bin/sh
# Cross-builds the Windows program with mingw-w64 into build-win/ (a
# release, without the benchmarks): build-win/vindle4.exe and the zip for
# a Windows player, build-win/vindle4-windows.zip; with --all everything,
# the Windows tests too. windows.sh and test.sh both build through here.
set -e
cd "$(dirname "$0")/../.."
cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DVINDLE_BENCH=OFF >/dev/null
if [ "$1" = --all ]; then
    cmake --build build-win -j"$(nproc)"
else
    cmake --build build-win -j"$(nproc)" --target vindle_windows_zip
fi
