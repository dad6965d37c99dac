#!/usr/bin/env bash
# Builds the release build and runs the demo scenario for 30 game days with the headless runner,
# the computer players leading their regions, printing what it loaded, the date reached, every
# region's figures and what each computer player did. Works without a display.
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
exec build/release/bin/vantorel-sim --data "$PWD/data" --scenario Solvane --days 30 --ai --summary "$@"
