#!/usr/bin/env bash
# Builds the release build and loads the demo scenario with the headless runner, printing what it
# loaded.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
exec build/release/bin/vantorel-sim --data "$PWD/data" --scenario Solvane --summary "$@"
