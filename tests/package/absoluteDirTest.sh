#!/usr/bin/env bash
# The cross scripts' build folder: taken as given when absolute, under the
# current folder otherwise (the wine prefix lies inside it).
set -euo pipefail
cd "$(dirname "$0")/../.."
absolute_dir() { :; }
eval "$(sed -n '/^absolute_dir() {/,/^}/p' tools/cross-common.sh)"
fail=0
check() {
  local got
  got=$(cd "$1" && absolute_dir "$2")
  if [ "$got" != "$3" ]; then
    echo "absolute_dir '$2' in $1: got '$got', expected '$3'" >&2
    fail=1
  fi
}
check /tmp /abs/build /abs/build
check /tmp build-win32 /tmp/build-win32
check /tmp "dir with space" "/tmp/dir with space"
[ $fail -eq 0 ] && echo "absolute_dir: 3 passed, 0 failed"
exit $fail
