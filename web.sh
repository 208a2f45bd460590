#!/bin/sh
# Sets everything up, builds the browser version and serves it on
# 127.0.0.1 (port 8000, or $PORT): open the address it prints.
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES $WEB_PACKAGES
tools/web/build.sh
port=${PORT:-8000}
echo "Vindle 4 is served at http://127.0.0.1:$port/ (Ctrl-C ends it)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/page "$port"
