# Shared by tools/cross-linux32.sh and tools/cross-win32.sh: installing
# Debian packages, and configuring, building and testing one cross build.
# QUILLON_JOBS sets the number of build and test jobs, as in ./run.

. tools/apt-install.sh
JOBS=${QUILLON_JOBS:-$(nproc 2>/dev/null || echo 2)}

# absolute_dir DIR: DIR as given when it is absolute, otherwise under the
# current folder.
absolute_dir() {
  case "$1" in
    /*) printf '%s\n' "$1" ;;
    *) printf '%s\n' "$PWD/$1" ;;
  esac
}

# cross_build BUILD_DIR TOOLCHAIN: configures and builds with the toolchain file.
cross_build() {
  cmake -S . -B "$1" -DCMAKE_TOOLCHAIN_FILE="cmake/$2" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$1" -j "$JOBS"
}

# cross_test BUILD_DIR: runs the build's test suite.
cross_test() {
  (cd "$1" && ctest --output-on-failure -j "$JOBS")
}
