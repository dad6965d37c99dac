#include "units/unit_queue.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/log.h"
#include "sim/command_services.h"
#include "sim/visibility.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_cells.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// ---- The locator: set (2 bits), region slot (8), queue (3), entry index (19) ----

constexpr std::uint32_t kLocatorIndexBits = 19;
constexpr std::uint32_t kLocatorQueueShift = kLocatorIndexBits;
constexpr std::uint32_t kLocatorSlotShift = kLocatorQueueShift + 3;
constexpr std::uint32_t kLocatorSetShift = kLocatorSlotShift + 8;
static_assert(kUnitQueueMaxCapacity == 1u << kLocatorIndexBits);

std::uint32_t MakeLocator(UnitQueueSet set, int slot, int queue, std::uint32_t index) {
    return std::uint32_t(set) << kLocatorSetShift | std::uint32_t(slot) << kLocatorSlotShift |
           std::uint32_t(queue) << kLocatorQueueShift | index;
}

struct Locator {
    UnitQueueSet set;
    int slot;
    int queue;
    std::uint32_t index;
};

bool DecodeLocator(std::uint32_t word, Locator& out) {
    const std::uint32_t set = word >> kLocatorSetShift;
    const std::uint32_t queue = (word >> kLocatorQueueShift) & 7u;
    out.set = UnitQueueSet(set);
    out.slot = int((word >> kLocatorSlotShift) & 0xFFu);
    out.queue = int(queue);
    out.index = word & (kUnitQueueMaxCapacity - 1);
    return word != 0 && set < std::uint32_t(kUnitQueueSets) && queue < std::uint32_t(kUnitQueuesPerSlot) &&
           out.index != 0;
}

// ---- The block header: entry 0 holds the count and the capacity ----

std::uint32_t* Header(UnitQueueEntry* block) { return const_cast<std::uint32_t*>(QueueBlockHeader(block)); }

// A block whose every entry still waits is not walked: the scheduler counts the minute in the
// header (kPendingMinutes) and takes it off the entries when the block is walked again or one of
// its entries is looked at. kDelayBound is a bound the entries' delays never go below, counted
// before the pending minutes: the block waits while it is larger than them. A walk sets it again
// from the delays it leaves, and whatever writes a delay lowers it.
constexpr int kPendingMinutes = 2;
constexpr int kDelayBound = 3;
constexpr std::uint32_t kNoBound = 0xFFFFFFFFu;

// The pending minutes taken off the block's entries, as the walks of those minutes would have.
void CatchUp(UnitQueueEntry* block) {
    std::uint32_t* header = Header(block);
    const std::uint32_t pending = header[kPendingMinutes];
    if (pending == 0) return;
    const std::uint32_t count = header[0];
    for (std::uint32_t i = 1; i < count; ++i) {
        UnitQueueEntry& entry = block[i];
        if (entry.unit.IsNone()) continue;
        entry.delay = std::uint16_t(entry.delay > pending ? entry.delay - pending : 0);
        if (entry.elapsed < 254) entry.elapsed = std::uint8_t(std::min<std::uint32_t>(254, entry.elapsed + pending));
    }
    if (header[kDelayBound] != kNoBound) header[kDelayBound] -= std::min(header[kDelayBound], pending);
    header[kPendingMinutes] = 0;
}

void LowerDelayBound(UnitQueueEntry* block, std::uint32_t delay) {
    std::uint32_t& bound = Header(block)[kDelayBound];
    if (delay < bound) bound = delay;
}

UnitQueueEntry* NewBlock(std::uint32_t capacity) {
    void* memory = std::calloc(capacity, sizeof(UnitQueueEntry));
    if (!memory) throw std::bad_alloc();
    auto* block = static_cast<UnitQueueEntry*>(memory);
    Header(block)[0] = 1;
    Header(block)[1] = capacity;
    return block;
}

