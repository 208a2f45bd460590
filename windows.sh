#!/bin/sh
# Sets everything up and cross-builds the Windows program with mingw-w64:
# build-win/vindle4.exe, and build-win/vindle4-windows.zip to hand to a
# player on Windows 10 or 11 (the program, README.txt, the fonts' licences).
set -e
cd "$(dirname "$0")"
. tools/setup/packages.sh
install_missing_packages $WINDOWS_PACKAGES
tools/windows/build.sh
echo "Built build-win/vindle4.exe and build-win/vindle4-windows.zip"
