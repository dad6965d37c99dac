// Move paths: set-up, cursor rules, the search result and the pooled step arrays.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "units/move_path.h"
#include "units/unit.h"
#include "world/containers.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {
namespace {

// Drives a move path through its life in a fresh World per test: NewMovePath sets it up,
// TakeSearchResult gives it steps and a direction, ResetCursor picks the end to walk from, and
// ReleaseSteps hands the step array on for reuse. The paths share the world's pathStepPools, one
// pool per size class, so the tests read pool counts to see where an array went.
constexpr std::uint32_t Packed(std::uint16_t x, std::uint16_t y) { return HexCoord(x, y).Packed(); }

class MovePathTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
    }
    void TearDown() override {
        // Paths are released while the world and its step pools still exist.
        for (std::uint32_t handle : paths_) ReleaseMovePath(handle);
        world_.reset();
        SetCurrentWorld(nullptr);
    }

    MovePath& NewPath(std::uint32_t to = Packed(9, 9), std::uint32_t start = Packed(1, 1)) {
        // Waypoints after the second are zero-filled. Tests go on using the returned reference
        // after later NewPath calls, so a path must stay in place when another is made.
        const std::uint32_t waypoints[kMovePathWaypoints] = {start, Packed(4, 4)};
        paths_.push_back(NewMovePath(to, waypoints));
        return *MovePathOf(paths_.back());
    }
    PtrArray& Pool(int k) { return world_->pathStepPools[k]; }

    std::unique_ptr<World> world_;
    std::vector<std::uint32_t> paths_;
};

TEST_F(MovePathTest, APathStartsAtWaypointZeroAndHasNoMoveWithoutBothEnds) {
    MovePath& path = NewPath();
    EXPECT_EQ(path.from, Packed(1, 1));
    EXPECT_EQ(path.position, Packed(1, 1));
    EXPECT_EQ(path.to, Packed(9, 9));
    EXPECT_EQ(path.waypoints[1], Packed(4, 4));
    EXPECT_EQ(path.waypointIndex, 1);
    EXPECT_EQ(path.pathFlags, MovePath::kValid);
    EXPECT_TRUE(path.IsKeptInImages());

    // A packed hex of 0 means no hex: the first pair lacks the destination, the second the start.
    // Either gap ends the path at set-up.
    for (const auto& [to, start] : {std::pair{0u, Packed(1, 1)}, std::pair{Packed(9, 9), 0u}}) {
        MovePath& ended = NewPath(to, start);
        EXPECT_EQ(ended.pathFlags, MovePath::kValid | MovePath::kNoMoveLeft);
        EXPECT_FALSE(ended.IsKeptInImages());
    }
}

TEST_F(MovePathTest, TheCursorStartsAtTheFirstOrTheLastStep) {
    MovePath& path = NewPath();
    path.pathFlags |= MovePath::kBackward | MovePath::kNoMoveLeft;
    // With no steps, a backward path must not start at length - 1, which would be -1; the cursor
    // falls back to 0. The reset also clears kNoMoveLeft.
    path.length = 0;
    path.cursor = 7;
    path.ResetCursor();
    EXPECT_EQ(path.cursor, 0);
    EXPECT_FALSE(path.pathFlags & MovePath::kNoMoveLeft);
    path.length = 5;
    path.ResetCursor();
    EXPECT_EQ(path.cursor, 4);
    path.pathFlags &= ~MovePath::kBackward;
    path.ResetCursor();
    EXPECT_EQ(path.cursor, 0);
}

TEST_F(MovePathTest, StepArraysComeInPowerOfTwoSizeClasses) {
    // Class n holds 16 << n steps: 17 needs class 1 (32), and 524288 is 16 << 15. One step more
    // yields kStepSizeClasses, which means that no class fits.
    const std::pair<std::int32_t, int> cases[] = {{0, 0}, {1, 0}, {16, 0}, {17, 1}, {32, 1}, {33, 2},
                                                  {524288, 15}, {524289, kStepSizeClasses}};
    for (const auto& [length, sizeClass] : cases) EXPECT_EQ(StepSizeClass(length), sizeClass) << length;
}