void FillEntry(UnitQueueEntry& entry, Unit& unit) {
    std::memset(static_cast<void*>(&entry), 0, sizeof entry);
    entry.unit = unit.Handle();
    entry.spottedBy = unit.spottedBy;
    entry.hexX = unit.x;
    entry.hexY = unit.y;
}

}  // namespace

// ---- Placement ----

UnitQueuePlacement PlacementOf(const Unit& unit, const UnitClass* unitClass) {
    if (unit.unitFlags & kUnitFacility) {
        const bool complex = unitClass && (unitClass->classFlags2 & UnitClass::ClassFlag2::complex);
        return {UnitQueueSet::kActive, complex ? kComplexQueue : kFacilityQueue};
    }
    const std::uint32_t state = unit.confirmedOrder.orderState;
    UnitQueueSet set = UnitQueueSet::kActive;
    if (state & kOrderStateInactive)
        set = (state & kOrderStateIncomplete) ? UnitQueueSet::kIncomplete : UnitQueueSet::kReserve;
    if ((unit.unitFlags & kUnitMissile) && (state & kOrderStateInactive)) return {set, kMissileStockQueue};
    return {set, int(unit.queueIndex & 3)};
}

UnitQueueEntry* (*World::UnitQueueTable(UnitQueueSet set))[kUnitQueuesPerSlot] {
    switch (set) {
    case UnitQueueSet::kReserve: return reserveUnitQueues;
    case UnitQueueSet::kIncomplete: return incompleteUnitQueues;
    case UnitQueueSet::kActive: break;
    }
    return activeUnitQueues;
}

UnitQueueEntry* QueueBlock(World& world, UnitQueueSet set, int slot, int queue) {
    if (slot < 0 || slot >= kRegionSlots || queue < 0 || queue >= kUnitQueuesPerSlot) return nullptr;
    return world.UnitQueueTable(set)[slot][queue];
}

namespace {

// The unit's entry, caught up, and its block.
UnitQueueEntry* LocateEntry(World& world, const Unit& unit, UnitQueueEntry*& blockOut) {
    Locator at;
    if (!DecodeLocator(unit.queueEntry, at)) return nullptr;
    UnitQueueEntry* block = QueueBlock(world, at.set, at.slot, at.queue);
    if (!block || at.index >= QueueBlockCount(block)) return nullptr;
    UnitQueueEntry& entry = block[at.index];
    if (!(entry.unit == unit.Handle())) return nullptr;
    CatchUp(block);
    blockOut = block;
    return &entry;
}

}  // namespace

UnitQueueEntry* QueueEntryOf(World& world, const Unit& unit) {
    UnitQueueEntry* block = nullptr;
    UnitQueueEntry* entry = LocateEntry(world, unit, block);
    if (entry) LowerDelayBound(block, 0);
    return entry;
}

void WriteUnitQueueDelay(World& world, const Unit& unit, std::int32_t delay) {
    UnitQueueEntry* block = nullptr;
    if (UnitQueueEntry* entry = LocateEntry(world, unit, block)) {
        entry->delay = std::uint16_t(std::clamp(delay, 0, 0xFFFF));
        entry->elapsed = 0;
        LowerDelayBound(block, entry->delay);
    }
}

void DetachUnitQueueEntry(Unit& unit) {
    UnitQueueEntry* block = nullptr;
    if (UnitQueueEntry* entry = LocateEntry(TheWorld(), unit, block)) entry->unit = UnitHandle::None();
}

void MakeUnitQueueEntryDue(Unit& unit) {
    if (UnitQueueEntry* entry = QueueEntryOf(TheWorld(), unit)) entry->delay = 0;
}

