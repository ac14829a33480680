#!/bin/sh
# Lays out what the uninstaller's tests start from, in the test prefix:
#   C:\Apps\Varuvid-installed  the programs as `cmake --install` places them
#   V:\                        a drive of its own (a folder of the build)
#   C:\Apps\Windows-alias      a link to C:\windows, as a junction would be
# Usage: installation.sh <cmake> <build folder> <wine prefix>
set -eu
cmake=$1
build=$2
prefix=$3
apps=$prefix/drive_c/Apps
# What earlier runs left in C:\Apps goes first.
rm -rf "$apps"
"$cmake" --install "$build" --prefix "$apps/Varuvid-installed" >/dev/null
rm -rf "$build/uninstall-drive-v"
mkdir -p "$build/uninstall-drive-v"
ln -sfn "$build/uninstall-drive-v" "$prefix/dosdevices/v:"
ln -sfn ../windows "$apps/Windows-alias"
