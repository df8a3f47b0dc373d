#!/usr/bin/env bash
# The 32-bit Windows build: the deliverables as NAME.mexw32 DLLs, the standalone
# host as a DLL and the C++ tests as Windows programs (Debian's mingw-w64,
# GoogleTest built from Debian's sources), then the tests, run under wine in a
# wine prefix of the build directory's own.
#
#   tools/cross-win32.sh            (build directory: build-win32, or
#                                    QUILLON_WIN32_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/cross-common.sh

BUILD=${QUILLON_WIN32_BUILD_DIR:-build-win32}

# wine32 comes from the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "wine32 needs the i386 architecture: sudo dpkg --add-architecture i386" >&2
    exit 1
  fi
  dpkg --add-architecture i386
fi
apt_install cmake make googletest g++-mingw-w64-i686-posix binutils-mingw-w64-i686 wine wine32:i386

cross_build "$BUILD" toolchain-mingw32.cmake

# A quiet 32-bit prefix, without the .NET and HTML engines wine would offer to
# install; it is made on the first run and kept with the build.
export WINEPREFIX="$(absolute_dir "$BUILD")/wine" WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
timeout 600 wineboot --init
status=0
cross_test "$BUILD" || status=$?
wineserver -k 2>/dev/null || true
exit $status
