#!/usr/bin/env bash
# Builds and runs the benchmarks under Wine, in the build's test prefix.
#   scripts/bench.sh [FOLDERS FILES]       engine walk (default 1000 folders of 100 files)
#   scripts/bench.sh cli [FOLDERS FILES]   vek-cleaner-cli -p <tree> -s against a bare listing, as processes
#   scripts/bench.sh gui                   the main window's repaints and the details list's
#                                          rebuilds, on a display of its own
#   scripts/bench.sh gui-run [FOLDERS FILES]  a folder scan from the window against scan_directory
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target walk_bench vek-cleaner-cli paint_bench details_bench gui_run_bench -j "$(nproc)" >/dev/null
wine() { scripts/wine.sh "$PWD/build/wineprefix" "$PWD/build/test-home" "$@"; }
if [ "${1:-}" = gui ] || [ "${1:-}" = gui-run ]; then
  . scripts/display.sh
  trap stop_display EXIT
  start_display build/logs/bench-xvfb.log
  for settings in fonts.reg display.reg; do
    wine regedit /S "Z:$(echo "$PWD/tests/support/$settings" | sed 's|/|\\|g')" </dev/null >/dev/null 2>&1
  done
  # Through a file: Wine's desktop process would hold a pipe open after the end.
  if [ "$1" = gui-run ]; then
    shift
    wine build/bench/gui_run_bench.exe "$@" </dev/null >build/bench/gui_run_bench.txt 2>&1
    cat build/bench/gui_run_bench.txt
    exit 0
  fi
  for program in paint_bench details_bench; do
    wine build/bench/$program.exe </dev/null >build/bench/$program.txt 2>&1
    cat build/bench/$program.txt
  done
  exit 0
fi
args=()
if [ "${1:-}" = cli ]; then
  shift
  args=(--cli "Z:$PWD/build/console/vek-cleaner-cli.exe")
fi
# Through a file: Wine's service processes would hold a pipe open after the end.
wine build/bench/walk_bench.exe "${args[@]}" "$@" </dev/null >build/bench/walk_bench.txt 2>&1
cat build/bench/walk_bench.txt
