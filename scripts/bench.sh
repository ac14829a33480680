#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine, in the build's test prefix.
#   scripts/bench.sh [FOLDERS FILES]       engine walk (default 1000 folders of 100 files)
#   scripts/bench.sh cli [FOLDERS FILES]   vek-cleaner-cli -p <tree> -s against a bare listing, as processes
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target walk_bench vek-cleaner-cli -j "$(nproc)" >/dev/null
export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all HOME=$PWD/build/test-home
export WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME"
args=()
if [ "${1:-}" = cli ]; then
  shift
  args=(--cli "Z:$PWD/build/console/vek-cleaner-cli.exe")
fi
/usr/lib/wine/wine64 build/bench/walk_bench.exe "${args[@]}" "$@"
