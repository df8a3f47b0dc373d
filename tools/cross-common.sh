# Shared by tools/cross-linux32.sh and tools/cross-win32.sh: installing
# Debian packages, and configuring, building and testing one cross build.

JOBS=$(nproc 2>/dev/null || echo 2)

# apt_install PACKAGE...: installs the Debian packages that are missing
# (PACKAGE may name an architecture, as wine32:i386).
apt_install() {
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "This build needs these Debian packages; install them with:" >&2
    echo "  sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing ${missing[*]} ..."
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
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
