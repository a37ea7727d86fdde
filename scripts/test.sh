#!/usr/bin/env bash
# On a fresh machine: installs what the build and the tests need, builds from scratch with
# warnings as errors and runs every test; then builds the headless units with AddressSanitizer
# and UBSan and runs their tests again, and fuzzes the profile document and the import readers
# for 30 seconds together.
# Fails when any step, test or fuzzing finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

rm -rf build-ci build-asan build-fuzz
./scripts/build.sh build-ci -DPOSLIK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-ci --target check-format
ctest --test-dir build-ci --output-on-failure --parallel "$jobs" --timeout 300

./scripts/build.sh build-asan -DPOSLIK_WERROR=ON -DPOSLIK_SANITIZE=ON -DPOSLIK_BUILD_GUI=OFF \
  -DPOSLIK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L core --output-on-failure --parallel "$jobs" --timeout 600
./scripts/fuzz.sh 30
echo "All tests passed."
