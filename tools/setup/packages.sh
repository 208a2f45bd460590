# Sourced by play.sh, test.sh, web.sh, windows.sh and scores.sh: installs the Debian
# packages named in $@ that are missing, as root with apt-get or else
# through sudo.
install_missing_packages() {
    missing=""
    for p in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    if [ "$(id -u)" = 0 ]; then
        DEBIAN_FRONTEND=noninteractive apt-get update &&
            DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    elif command -v sudo >/dev/null 2>&1; then
        sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y $missing
    else
        echo "These packages are needed; please run as root:" >&2
        echo "  apt-get install -y$missing" >&2
        exit 1
    fi
}

# What the game needs to build and run.
BUILD_PACKAGES="cmake g++ make pkg-config python3 libsdl2-dev libstb-dev libcpp-httplib-dev"
# What the browser version needs to build.
WEB_PACKAGES="emscripten sox libsox-fmt-base"
# What the Windows program needs to cross-build, pack and test under Wine.
WINDOWS_PACKAGES="cmake make python3 libstb-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
 googletest zip wine wine64"
# What the shared table's service needs to build and run, and PostgreSQL's
# server for its tests on PostgreSQL.
SCORES_PACKAGES="cmake g++ make pkg-config python3 libstb-dev libcpp-httplib-dev libboost-dev nlohmann-json3-dev
 libsqlite3-dev libpq-dev libssl-dev postgresql curl"
# And what the tests and benchmarks need besides, the browser's and the fuzz
# targets' (clang with libFuzzer) included, and nginx with openssl for the
# service behind a proxy.
TEST_PACKAGES="nginx openssl libgtest-dev libbenchmark-dev gdb xvfb xdotool imagemagick x11-utils sox clang libclang-rt-14-dev
 desktop-file-utils man-db dpkg-dev lintian appstream weston chromium chromium-driver python3-selenium python3-pil python3-numpy"
