#!/usr/bin/env bash
# Configures and builds Poslik: scripts/build.sh [build-folder] [extra CMake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
shift || true
cmake -S . -B "$build" -G Ninja "$@"
cmake --build "$build" --parallel "$(nproc)"
