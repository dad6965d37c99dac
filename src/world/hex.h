// The map's per-hex records: the 16-byte Hex and the 4-byte HexWord. Together they are the raw
// content of a map file's hex block, so every byte and bit keeps its place; bits not named here
// are kept as the map file holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

struct Unit;
struct Hotspot;
struct HexCoord;
class World;

inline constexpr int kTheatreCount = 32;
inline constexpr int kAreasPerTheatre = 64;

// Wraps a column onto a map `width` hexes wide with a true modulo: -1 gives width - 1 and a
// negative multiple of the width gives 0. The width must be positive.
inline std::int32_t WrapHexColumn(std::int32_t x, std::int32_t width) {
    const std::int32_t wrapped = x % width;
    return wrapped < 0 ? wrapped + width : wrapped;
}

struct Hex {
    std::uint8_t ownerSlot;           // region slot of the owner, 0 = nobody's
    std::uint8_t claimSlot;           // slot of the owner the map gives the hex
    std::uint8_t neighbourFlags;      // kNeighbour* bits; loyalty level in the high nibble
    std::uint8_t weatherFlags;        // weather in the low nibble, link condition in the high nibble
    std::uint8_t spreadLevel;         // development level 0..255
    std::uint8_t terrainByte;         // terrain index in bits 0..4, kTerrain* bits
    std::uint8_t presenceBits;        // kPresence* bits
    std::uint8_t hexFlags;            // visibility class in bits 0..1, kHex* bits
    std::uint8_t linkSlots[2];        // road or rail link per slot, kLink* bits
    std::uint8_t linkStatePending;    // one link-state nibble per slot (slot 0 low)
    std::uint8_t linkStateConfirmed;  // as linkStatePending, confirmed copy
    std::uint16_t customName;         // index into the World's hex name pool, 0 = none
    std::uint8_t theatreArea;         // area 0..63 within the theatre (low 6 bits)
    std::uint8_t theatreByte;         // theatre index in bits 0..4

    // neighbourFlags
    enum : std::uint8_t {
        kNeighbourWater = 0x01,         // some neighbour's terrain has terrain flag 0x1
        kNeighbourTerrainFlag10 = 0x02, // some neighbour's terrain has terrain flag 0x10
        kLoyaltyMask = 0xF0,
    };
    // weatherFlags
    enum : std::uint8_t {
        kWeatherMask = 0x0F,
        kSnowCover = 0x04,
        kWetGround = 0x08,
        kLinkConditionMask = 0xF0,      // sixteenths of a link built
        kLinkComplete = 0xF0,
    };
    // terrainByte
    enum : std::uint8_t {
        kTerrainIndexMask = 0x1F,
        kHighGround = 0x10,             // terrain types 16..31
        kFacilityGivesLevel = 0x20,
        kFacilityConnectsWater = 0x40,
    };
    // presenceBits: bit (1 << category) for a unit of category 0..3, then:
    enum : std::uint8_t {
        kPresenceUnitMask = 0x0F,
        kPresenceFacility = 0x10,
        kPresenceShore = 0x20,          // own terrain has flag 0x1, some neighbour's has not
        kPresenceContested = 0x40,
        kPresenceLoyaltyPenalty = 0x80,
    };
    // hexFlags
    enum : std::uint8_t {
        kVisibilityClassMask = 0x03,
        kSheltered = 0x04,              // terrain flag 0x20 or a sheltering facility
        kPassageLent = 0x08,            // the hex lends a facility's passage value
        kPassageEngineer = 0x10,        // an engineer stands on the hex
        kPassageMarked = 0x20,
        kPassageMask = 0x38,
        kUrban = 0x40,
    };
    // linkSlots bytes: direction of end 0 in bits 0..2, of end 1 in bits 3..5 (0..5, 6 = none)
    enum : std::uint8_t {
        kLinkDirectionMask = 0x07,
        kLinkNoNeighbour = 6,
        kLinkRail = 0x40,               // clear: road
        kLinkInUse = 0x80,
        kLinkNewRoad = 182,
        kLinkNewRail = 246,
    };
    // link-state nibbles
    enum : std::uint8_t {
        kLinkEnd0 = 0x1,
        kLinkEnd1 = 0x2,
        kLinkUnderConstruction = 0x4,
        kLinkDecaying = 0x8,
    };

