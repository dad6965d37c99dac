#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|test|bench|screen|content]
#   test:   the test build and what its window tests run the real program under: an X server
#           (Xvfb), the X tools that drive and photograph its window (xdotool, import, xdpyinfo).
#   screen: what a person needs to look at the game's window on a machine without a screen
#           (xvfb-run, xwininfo, import).
#   content: what regenerating the demo's music and imagery needs (the MP3 and JPEG encoders); the
#            files are kept in data/.
set -euo pipefail

kind=${1:-build}
# The game's window and input (SDL2, which brings the GL and EGL headers); Mesa's software
# renderer and its EGL vendor library, which the window tests draw with on SDL's offscreen driver.
# libmpg123 decodes the music (SDL's dummy and disk audio drivers need no sound package); libjpeg
# the JPEG pictures; standalone Asio (headers only) the network session's sockets.
packages=(cmake ninja-build g++ pkg-config liblzo2-dev libpng-dev
          libsdl2-dev libegl-dev libgl-dev libgbm-dev libgl1-mesa-dri libegl-mesa0
          libmpg123-dev libjpeg-dev libasio-dev)
case "$kind" in
    # The test build builds everything; python3 runs the content check (tools/content/) and checks the guide's names;
    # tests/window/ runs the program in Xvfb, moves and clicks with xdotool and photographs it with import;
    # ccache keeps the objects of one clone's build for the next (test.sh).
    test) packages+=(libgtest-dev libgmock-dev libbenchmark-dev python3 xvfb xauth x11-utils xdotool imagemagick ccache) ;;
    bench) packages+=(libbenchmark-dev) ;;
    screen) packages+=(xvfb xauth x11-utils imagemagick) ;;
    content) packages+=(lame libjpeg-turbo-progs) ;;
esac

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || { echo "error: need root or sudo to install ${missing[*]}" >&2; exit 1; }
    sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
