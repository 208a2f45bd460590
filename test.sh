#!/bin/sh
# Sets everything up, builds, and runs the whole test suite: once in the
# release build, with the browser version in headless Chromium, and once
# more with AddressSanitizer and UndefinedBehaviorSanitizer. The exit status
# is the suite's.
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES $WEB_PACKAGES $TEST_PACKAGES
jobs=$(nproc)
tools/web/build.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DVINDLE_WEB_PAGE="$PWD/build-web/page" >/dev/null
cmake --build build -j"$jobs"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVINDLE_SANITIZE=ON -DVINDLE_BENCH=OFF >/dev/null
cmake --build build-asan -j"$jobs"
status=0
echo "== the release build"
ctest --test-dir build --output-on-failure -j"$jobs" || status=1
echo "== the sanitizer build"
ctest --test-dir build-asan --output-on-failure -j"$jobs" --timeout 1800 || status=1
exit $status