    int TerrainIndex() const { return terrainByte & kTerrainIndexMask; }
    void SetTerrainIndex(int index) {
        terrainByte = std::uint8_t((terrainByte & ~kTerrainIndexMask) | (index & kTerrainIndexMask));
    }
    bool IsHighGround() const { return (terrainByte & kHighGround) != 0; }

    int Theatre() const { return theatreByte & 0x1F; }
    int Area() const { return theatreArea & 0x3F; }
    // Index into the World's theatre areas (theatre x 64 + area).
    int TheatreAreaIndex() const { return Theatre() * kAreasPerTheatre + Area(); }

    // Loyalty level 0..1 from the high nibble (0xF0 = 1.0).
    float LoyaltyLevel() const { return float(neighbourFlags & kLoyaltyMask) / 240.0f; }
    int Weather() const { return weatherFlags & kWeatherMask; }
    int LinkCondition() const { return weatherFlags >> 4; }
    int VisibilityClass() const { return hexFlags & kVisibilityClassMask; }
    bool HasUnitOfCategory(int category) const { return (presenceBits >> category) & 1; }
    bool HasFacility() const { return (presenceBits & kPresenceFacility) != 0; }

    // The state nibble of link slot 0 or 1.
    static int LinkState(std::uint8_t stateByte, int slot) { return (stateByte >> (4 * (slot & 1))) & 0xF; }
    // Whether a link slot's state nibble lets it carry traffic: an end present, neither being
    // built nor paused.
    static bool LinkStateCarries(int state) {
        return (state & (kLinkEnd0 | kLinkEnd1)) && !(state & (kLinkUnderConstruction | kLinkDecaying));
    }
    // Whether link slot 0 or 1 carries traffic (and so costs upkeep): its confirmed state carries
    // and the hex's links are at least partly built.
    bool LinkCarries(int slot) const {
        return LinkStateCarries(LinkState(linkStateConfirmed, slot)) && LinkCondition() != 0;
    }

