#!/usr/bin/env bash
# On a fresh machine: installs what the build and the tests need, builds from scratch with
# warnings as errors and runs every test; then builds the headless units with AddressSanitizer
# and UBSan and runs their tests again, then with ThreadSanitizer (the engines' workers, the
# copy-back and the profile lock), and fuzzes the profile document and the import readers for
# 30 seconds together.
# Fails when any step, test or fuzzing finding fails.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
jobs=$(nproc)

rm -rf build-ci build-asan build-tsan build-fuzz
./scripts/build.sh build-ci -DPOSLIK_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-ci --target check-format
ctest --test-dir build-ci --output-on-failure --parallel "$jobs" --timeout 300

./scripts/build.sh build-asan -DPOSLIK_WERROR=ON -DPOSLIK_SANITIZE=ON -DPOSLIK_BUILD_GUI=OFF \
  -DPOSLIK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan -L core --output-on-failure --parallel "$jobs" --timeout 600
# ThreadSanitizer, bounded: the build and the run together end within 20 minutes. It cannot
# see the synchronisation inside Qt's own library; tests/tsan.supp names the one place where
# that shows, and ignore_noninstrumented_modules keeps Qt's internal accesses out. Tests that
# fork children (a writer that dies holding the profile's lock) need die_after_fork=0. The
# suites that run poslik-cli as a process are left out: Qt starts a process with a raw clone
# that this ThreadSanitizer does not follow, and its runtime then breaks at a later thread
# start (their subject, the processes' use of one profile, is no data race within one).
timeout 20m bash -c '
  set -euo pipefail
  ./scripts/build.sh build-tsan -DPOSLIK_WERROR=ON -DPOSLIK_TSAN=ON -DPOSLIK_BUILD_GUI=OFF \
    -DPOSLIK_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
  TSAN_OPTIONS="halt_on_error=1 die_after_fork=0 ignore_noninstrumented_modules=1 suppressions=$PWD/tests/tsan.supp" \
    ctest --test-dir build-tsan -L core -E "^(Cli[A-Za-z0-9]*|install)\\." --output-on-failure \
    --parallel "$0" --timeout 600
' "$jobs"
./scripts/fuzz.sh 30
echo "All tests passed."
