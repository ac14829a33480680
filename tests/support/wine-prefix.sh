#!/bin/sh
# Makes the test run's Wine prefix ready (fonts mapped, windows unmanaged) and
# keeps one wineserver and one desktop up, or stops them at the end of the run.
#   wine-prefix.sh setup <support folder> <log folder>
#   wine-prefix.sh cleanup <support folder> <log folder>
# The set-up may meet a server already up (the test listing starts Wine before
# it, a run that was cut short leaves one): it uses that one instead of
# failing, and may run again on a ready prefix.
set -eu
action=$1
support=$2
logs=$3
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$WINEPREFIX" "$logs"
log=$logs/wine-prefix.log
case $action in
setup)
  echo "--- set-up $(date '+%F %T')" >>"$log"
  # A persistent server, unless one is up already: then that one serves the run.
  "$VEK_WINESERVER" -p </dev/null >>"$logs/wineserver.log" 2>&1 ||
    echo "wineserver -p: a server is up already, it serves the run" >>"$log"
  # The first process in a new prefix boots it (one service manager), and
  # waits for the boot; an explicit wineboot would start a second one.
  for settings in fonts.reg display.reg; do
    "$VEK_WINE64" regedit /S "Z:$(echo "$support/$settings" | sed 's|/|\\|g')" </dev/null >>"$log" 2>&1
  done
  # Holds the desktop for the run (see desktop_keeper.cpp); a second one ends at once.
  "$VEK_WINE64" "$VEK_DESKTOP_KEEPER" </dev/null >>"$log" 2>&1 &
  "$VEK_WINE64" "$VEK_DESKTOP_KEEPER" --once </dev/null >>"$log" 2>&1
  ;;
cleanup)
  echo "--- clean-up $(date '+%F %T')" >>"$log"
  "$VEK_WINESERVER" -k >>"$log" 2>&1 || true
  ;;
esac
