// The hex steps of finishing a load: owners from region ids to slots in a new game, the day marks
// of the theatre areas, a colony's complexes handed to its master, and the shore and neighbour
// marks of water.
#include <algorithm>

#include "regions/region.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/finish_load.h"
#include "world/finish_load_internal.h"
#include "world/hex.h"
#include "world/hex_geometry.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt::finish_load {

namespace {

constexpr std::uint32_t kDiscardPendingState = 0x1;  // Simulation::loadFlags
constexpr std::uint32_t kLastRegionId = kRegionIdCount - 1;
constexpr std::uint32_t kIdHundreds = 100;
constexpr std::uint8_t kPresenceDayBits = 0x1f;      // unit kinds and the facility mark
constexpr std::uint8_t kLowNeighbourNibble = 0x0f;
constexpr std::uint8_t kAreaOwnerMark = TheatreArea::kAreaLocalAccessBefore;
constexpr std::uint32_t kSharedMapPolicy = 0x20;     // RegionState::policyFlags
constexpr std::uint8_t kColonyHandedComplex = 0x4;   // UnitClass::complexKinds
constexpr std::uint32_t kWaterFlag = TerrainType::TerrainFlag::water;
constexpr std::uint32_t kNeighbourMarkFlag = TerrainType::TerrainFlag::neighbourMark;

std::uint32_t TerrainFlagsOf(const World& world, const Hex& hex) {
    return world.terrainTypes ? world.terrainTypes[hex.TerrainIndex()].terrainFlags : 0;
}

// While a scenario loads, an owner byte holds the last two digits of a region id and the presence
// byte its hundreds.
std::uint8_t SlotOfEncodedId(const World& world, std::uint8_t hundreds, std::uint8_t digits) {
    // The two digits alone name no region, so both bytes are joined: hundreds 26 and digits 9 give
    // 26 * 100 + 9 = 2609. Two full bytes could reach 25,755, hence the cap at the last id of the
    // table.
    const std::uint32_t id = std::min(std::uint32_t(hundreds) * kIdHundreds + digits, kLastRegionId);
    return SlotOfRegionId(world, id);
}

// Owner and claim share the hundreds kept in presenceBits, so both must be converted before that
// byte is cleared. The step must run once per load: a second run would read the new slots as id
// digits.
void ConvertOwnersOfNewGame(World& world, Hex& hex, HexWord& word) {
    hex.ownerSlot = SlotOfEncodedId(world, hex.presenceBits, hex.ownerSlot);
    hex.claimSlot = SlotOfEncodedId(world, hex.presenceBits, hex.claimSlot);
    // Slot 0 here means the id led to no region of its own, so the hex keeps neither people nor
    // resources.
    if (hex.ownerSlot == 0) {
        word.population = 0;
        word.resourceLevels = 0;
    }
    hex.presenceBits = 0;
    hex.neighbourFlags &= std::uint8_t(~kLowNeighbourNibble);
}

// Sharing needs both the policy flag and the owner's membership in the local region's access set
// 0. Without a local region nothing is shared.
bool SharesMapWithLocal(const Region* local, std::uint8_t owner) {
    return local && (local->confirmedState.policyFlags & kSharedMapPolicy) && local->confirmedState.accessSets[0].Has(owner);
}

// This is the continued game's counterpart of ConvertOwnersOfNewGame: ownerSlot already holds a
// slot and can index slotStates. The area bits can be set repeatedly without effect, but
// localAccessCount grows by one for every owned hex that is the local region's or shared with it.
void MarkAreaOwner(World& world, Hex& hex) {
    const int slot = std::clamp(world.simulation.localSlot, 0, kRegionSlots - 1);
    if (hex.ownerSlot != 0) {
        TheatreArea& area = world.theatreAreas[hex.TheatreAreaIndex()];
        area.slotStates[hex.ownerSlot] |= kAreaOwnerMark;
        if (hex.ownerSlot == slot || SharesMapWithLocal(world.RegionAtSlot(slot), hex.ownerSlot)) {
            ++area.localAccessCount;
            area.slotStates[slot] |= kAreaOwnerMark;
        }
    }
    // Unowned hexes lose their day bits too; the upper three bits of the byte survive.
    hex.presenceBits &= std::uint8_t(~kPresenceDayBits);
}

// A colony's city complex of the handing kind belongs to its master from the start.
void HandColonyComplexToMaster(Finish& f, Hex& hex) {
    // ownerSlot is used as a slot here, so the owners must have been converted from id digits
    // first.
    World& world = f.world;
    const Region* owner = world.RegionAtSlot(hex.ownerSlot);
    if (!owner || owner->parentregion == 0) return;
    const Unit* complex = LiveFacilityInSlot(world, hex, kComplexSlot);
    const UnitClass* c = complex ? ClassRecord(world, complex->classId) : nullptr;
    if (!c || !(c->classFlags2 & UnitClass::ClassFlag2::complex) || !(c->complexKinds & kColonyHandedComplex)) return;
    const Region* master = world.FindRegionById(std::uint16_t(owner->parentregion));
    // The transfer addresses the master by slot, so the record must really sit in the slot it
    // names; otherwise the complex would go to whichever region is there.
    if (master && world.RegionAtSlot(master->slotIndex) == master) f.services.TransferFacilities(hex, master->slotIndex);
}

// Marks are pushed outwards from the hex: a water hex marks itself as shore when it touches
// non-water, and marks its neighbours as lying by water. A neighbour can therefore receive marks
// before or after its own visit.
void MarkWaterNeighbours(World& world, const HexMapShape& map, HexCoord at) {
    Hex& hex = world.hexes[map.IndexOf(at)];
    const std::uint32_t flags = TerrainFlagsOf(world, hex);
    if (!(flags & (kWaterFlag | kNeighbourMarkFlag))) return;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord to = HexNeighbour(map, at, d);
        // A default coordinate means there is no neighbour on this side, so the map edge by itself
        // makes no shore.
        if (to == HexCoord()) continue;
        Hex& neighbour = world.hexes[map.IndexOf(to)];
        if ((flags & kWaterFlag) && !(TerrainFlagsOf(world, neighbour) & kWaterFlag)) hex.presenceBits |= Hex::kPresenceShore;
        if (flags & kWaterFlag) neighbour.neighbourFlags |= Hex::kNeighbourWater;
        if (flags & kNeighbourMarkFlag) neighbour.neighbourFlags |= Hex::kNeighbourTerrainFlag10;
    }
}

