#!/usr/bin/env bash
# Configures and builds every program and test for Windows x86-64.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset windows-x64 >/dev/null
cmake --build --preset windows-x64 -j "$(nproc)"
