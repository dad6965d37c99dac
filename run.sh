#!/usr/bin/env bash
# Builds the release build and runs the demo scenario for 30 game days with the headless runner,
# printing what it loaded, the date reached and every region's figures. Works without a display.
#   ./run.sh --game [game options]   starts the windowed game instead (needs a display)
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
cmake --preset release >/dev/null
cmake --build --preset release
if [ "${1:-}" = "--game" ]; then
    shift
    exec build/release/bin/vantorel --data "$PWD/data" "$@"
fi
exec build/release/bin/vantorel-sim --data "$PWD/data" --scenario Solvane --days 30 --summary "$@"