// Land enclosed by water on all six sides counts as marked, not as a shore.
void MarkEnclosedLand(World& world, const HexMapShape& map, HexCoord at) {
    Hex& hex = world.hexes[map.IndexOf(at)];
    if (!(hex.neighbourFlags & Hex::kNeighbourWater)) return;
    if (TerrainFlagsOf(world, hex) & (kWaterFlag | kNeighbourMarkFlag)) return;
    for (int d = 0; d < kHexDirectionCount; ++d) {
        const HexCoord to = HexNeighbour(map, at, d);
        // A missing side counts as not enclosed, so land on the map edge keeps its water mark. The
        // test reads terrain rather than marks, which makes the result independent of the order in
        // which hexes are visited.
        if (to == HexCoord() || !(TerrainFlagsOf(world, world.hexes[map.IndexOf(to)]) & kWaterFlag)) return;
    }
    hex.neighbourFlags = std::uint8_t((hex.neighbourFlags & ~Hex::kNeighbourWater) | Hex::kNeighbourTerrainFlag10);
}

template <class Visit>
void ForEachHex(const HexMapShape& map, Visit visit) {
    for (std::int32_t y = 0; y < map.height; ++y)
        for (std::int32_t x = 0; x < map.width; ++x) visit(HexCoord(std::uint16_t(x), std::uint16_t(y)));
}

}  // namespace

// hexes and hexPopulation run in parallel and share the index i.
void FinishHexes(Finish& f) {
    World& world = f.world;
    const std::int32_t count = world.HexCount();
    const bool discardPending = (world.simulation.loadFlags & kDiscardPendingState) != 0;
    for (std::int32_t i = 0; i < count; ++i) {
        Hex& hex = world.hexes[i];
        if (discardPending) hex.linkStatePending = hex.linkStateConfirmed;
        if (f.newGame) ConvertOwnersOfNewGame(world, hex, world.hexPopulation[i]);
        else MarkAreaOwner(world, hex);
    }
}

void FinishHexesOfNewGame(Finish& f) {
    World& world = f.world;
    if (world.HexCount() <= 0) return;
    const HexMapShape map = HexMapShape::Of(world.mapHeader);
    for (std::int32_t i = 0; i < world.HexCount(); ++i) HandColonyComplexToMaster(f, world.hexes[i]);
    ForEachHex(map, [&](HexCoord at) { MarkWaterNeighbours(world, map, at); });
    // This needs a second walk over the map, because a hex may get its water mark from a neighbour
    // that the first walk reaches later.
    ForEachHex(map, [&](HexCoord at) { MarkEnclosedLand(world, map, at); });
}

}  // namespace vt::finish_load
