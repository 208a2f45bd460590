#!/bin/sh
# Sets everything up, builds the browser version and serves it on
# 127.0.0.1 (port 8000, or $PORT): open the address it prints. A port that
# is taken is said in one line before anything is built. With SCORES set
# (SCORES=http://127.0.0.1:8080 for ./scores.sh's), the page shares games
# with that service and shows its tables; without, it has no sharing.
set -e
cd "$(dirname "$0")"
port=${PORT:-8000}
python3 tools/web/serve.py --check "$port"
. tools/setup/packages.sh
install_missing_packages $BUILD_PACKAGES $WEB_PACKAGES
tools/web/build.sh
exec python3 tools/web/serve.py build-web/page "$port"
