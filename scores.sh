#!/bin/sh
# Sets everything up, builds the shared table's service and starts it on
# 127.0.0.1:8080 (or $LISTEN) with its SQLite file in scores-data/ (or
# $SCORES_DATA). Any further arguments go to vindle4-scores.
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES $SCORES_PACKAGES
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target vindle4-scores -j"$(nproc)"
data=${SCORES_DATA:-scores-data}
mkdir -p "$data"
exec build/vindle4-scores --listen "${LISTEN:-127.0.0.1:8080}" --database "$data/scores.db" "$@"
