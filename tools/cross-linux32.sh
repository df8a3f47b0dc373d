#!/usr/bin/env bash
# The 32-bit Linux build: the deliverables as NAME.mexglx, the standalone host
# and the C++ tests as 32-bit programs (g++-multilib, GoogleTest built from
# Debian's sources), then the tests, run natively.
#
#   tools/cross-linux32.sh          (build directory: build-linux32, or
#                                    QUILLON_LINUX32_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
. tools/cross-common.sh

BUILD=${QUILLON_LINUX32_BUILD_DIR:-build-linux32}
apt_install g++ g++-multilib cmake make googletest
cross_build "$BUILD" toolchain-linux32.cmake
cross_test "$BUILD"
