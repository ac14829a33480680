#!/bin/sh
# Installs the build into a fresh folder and compares what lands there with
# the installation layout: the programs, side by side, and nothing else.
#   install-layout.sh <cmake> <build folder> <target folder> <file>...
set -eu
cmake=$1
build=$2
target=$3
shift 3
rm -rf "$target"
"$cmake" --install "$build" --prefix "$target" >/dev/null
expected=$(printf '%s\n' "$@" | sort)
found=$(cd "$target" && find . -mindepth 1 | sed 's|^\./||' | sort)
if [ "$found" != "$expected" ]; then
  printf 'expected:\n%s\nfound:\n%s\n' "$expected" "$found"
  exit 1
fi
echo "installed: $(echo $found)"