    // ---- Facility and link actions that game commands carry (built with the units) ----
    // `confirmed` is the pass; `regionSlot` the issuing region. BuildFacility and BuildLink
    // return 0 when they refuse.
    std::int32_t BuildFacility(bool confirmed, std::uint32_t id, std::uint8_t regionSlot,
                               std::uint32_t unitClass, float size, std::uint32_t, float,
                               std::uint32_t);
    std::int32_t BuildLink(bool confirmed, std::uint32_t id, std::uint8_t regionSlot,
                           std::uint32_t linkClass, std::uint32_t direction, std::uint32_t, float);
    void StandDownFacility(bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                           std::uint32_t value);
    void ActivateFacility(bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot);
    void SetFacilityInactive(bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                             std::uint32_t state);
    void SetFacilityRunning(bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                            std::uint32_t value);
    void SetFacilityHold(bool confirmed, std::uint8_t regionSlot, std::uint32_t facilitySlot,
                         std::uint32_t value);
    void StandDownComplex(bool confirmed);
    void ResumeLinkConstruction(bool confirmed);
    void SetFacilityOrderFlag(bool confirmed, std::uint32_t facilitySlot, std::uint32_t value);
    void SetFacilityDestination(bool confirmed, std::uint32_t facilitySlot, std::uint32_t hexWord);
    void ChangeComplexLevel(bool confirmed, std::uint32_t direction);
    // ---- Road and rail links (units/hex_links.cpp) ----
    // Slots are 0 and 1; `confirmed` is the pass, which writes linkStateConfirmed (and then makes
    // the pending byte equal to it) or linkStatePending.
    // Starts an empty slot as a road, or a rail for the rail class.
    void StartLink(bool confirmed, int slot, std::uint32_t linkClass);
    // Writes the direction of end 0 or 1 of a slot; unless `force`, an end already present stays.
    void SetLinkDirection(bool confirmed, int slot, int end, std::uint32_t direction, bool force);
    // One day of decay of a paused slot: the link condition falls and at 0 the link is removed.
    void AdvanceLinkDecay(int slot);
    // Removes a slot and detaches the neighbours' ends that point back at this hex.
    void RemoveLink(int slot);
    // Clears a slot without touching the neighbours.
    void ClearLinkSlot(int slot);
    // Joins the finished link of a slot to the neighbours in its directions (their slots take the
    // opposite direction) and clears dead ends.
    void ConnectLink(int slot);
    // Gives the hex a custom name from the World's hex name pool: an equal name already in the
    // pool is shared, null or "" clears the name. With every name index taken nothing changes.
    void SetName(const char* text);
    // The hex's custom name, or null when it has none. Simulation thread (and loads) only: the
    // pointer lives in the name pool, which SetName may move.
    const char* Name() const;
    // Copies the hex's custom name into `out` (at most size - 1 characters and a NUL) under the
    // name pool's lock; returns false, with "" in `out`, when the hex has no valid name. The
    // window thread reads hex names only through this copy.
    bool CopyName(char* out, std::size_t size) const;
    // Adds `delta` to garrison counter k (movement type 0..3) of the hex's complex, kept within
    // 0..255, and to its owner's counter k; returns the complex's new count (0 without one).
    std::int32_t AddComplexUnitCount(std::int32_t k, std::int32_t delta);
    // The region's map marker at this hex, or null.
    Hotspot* FindHotspot(std::uint8_t regionSlot) const;
    // Complete units in reserve at this hex (pending order copy), of movement type k (-1 any).
    std::int32_t CountReserveUnits(std::int32_t movementType) const;

    // ---- The hex's unit chain (units/hex_chain.cpp) ----
    // The hex must be one of the current World's hexes. LinkUnit keeps the chain in unit-id order
    // and marks the unit's kind in presenceBits; UnlinkUnit returns 1 when the unit was removed.
    void LinkUnit(Unit* unit);
    std::int32_t UnlinkUnit(Unit* unit);
    // The reserve units based at this hex pass on with it: activated, kept, disbanded
    // (`dispose`; `disbandStranded` for those that cannot be activated) or given to slot `giveTo`
    // (-1 none). `category` limits the work to one movement category (0 land, 1 air, 2 sea, -1 all).
    void HandleReserveUnits(std::int32_t dispose, std::int32_t disbandStranded, std::int32_t giveTo,
                            std::int32_t category);
    // HandleReserveUnits with both flags set.
    void DisposeReserveUnits(std::int32_t giveTo, std::int32_t category);
    // The passage bits (kPassageMask) set again from the active, uncarried units of the chain;
    // the byte is written only when they change.
    void RecomputePassageBits();
    // The hex passes to `newOwnerSlot` with its facilities, their figures and its people; the only
    // writer of the owner in a capture. `claimFollows` lets the claim follow the old owner's,
    // `movePair` also moves the economic and hex population totals, `noLoot` takes no loot from a
    // city. Returns 1, or 0 when the hex already belongs to the new owner.
    std::int32_t TransferFacilities(std::uint8_t newOwnerSlot, std::uint32_t claimFollows, std::uint32_t movePair,
                                    std::uint32_t noLoot);
    // The hex passes to `newOwner` with all that follows (facilities, reserve units, news, linked
    // hexes); `spread` also takes undefended neighbours, `relationMask` the owner relations under
    // which it may happen (15 any). Returns the number of hexes taken, 0 when nothing changed.
    std::int32_t Capture(std::uint32_t newOwner, std::uint32_t spread, std::uint32_t relationMask,
                         std::uint32_t category, std::uint32_t handOver, std::uint32_t activationFlag);
};

