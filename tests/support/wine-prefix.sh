#!/bin/sh
# Makes the test run's Wine prefix ready (fonts mapped, windows unmanaged) and
# keeps one wineserver and one desktop up, or stops them at the end of the run.
set -eu
action=$1
support=$2
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
case $action in
setup)
  "$VEK_WINESERVER" -k 2>/dev/null || true
  mkdir -p "$WINEPREFIX"
  "$VEK_WINESERVER" -p </dev/null >/dev/null 2>&1
  "$VEK_WINE64" wineboot -i </dev/null >/dev/null 2>&1 || true
  for settings in fonts.reg display.reg; do
    "$VEK_WINE64" regedit /S "Z:$(echo "$support/$settings" | sed 's|/|\\|g')" </dev/null >/dev/null 2>&1
  done
  # Holds the desktop for the run (see desktop_keeper.cpp).
  "$VEK_WINE64" "$VEK_DESKTOP_KEEPER" </dev/null >/dev/null 2>&1 &
  "$VEK_WINE64" "$VEK_DESKTOP_KEEPER" --once </dev/null >/dev/null 2>&1 || true
  ;;
cleanup)
  "$VEK_WINESERVER" -k || true
  ;;
esac
