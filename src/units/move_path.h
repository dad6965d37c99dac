// A unit's move path: 64 bytes, stored whole in game images when it is valid and still has moves.
// Units hold their two paths (ordered route, return path) as 32-bit handles; a handle is the
// record-heap offset of the path's block, and the block owns its step array, which lives in the
// World's step pools and is never part of a stored path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

class HexPathFinder;

inline constexpr int kMovePathWaypoints = 7;

struct MovePath {
    // Records come zero-filled from the record heap.
    MovePath() = default;
    // A path toward `to` along the waypoints (waypoint 0 the start): the first 44 bytes cleared,
    // then Init.
    MovePath(std::uint32_t to, const std::uint32_t (&waypoints)[kMovePathWaypoints]);

    std::uint32_t from;            // packed start hex (waypoint 0)
    std::uint32_t to;              // packed destination
    std::uint32_t waypoints[7];    // waypoint 0 = start; 0 ends the list
    std::uint32_t searchEnd;       // hex where the last path search ended
    std::uint32_t position;        // hex the unit has reached along the path
    std::int32_t cursor;           // index of the current step byte
    std::int32_t length;           // number of step bytes
    std::int32_t waypointIndex;    // waypoint now approached
    std::uint32_t pathFlags;       // kPath... bits
    std::uint32_t steps;           // handle of the pooled step array, 0 none (StepArrayCapacity)

    static constexpr std::uint32_t kValid = 0x80000000u;
    static constexpr std::uint32_t kNoMoveLeft = 0x20;
    static constexpr std::uint32_t kStepsReversed = 0x10;  // a byte d means the move 5 - d
    static constexpr std::uint32_t kLoop = 0x8;            // at the end, again from waypoint 0
    static constexpr std::uint32_t kPatrol = 0x4;          // turns at either end
    static constexpr std::uint32_t kReturning = 0x2;       // runs back toward `from`
    static constexpr std::uint32_t kBackward = 0x1;        // the cursor runs from the last byte
    // Step bytes: the direction 0..5 (6 no move) in the low bits, and a mark.
    static constexpr std::uint8_t kStepDirectionMask = 0x07;
    static constexpr std::uint8_t kStepMark = 0x40;

    // Valid and with moves left: the paths a game image keeps.
    bool IsKeptInImages() const { return (pathFlags & kValid) != 0 && (pathFlags & kNoMoveLeft) == 0; }

    // Re-aims the path: its steps go back to the pools, the record is cleared and takes the
    // destination and waypoints; it is valid, and has no move left when the start or the
    // destination is 0.
    void Init(std::uint32_t to, const std::uint32_t (&waypoints)[kMovePathWaypoints]);
    // Gives the step array back to the pool of its size class; cursor and length become 0.
    void ReleaseSteps();
    // Puts the cursor on the first step (the last for a backward path) and clears kNoMoveLeft.
    void ResetCursor();
    // The mark of the step under the cursor (0 or 1); 0 for an ended path or one without steps.
    int CurrentStepFlag() const;
    // Takes the result of a path search: `count` step bytes (copied into an array of the pools),
    // the hex where the search ended, and whether the search stored the steps from the far end
    // (walked backward, each byte read as the opposite direction). Any old array is given back
    // first. A leg too long for the largest size class gets no array.
    void TakeSearchResult(const std::uint8_t* searchSteps, std::int32_t count, std::uint32_t reached,
                          bool storedFromEnd);
    // The same for the path finder's result (after a search that returned 1).
    void TakeSearchResult(const HexPathFinder& search);
    // The hex the path ends at: its start while it runs back toward it, else its destination.
    std::uint32_t GetDestination() const { return (pathFlags & kReturning) ? from : to; }
    // The step bytes, null when the path has none.
    std::uint8_t* Steps() const;
};

static_assert(sizeof(MovePath) == 64);
static_assert(std::is_trivially_copyable_v<MovePath>);
static_assert(offsetof(MovePath, to) == 4);
static_assert(offsetof(MovePath, waypoints) == 8);
static_assert(offsetof(MovePath, searchEnd) == 36);
static_assert(offsetof(MovePath, position) == 40);
static_assert(offsetof(MovePath, cursor) == 44);
static_assert(offsetof(MovePath, length) == 48);
static_assert(offsetof(MovePath, waypointIndex) == 52);
static_assert(offsetof(MovePath, pathFlags) == 56);
static_assert(offsetof(MovePath, steps) == 60);

// A new zero-filled path block; returns its handle.
std::uint32_t NewMovePath();
// A new path toward `to` along the waypoints (MovePath's constructor); returns its handle.
std::uint32_t NewMovePath(std::uint32_t to, const std::uint32_t (&waypoints)[kMovePathWaypoints]);
// The path of a handle this process made (null for 0).
MovePath* MovePathOf(std::uint32_t handle);
// ReleaseMovePath (units/unit.h) frees the block of a handle made by NewMovePath, its steps
// going back to the pools.

// Step arrays are pooled by size class: class k holds arrays of 16 << k bytes, k = 0..15.
inline constexpr int kStepSizeClasses = 16;
inline constexpr std::int32_t kSmallestStepArray = 16;
// The smallest class whose arrays hold `length` steps (0 up to 16 steps), kStepSizeClasses when
// no class does.
int StepSizeClass(std::int32_t length);
// A step array's handle is its record-heap offset (16-byte aligned) with its size class in the
// four low bits, so that a reader on another thread, holding a copy of a path that the
// simulation may have re-aimed since, knows how far the array it names reaches without trusting
// the copied length.
inline constexpr std::uint32_t kStepArrayClassBits = 0xF;
inline std::int32_t StepArrayCapacity(std::uint32_t stepsHandle) {
    return stepsHandle == 0 ? 0 : kSmallestStepArray << (stepsHandle & kStepArrayClassBits);
}
inline std::uint32_t StepArrayOffset(std::uint32_t stepsHandle) { return stepsHandle & ~kStepArrayClassBits; }

}  // namespace vt
