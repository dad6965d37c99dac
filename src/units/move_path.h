// A unit's move path: 64 bytes, stored whole in game images when it is valid and still has moves.
// Units hold their two paths (ordered route, return path) as 32-bit handles; a handle is the
// record-heap offset of the path's block, and the block owns its step array, which lives in the
// World's step pools and is never part of a stored path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

struct MovePath {
    std::uint32_t from;            // packed start hex (waypoint 0)
    std::uint32_t to;              // packed destination
    std::uint32_t waypoints[7];    // waypoint 0 = start; 0 ends the list
    std::uint32_t searchEnd;       // hex where the last path search ended
    std::uint32_t position;        // hex the unit has reached along the path
    std::int32_t cursor;           // index of the current step byte
    std::int32_t length;           // number of step bytes
    std::int32_t waypointIndex;    // waypoint now approached
    std::uint32_t pathFlags;       // kPath... bits
    std::uint32_t steps;           // handle of the pooled step array, 0 none

    static constexpr std::uint32_t kValid = 0x80000000u;
    static constexpr std::uint32_t kNoMoveLeft = 0x20;

    // Gives the step array back to its pool; the path keeps its other fields.
    void ReleaseSteps();

    // Valid and with moves left: the paths a game image keeps.
    bool IsKeptInImages() const { return (pathFlags & kValid) != 0 && (pathFlags & kNoMoveLeft) == 0; }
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
// The path of a handle this process made (null for 0).
MovePath* MovePathOf(std::uint32_t handle);
// ReleaseMovePath (units/unit.h) frees the block of a handle made by NewMovePath.

}  // namespace vt
