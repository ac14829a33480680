#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

# A display of our own for whatever the tests open in a window.
. scripts/display.sh
trap stop_display EXIT
start_display build/logs/xvfb.log

ctest --preset windows-x64 --output-on-failure "$@"