TEST_F(MovePathTest, ASearchResultBecomesTheStepsAndTheirDirection) {
    MovePath& path = NewPath();
    // The mark shares its byte with direction 3, so only the middle step reports a flag.
    const std::uint8_t steps[] = {2, 3 | MovePath::kStepMark, 4};
    // Stored from the far end: walked backward from the last byte.
    path.TakeSearchResult(steps, 3, Packed(8, 8), true);
    EXPECT_EQ(path.length, 3);
    EXPECT_EQ(path.searchEnd, Packed(8, 8));
    EXPECT_EQ(path.pathFlags & (MovePath::kBackward | MovePath::kStepsReversed),
              MovePath::kBackward | MovePath::kStepsReversed);
    EXPECT_EQ(path.cursor, 2);
    EXPECT_EQ(path.CurrentStepFlag(), 0);
    path.cursor = 1;
    EXPECT_EQ(path.CurrentStepFlag(), 1);
    path.pathFlags |= MovePath::kNoMoveLeft;  // an ended path has no current step
    EXPECT_EQ(path.CurrentStepFlag(), 0);

    // A one-step search is walked forward as stored; the old array went back to its pool first.
    const std::uint8_t one[] = {5};
    path.TakeSearchResult(one, 1, Packed(2, 1), false);
    EXPECT_EQ(path.pathFlags & (MovePath::kBackward | MovePath::kStepsReversed), 0u);
    EXPECT_EQ(path.cursor, 0);
    EXPECT_EQ(path.Steps()[0], 5);
    EXPECT_EQ(Pool(0).Count(), 0);  // the released array was taken again

    // A leg longer than the largest class keeps its length but gets no array.
    std::vector<std::uint8_t> huge(524289, 1);
    // The array of the one-step result returns to pool 0 and nothing takes it out again, hence the
    // count of 1 below.
    path.TakeSearchResult(huge.data(), std::int32_t(huge.size()), Packed(3, 3), false);
    EXPECT_EQ(path.Steps(), nullptr);
    EXPECT_EQ(path.length, 524289);
    EXPECT_EQ(path.CurrentStepFlag(), 0);
    EXPECT_EQ(Pool(0).Count(), 1);
}

TEST_F(MovePathTest, ReleasedArraysWaitInTheirPoolAndAreTakenBackFirst) {
    MovePath& a = NewPath();
    MovePath& b = NewPath();
    std::vector<std::uint8_t> steps(20, 1);
    a.TakeSearchResult(steps.data(), 16, 0, false);
    b.TakeSearchResult(steps.data(), 17, 0, false);
    const std::uint32_t sixteen = a.steps;
    const std::uint32_t seventeen = b.steps;
    // The handle tells how far its array reaches, whatever a length says.
    EXPECT_EQ(StepArrayCapacity(sixteen), 16);
    EXPECT_EQ(StepArrayCapacity(seventeen), 32);
    // A false length of 100 would point to class 3 (128 steps), yet the array must land in pool 0,
    // because the pool follows from the handle.
    a.length = 100;
    a.ReleaseSteps();
    b.ReleaseSteps();
    EXPECT_EQ(a.steps, 0u);
    EXPECT_EQ(a.length, 0);
    EXPECT_EQ(a.cursor, 0);
    EXPECT_EQ(Pool(0).Count(), 1);
    EXPECT_EQ(Pool(1).Count(), 1);

    // Without steps nothing goes to a pool; Init gives the steps back before it clears the path.
    a.ReleaseSteps();
    EXPECT_EQ(Pool(0).Count(), 1);
    MovePath& c = NewPath();
    // Three steps fall in class 0 like the earlier 16, so the array that a gave up is reused.
    c.TakeSearchResult(steps.data(), 3, 0, false);
    EXPECT_EQ(c.steps, sixteen);
    const std::uint32_t waypoints[kMovePathWaypoints] = {Packed(2, 2)};
    c.Init(Packed(5, 5), waypoints);
    EXPECT_EQ(c.steps, 0u);
    EXPECT_EQ(Pool(0).At(0), sixteen);
    b.TakeSearchResult(steps.data(), 20, 0, false);
    EXPECT_EQ(b.steps, seventeen);
}

TEST_F(MovePathTest, APoolMakesRoomForSixtyFourAndThenDoubles) {
    PtrArray pool;
    // An empty pool answers 0, the same value that marks a path without steps.
    EXPECT_EQ(pool.Pop(), 0u);
    pool.Push(7);
    EXPECT_EQ(pool.Capacity(), 64);
    // Values 7 to 70 fill the 64 places without growth; the next push doubles the room, and Pop
    // returns that newest value first.
    for (std::uint32_t v = 8; pool.Count() < 64; ++v) pool.Push(v);
    EXPECT_EQ(pool.Capacity(), 64);
    pool.Push(99);
    EXPECT_EQ(pool.Capacity(), 128);
    EXPECT_EQ(pool.Pop(), 99u);
    EXPECT_EQ(pool.Count(), 64);
}

}  // namespace
}  // namespace vt
