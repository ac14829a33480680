#!/usr/bin/env bash
# Builds, then takes pictures of the programs' windows as they show under
# Wine, into build/screenshots/: each program is started for real, in a Wine
# prefix of its own (build/screenshot-prefix) and on an Xvfb display of this
# script's own, with the fonts mapped as in the tests. vek-cleaner.exe: the
# cleanup tab, the tools tab, a hovered button and the busy look (the scan
# button as the stop button, the run controls disabled); vek-uninstall.exe:
# its window, closed without a click, so nothing is removed.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target vek-cleaner screenshot_driver vek-uninstall window_shot \
  -j "$(nproc)" >/dev/null

root=$PWD
prefix=$root/build/screenshot-prefix
wine() { "$root/scripts/wine.sh" "$prefix" "$root/build/screenshot-home" "$@"; }
windows_path() { echo "Z:$1" | sed 's|/|\\|g'; }

. scripts/display.sh
trap 'wine --server -k 2>/dev/null || true; stop_display' EXIT
start_display build/logs/screenshots-xvfb.log

# The first start in a new prefix creates it (about 10 s).
[ -f "$prefix/system.reg" ] || echo "Creating the Wine prefix in build/screenshot-prefix..." >&2
for settings in fonts.reg display.reg; do
  wine regedit /S "$(windows_path "$PWD/tests/support/$settings")" </dev/null >/dev/null 2>&1
done

out=$PWD/build/screenshots
rm -rf "$out"
mkdir -p "$out"
# Started in a folder without assets/logo.png: the header shows the embedded logo.
# Output goes to files: Wine's desktop process would hold a pipe open.
program_file=$PWD/build/gui/vek-cleaner.exe
(cd "$out" && wine "$program_file" </dev/null >"$out/program.log" 2>&1) &
program=$!
wine build/tests/gui/screenshot_driver.exe "$(windows_path "$out")" </dev/null >"$out/driver.log" 2>&1 || {
  cat "$out/driver.log" >&2
  exit 1
}
wait $program
cat "$out/driver.log"

wine build/tests/screenshots/window_shot.exe "$(windows_path "$out/uninstaller.png")" \
  VEKCleanerUninstallerClass "$(windows_path "$PWD/build/uninstaller/vek-uninstall.exe")" \
  </dev/null >"$out/uninstaller.log" 2>&1 || {
  cat "$out/uninstaller.log" >&2
  exit 1
}
echo "build/screenshots/uninstaller.png"
