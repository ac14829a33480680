#!/bin/sh
# Runs a command under Wine in a prefix and a home of the caller's choosing
# (always inside the build), so that nothing touches ~/.wine, the real trash
# or the real desktop:
#   scripts/wine.sh <prefix> <home> <windows program> [arguments...]
#   scripts/wine.sh <prefix> <home> --server [wineserver arguments...]
#   scripts/wine.sh <prefix> <home> --exec <command> [arguments...]
# VEK_WINE64 and VEK_WINESERVER name Wine's loader and server (Debian's by default).
#
# Every Wine process of the tests, benchmarks and scripts starts here, with
# address-space randomisation off for it and all it starts: Debian's Wine has
# no preloader, and about one start in 2,400 otherwise loses the fixed address
# of the shared user data and dies at once ("failed to map the shared user
# data"). Wine's err: lines stay on, so such a death has a cause to read;
# only wineboot's are off, which says at every server start that the menu
# builder (switched off below) did not run.
set -eu
prefix=$1
home=$2
shift 2
export WINEPREFIX="$prefix" HOME="$home"
export WINEDEBUG="${VEK_WINEDEBUG:--all,err+all,err-wineboot}"
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
export VEK_WINE64="${VEK_WINE64:-/usr/lib/wine/wine64}"
export VEK_WINESERVER="${VEK_WINESERVER:-/usr/lib/wine/wineserver}"
# A new prefix links the profile's Desktop, Documents, Downloads and the like
# into the home: each gets a folder of its own there, apart from what else the
# home holds (the trash among it).
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
for folder in Desktop Documents Downloads Music Pictures Videos; do
  mkdir -p "$home/$folder"
done
norandom="setarch x86_64 -R"
case "${1:-}" in
--server)
  shift
  exec $norandom "$VEK_WINESERVER" "$@"
  ;;
--exec)
  shift
  exec $norandom "$@"
  ;;
*)
  exec $norandom "$VEK_WINE64" "$@"
  ;;
esac