void SetQueueEntryHex(World& world, const Unit& unit, std::int16_t x, std::int16_t y) {
    UnitQueueEntry* block = nullptr;
    UnitQueueEntry* entry = LocateEntry(world, unit, block);
    if (!entry) return;
    Locator at;
    DecodeLocator(unit.queueEntry, at);
    if (world.unitCells && world.unitCells->Ready() && at.set == UnitQueueSet::kActive &&
        at.queue < UnitCells::kCategories) {
        const std::uint32_t key = UnitCells::Key(at.slot, at.queue, at.index);
        world.unitCells->Remove(key, entry->hexX, entry->hexY);
        world.unitCells->Add(key, x, y);
    }
    entry->hexX = x;
    entry->hexY = y;
}

void CopySpottedByToQueueEntry(Unit& unit) {
    UnitQueueEntry* block = nullptr;
    if (UnitQueueEntry* entry = LocateEntry(TheWorld(), unit, block)) entry->spottedBy = unit.spottedBy;
}

// ---- Entering units ----

void World::QueueUnit(UnitQueueSet set, int slot, int queue, Unit& unit) {
    if (UnitQueueEntry* old = QueueEntryOf(*this, unit)) old->unit = UnitHandle::None();
    unit.queueEntry = 0;
    if (slot < 0 || slot >= kRegionSlots || queue < 0 || queue >= kUnitQueuesPerSlot) return;

    UnitQueueEntry*& block = UnitQueueTable(set)[slot][queue];
    std::uint32_t index = 0;
    if (block) {
        const std::uint32_t count = QueueBlockCount(block);
        for (std::uint32_t i = 1; i < count; ++i) {
            if (block[i].unit.IsNone()) {
                index = i;
                break;
            }
        }
    }
    if (index == 0) {
        if (!block) {
            block = NewBlock(kUnitQueueFirstCapacity);
        } else if (QueueBlockCount(block) == QueueBlockCapacity(block)) {
            const std::uint32_t capacity = QueueBlockCapacity(block);
            if (capacity >= kUnitQueueMaxCapacity) {
                LogLine("Unit queue %d of slot %d is full; unit 0x%X is not queued", queue, slot, unit.unitId);
                return;
            }
            // Entries keep their indexes, so the units' locators stay right in the new block.
            UnitQueueEntry* grown = NewBlock(capacity * 2);
            std::memcpy(static_cast<void*>(grown), block, std::size_t(capacity) * sizeof(UnitQueueEntry));
            Header(grown)[1] = capacity * 2;
            std::free(block);
            block = grown;
        }
        index = Header(block)[0];
        Header(block)[0] = index + 1;
    }
    CatchUp(block);
    LowerDelayBound(block, 0);  // the new entry is due
    UnitQueueEntry& entry = block[index];
    UnitCells* cells = set == UnitQueueSet::kActive && queue < UnitCells::kCategories ? unitCells : nullptr;
    const std::uint32_t key = UnitCells::Key(slot, queue, index);
    if (cells && cells->Ready()) cells->Remove(key, entry.hexX, entry.hexY);  // a freed place filled again
    FillEntry(entry, unit);
    if (cells && cells->Ready()) cells->Add(key, entry.hexX, entry.hexY);
    unit.queueEntry = MakeLocator(set, slot, queue, index);
}

void QueueUnitByState(World& world, Unit& unit) {
    const UnitQueuePlacement at = PlacementOf(unit, UnitClassOf(unit));
    world.QueueUnit(at.set, unit.ownerSlot, at.queue, unit);
}

void World::ClearUnitQueues() {
    if (unitCells) unitCells->Invalidate();
    for (auto* table : {activeUnitQueues, reserveUnitQueues, incompleteUnitQueues}) {
        for (int slot = 0; slot < kRegionSlots; ++slot) {
            for (UnitQueueEntry* block : table[slot]) {
                if (!block) continue;
                const std::uint32_t count = QueueBlockCount(block);
                for (std::uint32_t i = 1; i < count; ++i) block[i].unit = UnitHandle::None();
                Header(block)[0] = 1;
                Header(block)[kPendingMinutes] = 0;
                Header(block)[kDelayBound] = 0;
            }
        }
    }
    for (Unit* unit : units) unit->queueEntry = 0;
}

