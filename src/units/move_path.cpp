#include "units/move_path.h"

#include "platform/pending_log.h"
#include "units/unit.h"
#include "world/record_heap.h"

namespace vt {

namespace {

// The step pools belong to the movement code; a path made here (a loaded one) has no steps.
void ReleasePathSteps(MovePath& path) {
    if (path.steps == 0) return;
    LogPendingOnce("MovePath::ReleaseSteps");
    path.steps = 0;
}

}  // namespace

std::uint32_t NewMovePath() { return RecordOffset(NewRecord<MovePath>()); }

MovePath* MovePathOf(std::uint32_t handle) { return Ref<MovePath>::FromOffset(handle).get(); }

void ReleaseMovePath(std::uint32_t pathHandle) {
    MovePath* path = MovePathOf(pathHandle);
    if (!path) return;
    ReleasePathSteps(*path);
    DeleteRecord(path);
}

}  // namespace vt
