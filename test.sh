#!/usr/bin/env bash
# Sets up, builds and runs every test: the unit tests and every scenario.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
ctest --preset default "$@"
