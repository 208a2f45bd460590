#!/bin/sh
# Runs one Windows test program under Wine: under_wine.sh WINE PROGRAM [ARGS...].
# A Wine that is missing or cannot start makes the test skip (77) with the
# reason, never pass.
wine=$1
shift
if [ -z "$wine" ] || [ ! -x "$wine" ]; then
    echo "SKIP: no Wine to run the Windows tests (wine64 was not found when configuring)"
    exit 77
fi
if [ -z "$WINEPREFIX" ]; then
    echo "SKIP: no WINEPREFIX set for the Windows tests"
    exit 77
fi
mkdir -p "$(dirname "$WINEPREFIX")"
log="$WINEPREFIX.start.$$.log"
# A small program of Wine's own says whether Wine runs here at all. The
# first start makes the prefix, one test at a time (flock); later ones look
# side by side.
if [ -f "$WINEPREFIX/system.reg" ]; then
    "$wine" cmd /c exit 0 >"$log" 2>&1
else
    flock "$WINEPREFIX.lock" "$wine" cmd /c exit 0 >"$log" 2>&1
fi
started=$?
if [ $started -ne 0 ]; then
    echo "SKIP: Wine cannot start here (exit status $started):"
    tail -n 5 "$log"
    rm -f "$log"
    exit 77
fi
rm -f "$log"
exec "$wine" "$@"
