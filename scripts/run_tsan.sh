#!/usr/bin/env bash
# Builds the ThreadSanitizer preset (build/tsan) and runs the AI's threaded paths under it: the AI
# worker tests, the AI workers beside a real simulation thread (pause, resume, stop), the runner's
# days with the workers on threads of their own, and headless runs of the demo with --ai-threads.
# Any report of the race checker fails the script (the checker's exit code is 66).
#
# Not part of ./test.sh: it builds the game a second time with other instrumentation (about 40
# minutes of 3 jobs from nothing) and the runs take about 5 minutes. Usage:
#   scripts/run_tsan.sh                 # build with 3 jobs, then run everything below
#   JOBS=2 scripts/run_tsan.sh
#   VT_TSAN_NETWORK=1 scripts/run_tsan.sh   # also the two-process network game
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-3}

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target vantorel-sim test_ai test_tools

# Each deliberate unlocked read of the AI is named, with its rule, in the suppressions file; the
# longest history keeps the stacks of both accesses, which the suppressions are matched against.
export TSAN_OPTIONS="second_deadlock_stack=1 history_size=7 suppressions=$root/scripts/tsan_suppressions.txt"
run() {
    echo "== $*"
    "$@"
}
run build/tsan/tests/test_ai
tools_filter='AiThreads*:SimRunnerAi.Threaded*'
if [ "${VT_TSAN_NETWORK:-0}" = 1 ]; then tools_filter="$tools_filter:NetworkRunner*"; fi
run build/tsan/tests/test_tools --gtest_filter="$tools_filter"
for days in 30 120; do
    run build/tsan/bin/vantorel-sim --data data --scenario Solvane --days "$days" --ai-threads --summary >/dev/null
done
echo "tsan: no race reported"
