#!/bin/sh
# Assembles the Octave package tarball, the file users give to "pkg install".
#
#   make-octave-package.sh OUTPUT SOURCE_DIR GENERATED_DIR [src:FILE | inst:FILE]...
#
# OUTPUT         the tarball to write, NAME-VERSION.tar.gz; its one top folder is NAME-VERSION
# SOURCE_DIR     the Quillon source tree; its LICENSE becomes the package's COPYING,
#                and its NEWS (shown by "news quillon") and
#                packaging/octave/post_install.m go in as they are
# GENERATED_DIR  DESCRIPTION, INDEX and src/Makefile, written by CMake for this release
# src:FILE       a file of the source tree (relative), copied to src/FILE
# inst:FILE      a help or toolkit file of the source tree (relative), copied to
#                inst/, or to inst/private/ from a private/ folder
#
# The CMake target quillon_octave_package calls this with the extensions that
# exist in the tree and the units they are built from.
set -eu

if [ $# -lt 3 ]; then
  echo "usage: $0 OUTPUT SOURCE_DIR GENERATED_DIR [src:FILE | inst:FILE]..." >&2
  exit 2
fi
output=$1
source_dir=$2
generated_dir=$3
shift 3

case $output in
  */*) output_dir=$(cd "$(dirname "$output")" && pwd) ;;
  *) output_dir=$(pwd) ;;
esac
name=$(basename "$output" .tar.gz)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
package="$stage/$name"

mkdir -p "$package/src" "$package/inst"
cp "$generated_dir/DESCRIPTION" "$generated_dir/INDEX" "$package/"
cp "$generated_dir/src/Makefile" "$package/src/"
cp "$source_dir/LICENSE" "$package/COPYING"
cp "$source_dir/NEWS" "$source_dir/packaging/octave/post_install.m" "$package/"
for entry in "$@"; do
  file=${entry#*:}
  [ -f "$source_dir/$file" ] || { echo "$0: no file $file in the source tree" >&2; exit 1; }
  case $entry in
    src:*)
      mkdir -p "$package/src/$(dirname "$file")"
      cp "$source_dir/$file" "$package/src/$file"
      ;;
    inst:*/private/*)
      mkdir -p "$package/inst/private"
      cp "$source_dir/$file" "$package/inst/private/"
      ;;
    inst:*)
      cp "$source_dir/$file" "$package/inst/"
      ;;
    *)
      echo "$0: $entry is neither src:FILE nor inst:FILE" >&2
      exit 2
      ;;
  esac
done

(cd "$stage" && tar -czf "$output_dir/$(basename "$output").partial" "$name")
mv "$output_dir/$(basename "$output").partial" "$output_dir/$(basename "$output")"
