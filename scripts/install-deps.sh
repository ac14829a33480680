#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 (as root, or with sudo).
set -euo pipefail
packages=(cmake make gcc g++-mingw-w64-x86-64 wine64 xvfb fonts-dejavu-core fonts-open-sans fonts-jetbrains-mono googletest)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
fi
