#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine, in the build's test prefix.
# Arguments pass to walk_bench: folders and files per folder (1000 100).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target walk_bench -j "$(nproc)" >/dev/null
export WINEPREFIX=$PWD/build/wineprefix WINEDEBUG=-all HOME=$PWD/build/test-home
export WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config
mkdir -p "$HOME"
/usr/lib/wine/wine64 build/bench/walk_bench.exe "$@"
