#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each on its corpus for a
# share of a bounded total time: scripts/fuzz.sh [seconds] (default 60).
#   fuzz_profile  the profile document, on fuzz/corpus/
#   fuzz_import   the readers of the import files (vCard, CSV), on fuzz/corpus_import/
# New inputs go to a scratch folder; findings (crash-*, leak-*, timeout-*) to build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
targets=(fuzz_profile:fuzz/corpus fuzz_import:fuzz/corpus_import)
share=$((seconds / ${#targets[@]}))
((share > 0)) || share=1

cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPOSLIK_FUZZ=ON -DPOSLIK_SANITIZE=ON \
  -DPOSLIK_BUILD_GUI=OFF -DPOSLIK_BUILD_TESTS=OFF -DPOSLIK_BUILD_BENCH=OFF
cmake --build build-fuzz --target "${targets[@]%%:*}" --parallel "${POSLIK_JOBS:-$(nproc)}"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for target in "${targets[@]}"; do
  name=${target%%:*}
  corpus=${target#*:}
  mkdir -p "$scratch/$name"
  "./build-fuzz/fuzz/$name" -max_total_time="$share" -max_len=65536 -timeout=10 \
    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="build-fuzz/$name-" \
    "$scratch/$name" "$corpus"
done
