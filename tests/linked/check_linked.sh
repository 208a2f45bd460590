#!/bin/sh
# The headless programs stand on the C++ library alone: none of them may need
# a display, window, font or picture library of the platform.
#   check_linked.sh PROGRAM...
# The game itself starts without the sharing's TLS, HTTP and compression
# libraries: they come with its sharing module, opened only for
# --share-scores. Every library loaded at start is looked at (ldd: what the
# program's own libraries need too), not only the program's own list.
#   check_linked.sh --unshared PROGRAM...
set -u
status=0
if [ "${1:-}" = --unshared ]; then
    shift
    for program in "$@"; do
        loaded=$(ldd "$program" | awk '$1 ~ /\.so/ {print $1}')
        [ -n "$loaded" ] || { echo "FAIL: $program: ldd found no libraries"; status=1; continue; }
        bad=$(echo "$loaded" | grep -E '^lib(ssl|crypto|brotli[a-z]*|z|cpp-httplib)\.so' || true)
        if [ -n "$bad" ]; then
            echo "FAIL: $(basename "$program") loads $(echo $bad) at every start"
            status=1
        else
            echo "ok: $(basename "$program") loads no TLS, HTTP or compression library at start"
        fi
    done
    exit $status
fi
for program in "$@"; do
    needed=$(${READELF:-readelf} -d "$program" | sed -n 's/.*Shared library: \[\(.*\)\]/\1/p')
    [ -n "$needed" ] || { echo "FAIL: $program: readelf found no libraries"; status=1; continue; }
    bad=$(echo "$needed" | grep -iE 'sdl|x11|xcb|wayland|fontconfig|freetype|png|jpeg|asound|pulse' || true)
    if [ -n "$bad" ]; then
        echo "FAIL: $(basename "$program") needs $(echo $bad)"
        status=1
    else
        echo "ok: $(basename "$program") needs only $(echo $needed)"
    fi
done
exit $status
