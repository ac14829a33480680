#!/bin/sh
# Lays out what the uninstaller's tests start from, in the test prefix:
#   C:\Apps\Varuvid-installed  the programs as `cmake --install` places them
#   V:\                        a drive of its own (a folder of the build)
#   W:\                        another drive of its own, holding W:\Music
#   C:\Apps\Windows-alias      a link to C:\windows, as a junction would be
# and Unix links that lead out of a folder, to <build>/uninstall-outside
# (files of the user's that no uninstall may touch):
#   C:\Apps\Linked\outside                      a link to that folder
#   C:\Apps\Program-link\vek-cleaner-cli.exe    a link to its tool.exe
#   C:\Apps\Lone-link\vek-cleaner-cli.exe       the same, for the in-process test
#   C:\Apps\Uninstaller-link\vek-uninstall.exe  a link to its copy of the uninstaller
#   C:\Apps\Desktop-link\VEK Varuvid.lnk        a link to its notes, as a desktop's shortcut
#   C:\Apps\Start-menu-link\VEK Varuvid         a link to its empty folder, as a Start menu's
# Usage: installation.sh <cmake> <build folder> <wine prefix>
set -eu
cmake=$1
build=$2
prefix=$3
apps=$prefix/drive_c/Apps
# What earlier runs left in C:\Apps goes first.
rm -rf "$apps"
"$cmake" --install "$build" --prefix "$apps/Varuvid-installed" >/dev/null
rm -rf "$build/uninstall-drive-v" "$build/uninstall-drive-w"
mkdir -p "$build/uninstall-drive-v" "$build/uninstall-drive-w/Music"
ln -sfn "$build/uninstall-drive-v" "$prefix/dosdevices/v:"
ln -sfn "$build/uninstall-drive-w" "$prefix/dosdevices/w:"
ln -sfn ../windows "$apps/Windows-alias"

outside=$build/uninstall-outside
rm -rf "$outside"
mkdir -p "$outside/Ảnh" "$outside/Thư mục trống" "$apps/Linked" "$apps/Program-link" \
  "$apps/Lone-link" "$apps/Uninstaller-link" "$apps/Desktop-link" "$apps/Start-menu-link"
echo "the user's photo" > "$outside/Ảnh/biển.jpg"
echo "the user's notes" > "$outside/ghi chú.txt"
echo "a tool of the user's" > "$outside/tool.exe"
cp "$apps/Varuvid-installed/vek-uninstall.exe" "$outside/vek-uninstall.exe"
ln -s "$outside" "$apps/Linked/outside"
ln -s "$outside/tool.exe" "$apps/Program-link/vek-cleaner-cli.exe"
ln -s "$outside/tool.exe" "$apps/Lone-link/vek-cleaner-cli.exe"
ln -s "$outside/vek-uninstall.exe" "$apps/Uninstaller-link/vek-uninstall.exe"
ln -s "$outside/ghi chú.txt" "$apps/Desktop-link/VEK Varuvid.lnk"
ln -s "$outside/Thư mục trống" "$apps/Start-menu-link/VEK Varuvid"
