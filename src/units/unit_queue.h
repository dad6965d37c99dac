// The unit queues: every live unit of a game stands in exactly one entry of its region's queues.
// There are three queue sets, chosen by the unit's confirmed order state, and six queues per set
// and region slot, chosen by the unit's branch or kind (UnitQueuePlacement). An entry carries the
// unit's scheduling state: the minutes it still waits and the minutes it has waited.
//
// A queue block is a heap array of entries. Entry 0 is the header (the count of entries in use
// including the header, so 1 means empty, and the capacity); entries keep their index for the life
// of the block, a free entry (no unit) keeps its place and is reused before the block grows. A full
// block is replaced by one of twice the capacity; blocks never shrink and live until the game's
// tables are freed (World::FreeAll).
//
// Unit::queueEntry is a packed locator of the unit's entry (set, region slot, queue, index; 0 for
// none). Every use checks that the entry it names still names the unit, so a locator left over from
// a rebuild or from a reused record finds nothing instead of another unit's entry.
//
// The queues have no lock: they are changed and walked only on the simulation thread inside the
// simulation-step lock, and at game start before that thread runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "regions/slot_set.h"
#include "units/unit_handle.h"

namespace vt {

struct Unit;
struct UnitClass;
class World;

struct UnitQueueEntry {
    UnitHandle unit;          // 0: none = a free entry
    SlotSet spottedBy;        // 4: copy of Unit::spottedBy
    std::int16_t hexX;        // 36: the unit's hex at its last placement; (0, 0) carried or in stock,
                              // written through SetQueueEntryHex only
    std::int16_t hexY;        // 38
    std::uint16_t delay;      // 40: minutes until the next minute update; 0 = due
    std::uint8_t elapsed;     // 42: minutes waited since the last update, at most 254
    std::uint8_t free43;

    std::uint32_t PackedHex() const {
        return std::uint32_t(std::uint16_t(hexX)) | std::uint32_t(std::uint16_t(hexY)) << 16;
    }
};
static_assert(sizeof(UnitQueueEntry) == 44);
static_assert(std::is_trivially_copyable_v<UnitQueueEntry>);
static_assert(offsetof(UnitQueueEntry, hexX) == 36);
static_assert(offsetof(UnitQueueEntry, delay) == 40);
static_assert(offsetof(UnitQueueEntry, elapsed) == 42);

enum class UnitQueueSet : std::uint8_t {
    kActive,      // in play, and every facility whatever its state
    kReserve,     // in reserve and complete
    kIncomplete,  // in production
};
inline constexpr int kUnitQueueSets = 3;

// Queue indexes within a set besides the branches 0..3.
inline constexpr int kFacilityQueue = 4;
inline constexpr int kComplexQueue = 5;        // active set: facilities of complex classes (never run)
inline constexpr int kMissileStockQueue = 5;   // reserve set: missiles in stock

// A new block holds this many entries (header included) and doubles when full.
inline constexpr std::uint32_t kUnitQueueFirstCapacity = 64;
// The locator has room for entry indexes below this; a queue never grows past it.
inline constexpr std::uint32_t kUnitQueueMaxCapacity = 1u << 19;

struct UnitQueuePlacement {
    UnitQueueSet set;
    int queue;
};

// Where the unit belongs by its confirmed state and kind: a facility in the active set, queue 4
// (5 for a complex class); otherwise the set of its state bits, a missile out of play in queue 5,
// any other unit in the queue of its branch (Unit::queueIndex).
UnitQueuePlacement PlacementOf(const Unit& unit, const UnitClass* unitClass);

// The header words of a queue block (entry 0): the count, the capacity, then the scheduler's
// minutes not yet counted off the entries and its bound on their delays (unit_queue.cpp).
inline const std::uint32_t* QueueBlockHeader(const UnitQueueEntry* block) {
    return reinterpret_cast<const std::uint32_t*>(block);
}

// The count and capacity of a queue block (its header); 0 for no block. Inline: the scheduler and
// the searches read them once per entry they walk.
inline std::uint32_t QueueBlockCount(const UnitQueueEntry* block) { return block ? QueueBlockHeader(block)[0] : 0; }
inline std::uint32_t QueueBlockCapacity(const UnitQueueEntry* block) {
    return block ? QueueBlockHeader(block)[1] : 0;
}

// The block of a set, slot and queue, or null.
UnitQueueEntry* QueueBlock(World& world, UnitQueueSet set, int slot, int queue);

// The entry the unit's locator names while it still names the unit; null otherwise. Its delay and
// elapsed minutes are brought up to date, and its block is walked at the next minute, as the
// caller may write them.
UnitQueueEntry* QueueEntryOf(World& world, const Unit& unit);

// Sets the unit's next delay and its elapsed minutes to 0 (nothing when it has no entry): the end
// of every minute update.
void WriteUnitQueueDelay(World& world, const Unit& unit, std::int32_t delay);

// Writes the hex of the unit's entry (its last placement; (0, 0) carried or in stock), keeping the
// active entries' cells (units/unit_cells.h). Nothing when the unit has no entry.
void SetQueueEntryHex(World& world, const Unit& unit, std::int16_t x, std::int16_t y);

// Enters the unit in its owner's queue by its state (PlacementOf, World::QueueUnit).
void QueueUnitByState(World& world, Unit& unit);

// Entries naming a unit in all blocks of a set.
std::int32_t CountQueuedUnits(const World& world, UnitQueueSet set);

// The five minute updates the scheduler hands due units to, behind one interface: the game runs
// with the defaults, which call the unit's own routines; a test installs a double. Each routine
// receives the minutes since the unit's last update (1..255) and, before it returns, writes the
// unit's next delay into its entry and sets the entry's elapsed minutes to 0.
class UnitUpdateServices {
public:
    virtual ~UnitUpdateServices() = default;
    virtual void MinuteUpdate(Unit& unit, std::int32_t minutes);
    virtual void MinuteUpdateCarried(Unit& unit, std::int32_t minutes);
    virtual void MinuteUpdateFacility(Unit& unit, std::int32_t minutes);
    virtual void MinuteUpdateReserve(Unit& unit, std::int32_t minutes);
    virtual void MinuteUpdateReserveMissile(Unit& unit, std::int32_t minutes);
};

UnitUpdateServices& TheUnitUpdateServices();

// Makes `services` current for the life of the object.
class ScopedUnitUpdateServices {
public:
    explicit ScopedUnitUpdateServices(UnitUpdateServices& services);
    ~ScopedUnitUpdateServices();
    ScopedUnitUpdateServices(const ScopedUnitUpdateServices&) = delete;
    ScopedUnitUpdateServices& operator=(const ScopedUnitUpdateServices&) = delete;

private:
    UnitUpdateServices* previous_;
};

}  // namespace vt