std::int32_t World::BuildUnitQueues() {
    ClearUnitQueues();
    std::int32_t entered = 0;
    for (Unit* unit : units) {
        if ((unit->unitFlags & (kUnitDestroyed | kUnitUnregistered)) || unit->classId == 0) continue;
        const UnitClass* unitClass = UnitClassOf(*unit);
        const UnitQueuePlacement at = PlacementOf(*unit, unitClass);
        if (at.set == UnitQueueSet::kActive && unitClass) ComputeMovementFigures(*this, *unit, *unitClass);
        QueueUnit(at.set, unit->ownerSlot, at.queue, *unit);
        ++entered;
    }
    return entered;
}

std::int32_t CountQueuedUnits(const World& world, UnitQueueSet set) {
    std::int32_t queued = 0;
    UnitQueueEntry* (*table)[kUnitQueuesPerSlot] = const_cast<World&>(world).UnitQueueTable(set);
    for (int slot = 0; slot < kRegionSlots; ++slot) {
        for (const UnitQueueEntry* block : table[slot]) {
            const std::uint32_t count = QueueBlockCount(block);
            for (std::uint32_t i = 1; i < count; ++i) queued += !block[i].unit.IsNone();
        }
    }
    return queued;
}

// ---- The scheduler ----

namespace {

enum class Route { kUnit, kFacility, kReserve, kReserveMissile };

// Due entries lie scattered through a block, and the first reads of a due unit's record and of its
// hex miss the cache. While one due unit is updated, the next entry that is due by now (read only;
// the walk still decides when it gets there) has its record and the hex its entry keeps fetched.
constexpr std::uint32_t kDueReadAhead = 32;  // entries looked over past the one updated

class DueReadAhead {
public:
    DueReadAhead(const World& world, std::uint32_t count) : world_(world), count_(count) {}

    // Called before the update of entry `i`.
    void Before(const UnitQueueEntry* block, std::uint32_t i) {
        if (next_ <= i) next_ = i + 1;
        const std::uint32_t end = std::min(count_, i + 1 + kDueReadAhead);
        for (; next_ < end; ++next_) {
            const UnitQueueEntry& entry = block[next_];
            if (entry.delay != 0 || entry.unit.IsNone()) continue;
            if (const Unit* unit = entry.unit.get()) PrefetchUnitRecord(unit);
            if (const Hex* hex = HexAt(world_, entry.hexX, entry.hexY)) __builtin_prefetch(hex);
            ++next_;
            return;
        }
    }

private:
    const World& world_;
    std::uint32_t count_;
    std::uint32_t next_ = 0;  // the first entry not yet looked over
};

// Entries below the count read when the queue's walk began; the block is read again after every
// update, which may have replaced it by a larger one.
void WalkQueue(const World& world, UnitQueueEntry* const* slotOfBlock, Route route, UnitUpdateServices& updates) {
    UnitQueueEntry* block = *slotOfBlock;
    std::uint32_t* header = Header(block);
    if (header[kPendingMinutes] < header[kDelayBound]) {  // no entry is due this minute
        header[kPendingMinutes] += 1;
        return;
    }
    CatchUp(block);
    header[kDelayBound] = kNoBound;
    std::uint32_t least = kNoBound;  // the smallest delay the walk leaves
    const std::uint32_t count = QueueBlockCount(block);
    DueReadAhead readAhead(world, count);
    for (std::uint32_t i = 1; i < count; ++i) {
        UnitQueueEntry& entry = block[i];
        if (entry.unit.IsNone()) continue;
        if (entry.delay > 0) {
            entry.delay -= 1;
            if (entry.elapsed < 254) entry.elapsed += 1;
            least = std::min<std::uint32_t>(least, entry.delay);
            continue;
        }
        // A record reused on this machine leaves its old entry naming nothing; the entry is left as
        // it is, so that the queues keep the same shape on every machine.
        Unit* unit = entry.unit.get();
        if (!unit) {
            least = 0;
            continue;
        }
        const std::int32_t minutes = std::int32_t(entry.elapsed) + 1;
        readAhead.Before(block, i);
        switch (route) {
        case Route::kUnit:
            if (unit->carrier.IsNone()) updates.MinuteUpdate(*unit, minutes);
            else updates.MinuteUpdateCarried(*unit, minutes);
            break;
        case Route::kFacility: updates.MinuteUpdateFacility(*unit, minutes); break;
        case Route::kReserve: updates.MinuteUpdateReserve(*unit, minutes); break;
        case Route::kReserveMissile: updates.MinuteUpdateReserveMissile(*unit, minutes); break;
        }
        block = *slotOfBlock;
        least = std::min<std::uint32_t>(least, block[i].delay);
    }
    LowerDelayBound(block, least);
}

}  // namespace

