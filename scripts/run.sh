#!/usr/bin/env bash
# On a fresh machine: installs what Poslik needs, builds it and starts it. Arguments go to poslik.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
# Its own folder: a test build in build/ keeps its tests.
./scripts/build.sh build-run -DPOSLIK_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec ./build-run/src/poslik "$@"
