#!/usr/bin/env bash
# Builds the ThreadSanitizer preset (build/tsan) and runs the game's threaded paths under it: the
# AI worker tests, the simulation thread's tests, the AI workers beside a real simulation thread,
# the two-process network game, the window and sound threads, and headless runs of the demo with
# the AI workers on real threads. Any report of the race checker fails the script.
#
# Not part of ./test.sh: it builds the game a second time with other instrumentation. Usage:
#   scripts/run_tsan.sh            # build with 3 jobs, then run everything below
#   JOBS=2 scripts/run_tsan.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-3}

cmake --preset tsan >/dev/null
cmake --build --preset tsan -j "$jobs" --target test_ai test_sim test_tools test_shell test_platform vantorel-sim

# Each deliberate unlocked read of the AI is named, with its rule, in the suppressions file.
export TSAN_OPTIONS="second_deadlock_stack=1 history_size=4 suppressions=$root/scripts/tsan_suppressions.txt"
bin=build/tsan/tests
run() {
    echo "== $*"
    "$@"
}
run $bin/test_ai
run $bin/test_sim --gtest_filter='SimulationThread*:Random*'
run $bin/test_platform --gtest_filter='*Event*:*Log*:OffscreenWindow*:*FloatingPoint*:*FpMode*'
run $bin/test_shell --gtest_filter='*Sound*:*WindowMessage*:*Launch*:*Startup*:OffscreenDrawing*'
run $bin/test_tools --gtest_filter='AiThreads*:NetworkRunner*'
# The runner with the workers on real threads beside its days: once on the demo, once with a war
# that gives the workers events from the first day.
for days in 30 120; do
    run build/tsan/bin/vantorel-sim --data data --scenario Solvane --days "$days" --ai-threads --summary >/dev/null
done
echo "tsan: no race reported"
