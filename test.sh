#!/bin/sh
# Sets everything up, builds, and runs the whole test suite. The exit
# status is the suite's.
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES $TEST_PACKAGES
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