void World::RunUnitScheduler(std::int32_t minutesLeftInDay) {
    const std::int32_t regions = simulation.regionCount < kRegionSlots ? simulation.regionCount : kRegionSlots - 1;
    if (regions <= 0) return;
    UnitUpdateServices& updates = TheUnitUpdateServices();
    // The first slot moves back by one each minute as the day's minutes count down.
    std::int32_t remainder = minutesLeftInDay % regions;
    if (remainder < 0) remainder += regions;
    const std::int32_t start = remainder + 1;
    std::int32_t slot = start;
    do {
        for (int queue = 0; queue <= kFacilityQueue; ++queue) {
            UnitQueueEntry** block = &activeUnitQueues[slot][queue];
            if (QueueBlockCount(*block) > 1)
                WalkQueue(*this, block, queue == kFacilityQueue ? Route::kFacility : Route::kUnit, updates);
        }
        for (int queue : {0, 1, 2, 3, kMissileStockQueue}) {
            UnitQueueEntry** block = &reserveUnitQueues[slot][queue];
            if (QueueBlockCount(*block) > 1)
                WalkQueue(*this, block, queue == kMissileStockQueue ? Route::kReserveMissile : Route::kReserve, updates);
        }
        slot = slot == regions ? 1 : slot + 1;
    } while (slot != start);
}

// ---- The minute updates ----

void UnitUpdateServices::MinuteUpdate(Unit& unit, std::int32_t minutes) { unit.MinuteUpdate(minutes); }
void UnitUpdateServices::MinuteUpdateCarried(Unit& unit, std::int32_t minutes) { unit.MinuteUpdateCarried(minutes); }
void UnitUpdateServices::MinuteUpdateFacility(Unit& unit, std::int32_t minutes) {
    unit.MinuteUpdateFacility(minutes);
}
void UnitUpdateServices::MinuteUpdateReserve(Unit& unit, std::int32_t minutes) { unit.MinuteUpdateReserve(minutes); }
void UnitUpdateServices::MinuteUpdateReserveMissile(Unit& unit, std::int32_t minutes) {
    unit.MinuteUpdateReserveMissile(minutes);
}

namespace {

std::atomic<UnitUpdateServices*>& CurrentUpdatesSlot() {
    static std::atomic<UnitUpdateServices*> slot{nullptr};
    return slot;
}

}  // namespace

UnitUpdateServices& TheUnitUpdateServices() {
    static UnitUpdateServices* defaults = new UnitUpdateServices;  // lives until the very end
    UnitUpdateServices* services = CurrentUpdatesSlot().load(std::memory_order_acquire);
    return services ? *services : *defaults;
}

ScopedUnitUpdateServices::ScopedUnitUpdateServices(UnitUpdateServices& services)
    : previous_(CurrentUpdatesSlot().exchange(&services, std::memory_order_acq_rel)) {}

ScopedUnitUpdateServices::~ScopedUnitUpdateServices() {
    CurrentUpdatesSlot().store(previous_, std::memory_order_release);
}

}  // namespace vt
