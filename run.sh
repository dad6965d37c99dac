#!/usr/bin/env bash
# Builds the release build and runs the game on the demo data.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/vantorel --data "$PWD/data" "$@"
