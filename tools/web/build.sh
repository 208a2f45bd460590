#!/bin/sh
# Builds the browser version into build-web/: the page folder is
# build-web/page (index.html, vindle4.js, vindle4.wasm, icon.png), static
# files that any web server can serve.
set -e
cd "$(dirname "$0")/../.."
# Debian's emscripten finds its JavaScript tools through the system's node modules.
NODE_PATH=/usr/share/nodejs
export NODE_PATH
# SCORES names the shared table's service the page may share games with
# (http://127.0.0.1:8080 for ./scores.sh's); unset, the page shares nothing.
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DVINDLE_TESTS=OFF -DVINDLE_BENCH=OFF \
    -DVINDLE_SCORES="${SCORES:-}" >/dev/null
cmake --build build-web -j"$(nproc)"
