// Small operations on hexes that several rules share: custom hex names, the garrison counters of
// a hex's complex, a facility's destination, a region's map marker at a hex, and the reserve units
// kept at a hex or a base.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "ai/hotspot.h"
#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "world/game_image.h"
#include "world/hex.h"
#include "world/hex_name_pool.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

namespace {

// The pool's byte 0 is the empty text, so no name starts at offset 0.
constexpr std::int32_t kFirstNameByte = 1;
// The pool grows by at least this much at a time.
constexpr std::int32_t kHexNamePoolStep = 0x40000;

// The text of name `index`, ending at its terminator within the bytes the pool holds; empty for an
// index that names no such text (a pool read from a file may lack the terminator).
std::string_view HexNameText(const World& world, std::int32_t index) {
    const Simulation& sim = world.simulation;
    if (!world.hexNamePool || !world.hexNameOffsets || index < 1 || index >= sim.hexNameCount ||
        index >= kHexNameOffsets)
        return {};
    const std::uint32_t offset = world.hexNameOffsets[index];
    const std::int32_t used = std::min(sim.hexNameUsed, sim.hexNameCapacity);
    if (offset == 0 || used <= 0 || offset >= std::uint32_t(used)) return {};
    const char* text = world.hexNamePool + offset;
    const std::size_t room = std::size_t(used) - offset;
    const std::size_t length = strnlen(text, room);
    return length < room ? std::string_view(text, length) : std::string_view();
}

// Room for `bytes` more bytes in the pool: a new pool starts with its empty text; a full one grows
// by what the name needs, and by at least a step. False (nothing changed) past the largest pool a
// saved game may hold, or when memory runs out.
bool MakeRoomForName(World& world, std::size_t bytes) {
    Simulation& sim = world.simulation;
    if (!world.hexNamePool || sim.hexNameUsed < kFirstNameByte || sim.hexNameCapacity < sim.hexNameUsed) {
        std::free(world.hexNamePool);
        world.hexNamePool = nullptr;
        sim.hexNameCapacity = 0;
        sim.hexNameUsed = kFirstNameByte;
    }
    const std::size_t needed = std::size_t(sim.hexNameUsed) + bytes;
    if (needed > std::size_t(kMaxHexNameCapacity)) return false;
    if (world.hexNamePool && needed <= std::size_t(sim.hexNameCapacity)) return true;
    const std::size_t grown = std::min(std::size_t(kMaxHexNameCapacity),
                                       std::size_t(sim.hexNameCapacity) + std::max(bytes, std::size_t(kHexNamePoolStep)));
    char* pool = static_cast<char*>(std::realloc(world.hexNamePool, grown));
    if (!pool) return false;
    std::memset(pool + sim.hexNameCapacity, 0, grown - std::size_t(sim.hexNameCapacity));
    world.hexNamePool = pool;
    sim.hexNameCapacity = std::int32_t(grown);
    return true;
}

bool IsStandingFacility(const Unit& unit) {
    return (unit.unitFlags & (kUnitFacility | kUnitDestroyed)) == kUnitFacility && unit.classId != 0;
}

}  // namespace

// ---- Custom names ----

const char* Hex::Name() const {
    const std::string_view text = HexNameText(TheWorld(), customName);
    return text.empty() ? nullptr : text.data();
}

bool Hex::CopyName(char* out, std::size_t size) const {
    if (!out || size == 0) return false;
    World& world = TheWorld();
    const std::lock_guard<std::mutex> hold(HexNamePoolLock());
    const std::string_view text = HexNameText(world, customName);
    const std::size_t length = std::min(text.size(), size - 1);
    if (length) std::memcpy(out, text.data(), length);
    out[length] = 0;
    return !text.empty();
}

