#!/usr/bin/env bash
# Builds the libFuzzer target of the profile document with clang into build-fuzz and runs it
# on fuzz/corpus/ for a bounded time: scripts/fuzz.sh [seconds] (default 60).
# New inputs go to a scratch folder; findings (crash-*, leak-*, timeout-*) to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSLIK_FUZZ=ON -DPOSLIK_SANITIZE=ON \
  -DPOSLIK_BUILD_GUI=OFF -DPOSLIK_BUILD_TESTS=OFF -DPOSLIK_BUILD_BENCH=OFF
cmake --build build-fuzz --target fuzz_profile --parallel "$(nproc)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
./build-fuzz/fuzz/fuzz_profile -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/ "$scratch" fuzz/corpus