static_assert(std::is_trivially_copyable_v<Hex>);
static_assert(sizeof(Hex) == 16);
static_assert(offsetof(Hex, ownerSlot) == 0);
static_assert(offsetof(Hex, claimSlot) == 1);
static_assert(offsetof(Hex, neighbourFlags) == 2);
static_assert(offsetof(Hex, weatherFlags) == 3);
static_assert(offsetof(Hex, spreadLevel) == 4);
static_assert(offsetof(Hex, terrainByte) == 5);
static_assert(offsetof(Hex, presenceBits) == 6);
static_assert(offsetof(Hex, hexFlags) == 7);
static_assert(offsetof(Hex, linkSlots) == 8);
static_assert(offsetof(Hex, linkStatePending) == 10);
static_assert(offsetof(Hex, linkStateConfirmed) == 11);
static_assert(offsetof(Hex, customName) == 12);
static_assert(offsetof(Hex, theatreArea) == 14);
static_assert(offsetof(Hex, theatreByte) == 15);

// The per-hex word: population as a 16-bit mini-float and eight 2-bit resource levels.
struct HexWord {
    std::uint16_t population;      // mantissa in bits 2..15, exponent e in bits 0..1: x 16^e
    std::uint16_t resourceLevels;  // level of product p (0..7) in bits 2p..2p+1

    static constexpr std::uint32_t kLargestPopulation = 0xFFFCu << 12;  // 268,419,072

    std::uint32_t Population() const { return DecodePopulation(population); }
    void SetPopulation(std::uint32_t value) { population = EncodePopulation(value); }

    static constexpr std::uint32_t DecodePopulation(std::uint16_t word) {
        return std::uint32_t(word & 0xFFFC) << (4 * (word & 3));
    }
    // Shifts by four while the value does not fit 16 bits. A value too large even after three
    // shifts is stored as the largest the word holds rather than wrapped.
    static constexpr std::uint16_t EncodePopulation(std::uint32_t value) {
        if (value > kLargestPopulation) return 0xFFFF;
        std::uint32_t e = 0;
        while (value >= 65536 && e < 3) {
            value >>= 4;
            ++e;
        }
        return std::uint16_t((value & 0xFFFC) | e);
    }

    // Level 0..3 of product 0..7; products 8 and above have none.
    int ResourceLevel(int product) const {
        return product >= 0 && product < 8 ? (resourceLevels >> (2 * product)) & 3 : 0;
    }
    void SetResourceLevel(int product, int level) {
        if (product < 0 || product >= 8) return;
        const int shift = 2 * product;
        resourceLevels = std::uint16_t((resourceLevels & ~(3 << shift)) | ((level & 3) << shift));
    }
};

static_assert(std::is_trivially_copyable_v<HexWord>);
static_assert(sizeof(HexWord) == 4);
static_assert(offsetof(HexWord, population) == 0);
static_assert(offsetof(HexWord, resourceLevels) == 2);

// ---- Finding a hex of the World's map (src/world/hex.cpp) ----

// The hex at (x, y), or null when the World has no map or the position lies off it.
Hex* HexAt(World& world, std::int32_t x, std::int32_t y);
const Hex* HexAt(const World& world, std::int32_t x, std::int32_t y);
// The hex a position or order field names (packed, x in the low half, both halves signed): x is
// wrapped onto a map that wraps east-west, then the hex is HexAt's. Orders arrive in game images
// and commands, so a hex off the map is no hex, never a read past the hex array.
Hex* HexAtPacked(World& world, std::uint32_t packed);
const Hex* HexAtPacked(const World& world, std::uint32_t packed);
// The index of one of the World's hexes in the hex arrays, or -1 for a hex that is none of them.
std::int32_t HexIndexOf(const World& world, const Hex& hex);
// The position of one of the World's hexes; (0, 0), which is no hex, for any other.
HexCoord HexCoordOf(const World& world, const Hex& hex);

}  // namespace vt
