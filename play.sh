#!/bin/sh
# Sets everything up and starts the game.
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vindle4 -j"$(nproc)"
exec build/vindle4
