// The minute pass of the scenario events in a long scenario: thousands of events whose minute has
// gone by, a few still to come. The pass keeps its place past the finished ones, so a minute costs
// the same however long the scenario has run; walking from the head each minute is the comparison.
#include <benchmark/benchmark.h>

#include <memory>

#include "sim/scenario_event.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::uint32_t kFutureMinute = 0x7FFFFFFF;

// A World whose list holds `finished` events due at minutes 1..finished, then one far ahead.
std::unique_ptr<World> LongScenario(std::int32_t finished) {
    auto world = std::make_unique<World>();
    SetCurrentWorld(world.get());
    world->Reset();
    for (std::int32_t i = 1; i <= finished + 1; ++i) {
        ScenarioEvent* event = NewRecord<ScenarioEvent>();
        event->eventId = std::uint32_t(i);
        event->dueMinute = i <= finished ? std::uint32_t(i) : kFutureMinute;
        event->action = 1;
        world->scenarioEvents.InsertSortedFromTail(ScenarioEventNode::MakeFor(event));
    }
    world->simulation.minute = std::uint32_t(finished) + 1;
    return world;
}

void RunMinutes(benchmark::State& state, bool walkFromHead) {
    std::unique_ptr<World> world = LongScenario(std::int32_t(state.range(0)));
    for (auto _ : state) {
        if (walkFromHead) world->scenarioEventCursor.Reset();
        world->simulation.RunScenarioEvents(0);
        ++world->simulation.minute;
    }
    state.SetItemsProcessed(state.iterations());
    world.reset();
    SetCurrentWorld(nullptr);
}

void BM_ScenarioEventMinuteKeepingItsPlace(benchmark::State& state) { RunMinutes(state, false); }
void BM_ScenarioEventMinuteFromTheHead(benchmark::State& state) { RunMinutes(state, true); }
BENCHMARK(BM_ScenarioEventMinuteKeepingItsPlace)->Arg(10000);
BENCHMARK(BM_ScenarioEventMinuteFromTheHead)->Arg(10000);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
