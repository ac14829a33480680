#!/bin/sh
# Makes the test run's Wine prefix ready (fonts mapped, Wine's own window
# frames) and keeps one wineserver up, or stops that wineserver at the end of
# the run.
set -eu
action=$1
support=$2
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
case $action in
setup)
  "$VEK_WINESERVER" -k 2>/dev/null || true
  mkdir -p "$WINEPREFIX"
  "$VEK_WINESERVER" -p </dev/null >/dev/null 2>&1
  # The desktop process, for the whole run. Wine starts it for the first
  # program that opens a window and hands it that program's standard handles:
  # a test's output pipe would then stay open, and the test seem to run, until
  # the desktop ends. Started here it has none, and stays up.
  "$VEK_WINE64" explorer.exe /desktop </dev/null >/dev/null 2>&1 &
  "$VEK_WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
  for reg in fonts.reg windows.reg; do
    "$VEK_WINE64" regedit /S "Z:$(echo "$support/$reg" | sed 's|/|\\|g')" </dev/null >/dev/null 2>&1
  done
  ;;
cleanup)
  "$VEK_WINESERVER" -k || true
  ;;
esac
