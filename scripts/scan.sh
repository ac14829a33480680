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

run_home="$PWD/build/run-home"
export WINEPREFIX="$PWD/build/run-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export HOME="$run_home"
export XDG_DATA_HOME="$run_home/.local/share"
export XDG_CONFIG_HOME="$run_home/.config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in build/run-prefix (once, about 10 s)..." >&2
  "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
fi
exec "$wine" build/console/vek-cleaner-cli.exe --scan "$@"
