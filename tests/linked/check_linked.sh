#!/bin/sh
# The headless programs stand on the C++ library alone: none of them may need
# a display, window, font or picture library of the platform.
#   check_linked.sh PROGRAM...
set -u
status=0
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
