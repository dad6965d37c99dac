/*
 * Keeps a unit's route as a fixed-size record plus a separate array of step bytes borrowed from
 * the World's pools. Init aims the record at a destination with no steps yet; TakeSearchResult
 * later copies in what a path search found and sets the cursor to the end the walk begins from.
 * Re-aiming, taking a new result and releasing the path each hand the old array back first, so
 * arrays circulate between paths.
 */
#include "units/move_path.h"

#include <cstring>

#include "units/hex_path_finder.h"
#include "units/unit.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

static_assert(kStepSizeClasses == kPathStepPools);

namespace {

constexpr std::size_t kBytesCleared = offsetof(MovePath, cursor);  // from, to, waypoints, searchEnd, position

std::int32_t ArrayBytes(int sizeClass) { return kSmallestStepArray << sizeClass; }

// An array of the class: the last one given back, or a new zero-filled one (its handle carries
// the class).
std::uint32_t TakeStepArray(World& world, int sizeClass) {
    static_assert(kStepSizeClasses - 1 <= kStepArrayClassBits, "the class fits the handle's low bits");
    // A reused array still holds its former steps, so bytes at or past the path's length mean
    // nothing. Its handle already carries the class bits.
    if (std::uint32_t array = world.pathStepPools[sizeClass].Pop()) return array;
    return RecordOffset(RecordAlloc(std::size_t(ArrayBytes(sizeClass)))) | std::uint32_t(sizeClass);
}

}  // namespace

int StepSizeClass(std::int32_t length) {
    // For 17 steps, class 0 (16 bytes) is too small and class 1 (32 bytes) fits, so the result is
    // 1.
    int k = 0;
    while (k < kStepSizeClasses && ArrayBytes(k) < length) ++k;
    return k;
}

MovePath::MovePath(std::uint32_t to, const std::uint32_t (&waypoints)[kMovePathWaypoints]) {
    // The clearing stops before the steps handle, which Init reads at once; the block must
    // therefore arrive with that handle zero.
    std::memset(static_cast<void*>(this), 0, kBytesCleared);
    Init(to, waypoints);
}

void MovePath::Init(std::uint32_t destination, const std::uint32_t (&points)[kMovePathWaypoints]) {
    // Must precede the memset, which would wipe the handle and lose the array to its pool.
    ReleaseSteps();
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    from = points[0];
    position = points[0];
    to = destination;
    std::memcpy(waypoints, points, sizeof waypoints);
    waypointIndex = 1;
    pathFlags = kValid;
    if (from == 0 || to == 0) pathFlags |= kNoMoveLeft;
}

void MovePath::ReleaseSteps() {
    if (steps == 0) return;
    // The array goes back to the pool of the class its handle names.
    TheWorld().pathStepPools[steps & kStepArrayClassBits].Push(steps);
    steps = 0;
    cursor = 0;
    length = 0;
}

void MovePath::ResetCursor() {
    // A backward path of 5 steps starts at index 4.
    cursor = (pathFlags & kBackward) && length != 0 ? length - 1 : 0;
    pathFlags &= ~kNoMoveLeft;
}

std::uint8_t* MovePath::Steps() const { return static_cast<std::uint8_t*>(RecordAddress(StepArrayOffset(steps))); }

int MovePath::CurrentStepFlag() const {
    const std::uint8_t* bytes = Steps();
    if ((pathFlags & kNoMoveLeft) || !bytes || cursor < 0 || cursor >= length) return 0;
    return (bytes[cursor] & kStepMark) ? 1 : 0;
}

void MovePath::TakeSearchResult(const HexPathFinder& search) {
    TakeSearchResult(search.steps, search.stepCount, search.reached, search.StoredFromEnd());
}

void MovePath::TakeSearchResult(const std::uint8_t* searchSteps, std::int32_t count, std::uint32_t reached,
                                bool storedFromEnd) {
    ReleaseSteps();
    length = count > 0 && searchSteps ? count : 0;
    searchEnd = reached;
    const int sizeClass = StepSizeClass(length);
    if (length > 0 && sizeClass < kStepSizeClasses) {
        steps = TakeStepArray(TheWorld(), sizeClass);
        std::memcpy(Steps(), searchSteps, std::size_t(length));
    }
    // Set before ResetCursor, which reads kBackward to choose the starting end.
    if (storedFromEnd) pathFlags |= kBackward | kStepsReversed;
    else pathFlags &= ~(kBackward | kStepsReversed);
    ResetCursor();
}

std::uint32_t NewMovePath() { return RecordOffset(NewRecord<MovePath>()); }

std::uint32_t NewMovePath(std::uint32_t to, const std::uint32_t (&waypoints)[kMovePathWaypoints]) {
    return RecordOffset(NewRecord<MovePath>(to, waypoints));
}

MovePath* MovePathOf(std::uint32_t handle) { return Ref<MovePath>::FromOffset(handle).get(); }

void ReleaseMovePath(std::uint32_t pathHandle) {
    MovePath* path = MovePathOf(pathHandle);
    if (!path) return;
    path->ReleaseSteps();
    DeleteRecord(path);
}

}  // namespace vt
