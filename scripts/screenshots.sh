#!/usr/bin/env bash
# Builds, then takes pictures of the programs' windows as they show under
# Wine, into build/screenshots/: each program is started for real, in a Wine
# prefix (build/screenshot-prefix) and on an Xvfb display of this script's own,
# with the fonts mapped as in the tests, and closed after its picture.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 --target window_shot vek-uninstall -j "$(nproc)" >/dev/null

shots_home="$PWD/build/screenshot-home"
export WINEPREFIX="$PWD/build/screenshot-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export HOME="$shots_home"
export XDG_DATA_HOME="$shots_home/.local/share"
export XDG_CONFIG_HOME="$shots_home/.config"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" build/screenshots
wine=/usr/lib/wine/wine64
windows_path() { echo "Z:$1" | sed 's|/|\\|g'; }

display=:$((200 + RANDOM % 100))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true; kill $xvfb 2>/dev/null || true' EXIT
export DISPLAY=$display

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Creating the Wine prefix in build/screenshot-prefix (once, about 10 s)..." >&2
  "$wine" wineboot -i </dev/null >/dev/null 2>&1 || true
fi
for reg in fonts.reg windows.reg; do
  "$wine" regedit /S "$(windows_path "$PWD/tests/support/$reg")" </dev/null >/dev/null 2>&1
done

# shot <picture name> <window class> <program> [arguments...]
shot() {
  local name=$1 class=$2 program=$3
  shift 3
  "$wine" build/tests/screenshots/window_shot.exe \
    "$(windows_path "$PWD/build/screenshots/$name.png")" "$class" "$(windows_path "$PWD/$program")" "$@"
  echo "build/screenshots/$name.png"
}

# Closed by the picture tool without a click: the uninstaller removes nothing.
shot uninstaller VEKCleanerUninstallerClass build/uninstaller/vek-uninstall.exe
