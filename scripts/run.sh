#!/usr/bin/env bash
# On a fresh machine: installs what Poslik needs, builds it and starts it. Arguments go to poslik.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh build -DPOSLIK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec ./build/src/poslik "$@"
