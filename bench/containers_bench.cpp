// Costs of the structures every simulated minute leans on: queue insertion in nearly sorted
// order, walking a long list through 32-bit links, and record allocation.
#include <benchmark/benchmark.h>

#include "sim/game_command.h"
#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {
namespace {

void BM_CommandQueueInsertNearlySorted(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        IntrusiveList<CommandNode> queue;
        for (int i = 0; i < n; ++i) {
            // Four commands in a row share a minute while the sequence keeps falling: with n =
            // 1000, i = 0 to 3 give minute 0 with sequences 1000 to 997, and i = 4 gives minute 1
            // with 996.
            GameCommand* c = NewRecord<GameCommand>();
            c->executeMinute = std::uint32_t(i / 4);
            c->sequence = std::uint32_t(n - i);
            CommandNode* node = NewRecord<CommandNode>();
            node->command = c;
            queue.InsertSortedFromTail(node);
        }
        // Emptying the queue sits inside the timed loop, so the reported rate covers allocation,
        // insertion and clearing together.
        ClearCommandList(queue);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CommandQueueInsertNearlySorted)->Arg(1000)->Arg(10000);

void BM_WalkSortItems(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    IntrusiveList<SortItem> list;
    // Built once before the timed loop, so only the walk is measured.
    for (int i = 0; i < n; ++i) {
        SortItem* s = NewRecord<SortItem>();
        s->key = float(i);
        list.PushBack(s);
    }
    for (auto _ : state) {
        float sum = 0;
        for (SortItem* s : list) sum += s->key;
        // Without a use of the sum the compiler could drop the walk.
        benchmark::DoNotOptimize(sum);
    }
    list.FreeAll();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_WalkSortItems)->Arg(100000);

void BM_PtrArrayPushFind(benchmark::State& state) {
    for (auto _ : state) {
        // A new array each iteration puts growth from empty into the time.
        PtrArray array;
        for (std::uint32_t i = 0; i < 4096; ++i) array.Push(i);
        // 4095 is the last value pushed.
        benchmark::DoNotOptimize(array.Find(4095));
    }
}
BENCHMARK(BM_PtrArrayPushFind);

}  // namespace
}  // namespace vt

BENCHMARK_MAIN();
