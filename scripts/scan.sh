#!/usr/bin/env bash
# Installs what is missing, builds, and runs a real scan (a preview: nothing is
# deleted) of the Wine profile's temporary and cache folders with
# vek-cleaner-cli.exe. Further arguments go to the program, e.g.
#   scripts/scan.sh --min-age 24
#   scripts/scan.sh --path 'Z:\home\me\projects'
# The Wine prefix and the home Wine sees (its Recycle Bin is the XDG trash
# there) live inside build/, so the real ~/.wine and trash are never touched.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh >/dev/null

prefix="$PWD/build/run-prefix"
wine() { scripts/wine.sh "$prefix" "$PWD/build/run-home" "$@"; }
if [ ! -f "$prefix/system.reg" ]; then
  echo "Creating the Wine prefix in build/run-prefix (once, about 10 s)..." >&2
  # Wine's own boot, which the first process in a new prefix waits for.
  wine cmd /c exit 0 </dev/null >/dev/null 2>&1
fi
wine build/console/vek-cleaner-cli.exe --scan "$@"
