// The map's preparation before the editor saves it: every hex with facilities gets its base
// facility (the complex slot), hexes on a finished link get a link base where the terrain allows,
// facilities are turned to their display headings, and plain hexes get a terrain graphic variant.
#include <cstdint>

#include "platform/log.h"
#include "regions/region.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kBaseClass = 21003;
constexpr std::uint32_t kProductionBaseClass = 21006;  // for a hex with a producing facility
constexpr std::uint32_t kLinkBaseClass = 21902;
constexpr float kRadiansPerDegree = 0.017453292f;
constexpr float kPlainHeading = 1.5707964f;  // 90 degrees
// The two nibbles of a link state byte, their end bits and their building or decaying bits.
constexpr std::uint8_t kLinkEndBits = Hex::kLinkEnd0 | Hex::kLinkEnd1;
constexpr std::uint8_t kLinkBusyBits = Hex::kLinkUnderConstruction | Hex::kLinkDecaying;
constexpr std::uint8_t kBothLinkEnds = kLinkEndBits | (kLinkEndBits << 4);
constexpr std::uint8_t kVariantMask = 0x0F;  // the variant's nibble of link slot 0
constexpr int kVariantStep = 3;
constexpr int kVariants = 8;

// A terrain's 16 graphic slots are its look groups (layers A and B): 1..7 the plain variants of a
// hex, 13 with units present, 15 with a facility. A slot has graphics when either layer has a
// decal texture or an object mesh.
constexpr int kGraphicSlots = 16;
constexpr int kUnitsSlot = 13;
constexpr int kFacilitySlot = 15;
bool SlotHasGraphics(const TerrainType& terrain, int slot) {
    if (slot < 0 || slot >= kGraphicSlots) return false;
    const TerrainLayer& a = terrain.looks[2 * slot];
    const TerrainLayer& b = terrain.looks[2 * slot + 1];
    return a.decalTexture != 0 || b.decalTexture != 0 || a.objectMesh != 0 || b.objectMesh != 0;
}

struct HexFacilities {
    bool any = false;       // a live facility stands on the hex
    bool complex = false;   // one of them in the complex slot
    bool producing = false; // one of them of a base class (flag B)
};

// Step 1: the facilities' headings. A complex of a hex where a city facility has been met in the
// walk so far faces a direction of its own (from its place and id, so every map saves the same);
// every other facility faces east.
HexFacilities TurnFacilities(const World& world, const Hex& hex) {
    HexFacilities seen;
    bool city = false;
    for (Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) {
        if (!IsLiveFacility(*unit)) continue;
        seen.any = true;
        if (const UnitClass* c = UnitClassAt(world, unit->classId)) {
            city = city || (c->classFlags2 & UnitClass::ClassFlag2::city);
            seen.producing = seen.producing || (c->classFlags2 & UnitClass::ClassFlag2::base);
        }
        if (unit->facilitySlot == kComplexSlot) {
            seen.complex = true;
            if (city) {
                // Ids are unsigned 32-bit: the sum wraps as the id does, never as a signed value.
                const std::uint32_t degrees = (std::uint32_t(std::int32_t(unit->y)) +
                                               10u * std::uint32_t(std::int32_t(unit->x)) + 15u * unit->unitId) %
                                              360u;
                unit->heading = float(degrees) * kRadiansPerDegree;
                continue;
            }
        }
        unit->heading = kPlainHeading;
    }
    return seen;
}

// A nibble of a link state: a link with an end on the hex, neither being built nor decaying.
bool FinishedLinkNibble(std::uint8_t nibble) { return (nibble & kLinkEndBits) && !(nibble & kLinkBusyBits); }

// Step 3's hex: a finished link in either slot, built up (link condition), on terrain the first
// movement class cannot cross and outside a town.
bool TakesLinkBase(const Hex& hex, const TerrainType& terrain) {
    const std::uint8_t links = hex.linkStateConfirmed;
    return (FinishedLinkNibble(links & 0x0F) || FinishedLinkNibble(links >> 4)) && hex.LinkCondition() != 0 &&
           terrain.classValues[0] == 0 && !(hex.hexFlags & Hex::kUrban);
}

// One unit of `classId` in the complex slot of the hex, built for its owner (the world
// organisation's record for a hex nobody owns).
bool BuildComplex(World& world, std::int32_t index, std::uint32_t classId) {
    if (!UnitClassAt(world, classId)) {
        LogLine("map preparation: class %u is not in the unit classes; hex %d gets no base", classId, index);
        return false;
    }
    const Hex& hex = world.hexes[index];
    Region* owner = world.RegionAtSlot(hex.ownerSlot);
    if (!owner) owner = world.RegionAtSlot(0);
    if (!owner) return false;
    Unit* unit = owner->BuildAndPlaceUnits(classId, 1, HexCoordOf(world, hex).Packed(), 0, 0, nullptr, 0);
    if (!unit) return false;
    unit->facilitySlot = kComplexSlot;
    return true;
}

// Steps 4 and 5: a plain hex without a variant gets the first of its terrain's plain variants
// that has graphics, walking down by three from a start taken from the index. A start of 0 gets
// none; a step below 1 wraps by eight and that slot is skipped.
void ChooseVariant(const World& world, std::int32_t index, bool showsFacility) {
    Hex& hex = world.hexes[index];
    const TerrainType& terrain = world.terrainTypes[hex.TerrainIndex()];
    if (showsFacility && SlotHasGraphics(terrain, kFacilitySlot)) return;
    if (hex.linkStateConfirmed & kBothLinkEnds) return;  // byte 8 holds a link, not a variant
    const bool inGame = GameUiMode() != kGameUiMapEditor;
    if (inGame && (hex.presenceBits & Hex::kPresenceUnitMask) && SlotHasGraphics(terrain, kUnitsSlot))
        return;
    if (hex.linkSlots[0] & kVariantMask) return;
    const std::uint32_t h = std::uint32_t(index);
    std::int32_t v = std::int32_t((((h >> 2) + h) ^ (h >> 3)) & 7u);
    while (v != 0) {
        if (v < 0) {
            v += kVariants;
        } else if (SlotHasGraphics(terrain, v)) {
            hex.linkSlots[0] = std::uint8_t((hex.linkSlots[0] & ~kVariantMask) | v);
            return;
        }
        v -= kVariantStep;
    }
}

}  // namespace

void EnsureBaseFacilities() {
    World& world = TheWorld();
    // The preparation makes units outside any game command: never while a game runs on.
    if (GameUiMode() == kGameUiRunning) {
        LogLine("map preparation: not while a game runs");
        return;
    }
    if (!world.hexes || !world.terrainTypes) return;
    const bool editor = GameUiMode() == kGameUiMapEditor;
    const std::int32_t count = world.HexCount();
    for (std::int32_t index = 0; index < count; ++index) {
        const Hex& hex = world.hexes[index];
        const HexFacilities seen = TurnFacilities(world, hex);
        bool complex = seen.complex;
        if (seen.any && !complex)
            complex = BuildComplex(world, index, seen.producing ? kProductionBaseClass : kBaseClass);
        // A hex holds one complex: a link base only where step 2 built none.
        if (!complex && TakesLinkBase(hex, world.terrainTypes[hex.TerrainIndex()]))
            complex = BuildComplex(world, index, kLinkBaseClass);
        ChooseVariant(world, index, editor ? complex : hex.HasFacility());
    }
}

}  // namespace vt
