#!/bin/sh
# Sets everything up, builds, and runs the whole test suite: once in the
# release build, with the browser version in headless Chromium, and once
# more with AddressSanitizer and UndefinedBehaviorSanitizer. Then every fuzz
# target, built with clang, replays its seeds and runs a short bounded smoke.
# Last the Windows program, cross-built with mingw-w64, and its tests under
# Wine.
# The exit status is the suite's.
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES $WEB_PACKAGES $TEST_PACKAGES $WINDOWS_PACKAGES $SCORES_PACKAGES
jobs=$(nproc)
tools/web/build.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVINDLE_WEB_PAGE="$PWD/build-web/page" >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINDLE_SANITIZE=ON -DVINDLE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
cmake -S . -B build-fuzz -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINDLE_FUZZ=ON -DVINDLE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target vindle_fuzz
tools/windows/build.sh --all
status=0
echo "== the release build"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== the sanitizer build"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1800 || status=1
echo "== the fuzz targets"
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$jobs" || status=1
echo "== the Windows build, under Wine"
ctest --test-dir build-win --output-on-failure -j"$jobs" || status=1
exit $status