void Hex::SetName(const char* text) {
    World& world = TheWorld();
    Simulation& sim = world.simulation;
    const std::lock_guard<std::mutex> hold(HexNamePoolLock());
    if (!text || !*text) {
        customName = 0;
        return;
    }
    const std::string_view name(text);
    if (customName != 0 && HexNameText(world, customName) == name) return;
    if (!world.hexNameOffsets) return;
    if (sim.hexNameCount < 1) sim.hexNameCount = 1;
    for (std::int32_t index = 1; index < sim.hexNameCount; ++index) {
        if (HexNameText(world, index) == name) {
            customName = std::uint16_t(index);
            return;
        }
    }
    if (sim.hexNameCount >= kHexNameOffsets) return;  // every index is taken: the hex keeps its name
    if (!MakeRoomForName(world, name.size() + 1)) return;
    const std::int32_t index = sim.hexNameCount;
    world.hexNameOffsets[index] = std::uint32_t(sim.hexNameUsed);
    std::memcpy(world.hexNamePool + sim.hexNameUsed, text, name.size() + 1);
    sim.hexNameUsed += std::int32_t(name.size() + 1);
    sim.hexNameCount = index + 1;
    customName = std::uint16_t(index);
}

// ---- The complex and the facilities of a hex ----

std::int32_t Hex::AddComplexUnitCount(std::int32_t k, std::int32_t delta) {
    World& world = TheWorld();
    if (k < 0 || k >= 4) return 0;
    Unit* complex = LiveFacilityInSlot(world, *this, kComplexSlot);
    if (!complex) return 0;
    const std::int32_t count = std::clamp(std::int32_t(complex->garrisonCount[k]) + delta, 0, 255);
    complex->garrisonCount[k] = std::uint8_t(count);
    // The region's counter follows every change, also the part the complex's byte could not hold.
    if (Region* owner = world.regionsBySlot[complex->ownerSlot])
        owner->garrisonCount[k] = std::uint16_t(owner->garrisonCount[k] + delta);
    return count;
}

void Hex::SetFacilityDestination(bool confirmed, std::uint32_t facilitySlot, std::uint32_t hexWord) {
    World& world = TheWorld();
    for (Unit* unit = FirstUnitOnHex(world, *this); unit; unit = NextUnitOnHex(*unit)) {
        if (!IsStandingFacility(*unit) || unit->facilitySlot != facilitySlot) continue;
        // A facility posted on this machine alone has no confirmed pass.
        if (confirmed && (unit->unitFlags & kUnitUnregistered)) continue;
        if (!confirmed) CountPendingOrderChange(*unit);
        unit->Order(confirmed ? StateCopy::kConfirmed : StateCopy::kPending).destination =
            HexCoord::FromPacked(hexWord);
        if (confirmed) CountConfirmedOrderChange(*unit);
        return;
    }
}

// ---- Map markers ----

Hotspot* Hex::FindHotspot(std::uint8_t regionSlot) const {
    World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, *this);
    if (index < 0 || world.mapHeader.width <= 0) return nullptr;
    const HexCoord at(std::uint16_t(index % world.mapHeader.width), std::uint16_t(index / world.mapHeader.width));
    // AI workers add hotspots while the simulation and the screens look for them. A record found
    // stays valid after the lock: a switched-off one stays in its list until the game ends.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::Hotspots));
    for (Hotspot* hotspot : world.hotspotLists[regionSlot])
        if (hotspot->hex == at) return hotspot;
    return nullptr;
}

// ---- Reserve units ----

std::int32_t Hex::CountReserveUnits(std::int32_t movementType) const {
    World& world = TheWorld();
    const std::int32_t index = HexIndexOf(world, *this);
    if (index < 0 || world.mapHeader.width <= 0) return 0;
    const std::int32_t x = index % world.mapHeader.width;
    const std::int32_t y = index / world.mapHeader.width;
    std::int32_t count = 0;
    for (const Unit* unit : world.units) {
        if ((unit->unitFlags & (kUnitDestroyed | kUnitFacility | kUnitUnregistered)) || unit->classId == 0) continue;
        const std::uint32_t state = unit->pendingOrder.orderState;
        if ((state & (kOrderStateInactive | kOrderStateIncomplete)) != kOrderStateInactive) continue;
        if (unit->x != x || unit->y != y) continue;
        if (movementType == -1 || unit->movementType == movementType) ++count;
    }
    return count;
}

std::int32_t Unit::CountBasedReserveUnits() const {
    const UnitClass* base = UnitClassOf(*this);
    if (!base || !(base->classFlags2 & UnitClass::ClassFlag2::base) ||
        base->facilityRole != UnitClass::kRoleMilitaryBase || base->aircraftCapacity == 0)
        return 0;
    const Hex* hex = HexAt(TheWorld(), x, y);
    return hex ? hex->CountReserveUnits(HostedMovementType(*base)) : 0;
}

}  // namespace vt
