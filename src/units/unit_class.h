// Unit classes: one 256-byte record per UNITS line (up to 22,000), stored whole in game images.
// Comments give the UNITS descriptor (dN) that fills each field; fields without one are derived
// when the section ends or counted while the game runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "regions/slot_set.h"
#include "world/record_heap.h"

namespace vt {

class World;

inline constexpr int kUnitClassCount = 22000;
// Classes whose figures stand for map features rather than units: a built-up hex, a road and a
// rail (a link slot whose byte has Hex::kLinkRail).
inline constexpr std::uint32_t kBuiltUpClass = 21901;
inline constexpr std::uint32_t kRoadClass = 21903;
inline constexpr std::uint32_t kRailClass = 21904;
// UnitClass::group of rotary-wing aircraft: they hover, keep station when their orders go, cross
// unowned water and are never held at a border.
inline constexpr std::uint8_t kHoveringGroup = 13;

// A class's per-product output (section RAWPROD): twelve floats, the first eleven used by product.
struct UnitOutputTable {
    float values[12];
};

struct UnitClass {
    StrRef name;                     // d0; non-null = row in use
    std::uint8_t kind;               // d1; 0..21, 8 gives movement type 3
    std::uint8_t rarity;             // d5
    std::uint8_t introYear;          // d3; year - 1900
    std::uint8_t retireYear;         // d4; year - 1900, 0 = never
    std::uint8_t unitType;           // d6; 0..7, the combat target type
    std::uint8_t category;           // derived: 0 army, 1 air, 2 navy, 3 submarine
    std::uint8_t group;              // d7; movement class 0..15 (column of TerrainType::classValues)
    std::uint8_t reaction;           // d8; the initiative
    std::uint8_t signature;          // d9; sight signature
    std::uint8_t aircraftCapacity;   // d10; non-zero: a base hosting units
    std::uint16_t pictureNumber;     // d2; PicNum model and class icon
    std::uint32_t availabilityMask;  // d11 letters, turned into a mask when the section ends
    std::uint16_t baseQuantity;      // d12; 0 = class not in use
    std::uint16_t personnel;         // d13; manpower per unit of strength
    std::uint16_t successor;         // d14
    std::uint16_t secondSuccessor;   // d15
    std::uint16_t unreadD16;         // d16
    std::uint16_t unreadD17;         // d17
    std::uint16_t speed;             // d18; 0 = immobile
    std::uint16_t cargoCapacity;     // d19; cargo or missile places per unit of strength
    std::uint16_t sensors[2];        // d20; SPOTTING indexes, 0 = none
    std::uint16_t prerequisites[2];  // d21; Tech indexes, 0 = none
    float buildTime;                 // d22; build cost / time per unit of size
    float baseCost;                  // d23; x 1,000,000 when the section ends
    float product6Cost;              // d25
    float materialA;                 // d24; product 9 per unit of strength
    float materialB;                 // d26; product 10 per unit of strength, carried weight
    float levelWeight;               // d27
    float liftCapacity;              // d28; weight carried per unit of strength
    float range;                     // d29; missile range in map units
    float warheadYield;              // d30
    std::uint8_t free80[4];
    float consumption;               // derived: missileFuel / (range / speed)
    float missileFuel;               // d31; fuel per unit of strength
    float supplyPerStrength;         // d32; replaced by missileSupplies / value when the section ends
    float missileSupplies;           // d33; supplies held per unit of strength
    std::uint16_t attackValues[9];   // d34; by target unit type 0..7, then the assault value
    std::uint16_t combatRating9;     // no column; stays 0
    std::uint16_t defenceValues[4];  // d35; by attack kind 0..3
    float ranges[4];                 // d36; weapon range by target category 0..3
    std::uint32_t classFlags;        // d37..d64, ClassFlag bits
    std::uint32_t classFlags2;       // d65..d88, ClassFlag2 bits
    std::uint8_t carrierMask;        // d89; bit (1 << category) of carriers that may take it
    std::uint8_t cargoWeight;        // d90; places one unit of strength takes on a carrier
    std::uint8_t missileTargetBits;  // derived role byte
    std::uint8_t free155[1];
    float populationThreshold;       // d91; city classes: thousands of people of the tier
    std::uint8_t complexKinds;       // d92
    std::uint8_t facilityRole;       // d93; FacilityRole, non-zero: never a base
    std::uint8_t fortificationLevel; // d94
    std::uint8_t unreadD95;          // d95
    std::uint8_t outputEffect;       // d96; tech effect index
    std::uint8_t garrisonSize;       // d97; capacity of a base
    std::uint8_t unreadD98;          // d98
    std::uint8_t unreadD99;          // d99
    std::uint8_t passageCost;        // d100; step value lent to movement classes other than 10
    std::uint8_t railPassageCost;    // d101; step value lent to movement class 10
    std::uint16_t inputMask;         // d102; one bit per product 0..10
    Ref<UnitOutputTable> outputTable;  // RAWPROD; null when none
    std::uint16_t linkedClasses[2];  // d103
    std::uint32_t hostedTypes;       // d104; unit types a base hosts or produces
    std::uint8_t soundNumbers[3];    // d105: surface (the launch sound), bombardment, air target
    std::uint8_t lossSound;          // d105
    std::uint8_t unreadD105[2];      // d105
    std::uint8_t unreadD106[4];      // d106
    std::uint8_t free194[2];
    SlotSet knownBy;                 // set of region slots that know the design
    std::uint8_t free228[16];
    std::uint16_t localInProduction; // local region's units counted in production
    std::uint16_t localOrdered;      // local region's incomplete units not counted at a complex
    std::uint16_t localActive;       // zeroed daily
    std::uint16_t localReserve;      // zeroed daily
    std::uint8_t scratchBits;        // interface scratch
    std::uint8_t userMarks;          // UserMark bits
    std::uint8_t free254[2];

    struct ClassFlag {
        enum : std::uint32_t {
            facility = 0x1,
            missile = 0x2,                 // a single unit
            areaFire = 0x4,                // strikes a whole hex
            rangeEffect122 = 0x8,          // weapon range from tech effect 122, else 126
            missileImmune = 0x10,          // immune to the missile multipliers
            turret = 0x20,
            d43 = 0x40,
            d44 = 0x80,
            airBaseOrCarrier = 0x100,
            lightCarrier = 0x200,          // no column: set when the class hosts units
            capability400 = 0x400,
            capability800 = 0x800,
            wholeUnits = 0x1000,           // no column: strength counted in whole units
            noMoveWear = 0x2000,
            noColumn4000 = 0x4000,
            noColumn8000 = 0x8000,
            d49 = 0x10000,
            d50 = 0x20000,
            tanker = 0x40000,
            refuelsFromTanker = 0x80000,
            landsOnCarriers = 0x100000,
            carriersOnly = 0x200000,
            coastalMovement = 0x400000,
            d56 = 0x800000,
            d57 = 0x1000000,
            marksPassageLent = 0x2000000,  // marks its hex Hex::kPassageLent while its order has 0x20
            marksPassage = 0x4000000,      // marks its hex Hex::kPassageMarked
            engineer = 0x8000000,
            d61 = 0x10000000,
            neverExemptFromHold = 0x20000000,
            noSortBoost = 0x40000000,      // combat values not raised in sorting
            neverDefender = 0x80000000u,
        };
    };
    struct ClassFlag2 {
        enum : std::uint32_t {
            outputFacility = 0x1,          // with a per-product output table
            noPassageLending = 0x2,        // lends nothing to movement classes other than 10 and 15
            sheltering = 0x4,              // triples defence of attack kind 1; shelters its hex
            navalBase = 0x8,
            base = 0x10,                   // units are produced and based there
            industrial = 0x20,
            city = 0x40,                   // with 0x1000: a city complex
            linear80 = 0x80,               // road or rail facility
            linear100 = 0x100,
            d74 = 0x200,
            listed400 = 0x400,
            d76 = 0x800,
            complex = 0x1000,
            onePerHex = 0x2000,
            missileKind10000 = 0x10000,
            missileKind20000 = 0x20000,
            missileKind40000 = 0x40000,
            // The special missile kinds: never join a stock by their creation flags, never sold.
            specialMissileKinds = missileKind10000 | missileKind20000 | missileKind40000,
            launchOption2000 = 0x80000,
            longRangeMissile = 0x100000,
            notOrderable = 0x1000000,
            d85 = 0x2000000,
            notResearchable = 0x4000000,
            d87 = 0x8000000,
            d88 = 0x10000000,
        };
    };
    // Masks of the boolean descriptors in line order: d37..d64, then d65..d88.
    static constexpr std::uint32_t kClassFlagColumns[28] = {
        0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x400,
        0x800, 0x2000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x200000, 0x400000, 0x800000,
        0x1000000, 0x2000000, 0x4000000, 0x8000000, 0x10000000, 0x20000000, 0x40000000, 0x80000000u,
    };
    static constexpr std::uint32_t kClassFlag2Columns[24] = {
        0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200,
        0x400, 0x800, 0x1000, 0x2000, 0x10000, 0x20000, 0x40000, 0x80000, 0x100000, 0x1000000,
        0x2000000, 0x4000000, 0x8000000, 0x10000000,
    };

    enum FacilityRole : std::uint8_t {
        kRoleMilitaryBase = 0,
        kRoleResearch = 1,
        kRoleCounted = 2,       // upkeep is an operations cost
        kRoleLaunch = 3,
        kRoleIntelligence = 4,
    };
    enum CarrierMaskBit : std::uint8_t {
        kCarrierFacility = 0x10,
    };
    enum UserMark : std::uint8_t {
        kMarkExcluded = 0x10,
        kMarkFavourite = 0x20,
    };

    bool InUse() const { return bool(name); }
    bool IsFacility() const { return (classFlags & ClassFlag::facility) != 0; }
    bool IsMissile() const { return (classFlags & ClassFlag::missile) != 0; }

    // Completes a UNITS row once its columns are read: derived figures, the money cost in full
    // units, the category, the availability letters turned into availabilityMask, the role byte
    // of a missile. Runs once per row.
    void PostLoad();
    // Frees the class's name and output table (the table rows are image bytes: no destructor).
    void Release();

    // ---- Queries of the build and research lists and the computer players ----
    // The branch the class is built for: submarines count with the navy, kind 8 is branch 3,
    // else the category.
    int Branch() const;
    // Whether the region in `slot` (-1: none) may build, research or see the class. `branch` -1
    // takes any branch; `researchCheck` below 256 asks that the design can be reached by
    // research; `knownState` -1 takes any class, 0 the designs the region does not know yet, 1
    // the known ones; `hideReplaced` hides a class whose successor qualifies; `userFilter`
    // applies the list filters of the options; `missileFilter` 1 leaves out, 2 keeps only the
    // missiles of the special kinds.
    bool IsAvailableTo(int branch, int researchCheck, int slot, int hideReplaced, int knownState, int userFilter,
                       int missileFilter) const;
    // Attribute n of the class, by which lists sort and the computer players score designs.
    float SortValue(int n) const;
    // The class's worth to the region in `slot`: the attributes weighted by the weighting rows of
    // its kind, blended by the region's order percentages.
    float WeightedScore(int slot) const;
    // 0..6: how the class fights (6 immune, 5 special missile, 3 area fire, then by its values).
    int AttackRole() const;
    // 0..3: 0 ships and aircraft, 1 long-range missiles, 2 long reach, 3 the rest.
    int WeightGroup() const;
    // The kind a missile of the class counts under in its region's missile figures: 0 for the
    // special kinds (0x20000, 0x40000), else 2 with 0x10000 and 3 without.
    int MissileKind() const;
    // The class's row number in the World's table, -1 for a record outside it.
    std::int32_t Index() const;
};

// A class's year as the screens show it: its year byte counts from 1900, and a byte of 0 is no
// year (0 returned).
inline constexpr std::int32_t kClassYearBase = 1900;
inline std::int32_t ClassIntroYear(const UnitClass& c) { return c.introYear ? kClassYearBase + c.introYear : 0; }

// A class's build time (its cost per unit of size) as a divisor: a class that gives none (0,
// negative or not a number) counts as 1, so that build days, costs and replacement rates stay finite.
float BuildTimeOf(const UnitClass& unitClass);

// Whether class `classIndex` carries any of the user marks in `mask` (false outside the table).
bool HasUserMark(std::int32_t classIndex, std::uint8_t mask);
// Clears the mask bits from the user marks of every class.
void ClearUnitClassUserMarks(std::uint8_t mask);
// The player's choice for class `classIndex`: both user marks cleared, then `marks` (of
// kMarkExcluded and kMarkFavourite) set. False, changing nothing, outside the classes in use
// (0 <= index < the World's class count).
bool SetUnitClassUserMarks(std::int32_t classIndex, std::uint8_t marks);

static_assert(std::is_trivially_copyable_v<UnitClass>);
static_assert(sizeof(UnitClass) == 256);
static_assert(offsetof(UnitClass, name) == 0);
static_assert(offsetof(UnitClass, kind) == 4);
static_assert(offsetof(UnitClass, rarity) == 5);
static_assert(offsetof(UnitClass, introYear) == 6);
static_assert(offsetof(UnitClass, retireYear) == 7);
static_assert(offsetof(UnitClass, unitType) == 8);
static_assert(offsetof(UnitClass, category) == 9);
static_assert(offsetof(UnitClass, group) == 10);
static_assert(offsetof(UnitClass, reaction) == 11);
static_assert(offsetof(UnitClass, signature) == 12);
static_assert(offsetof(UnitClass, aircraftCapacity) == 13);
static_assert(offsetof(UnitClass, pictureNumber) == 14);
static_assert(offsetof(UnitClass, availabilityMask) == 16);
static_assert(offsetof(UnitClass, baseQuantity) == 20);
static_assert(offsetof(UnitClass, personnel) == 22);
static_assert(offsetof(UnitClass, successor) == 24);
static_assert(offsetof(UnitClass, secondSuccessor) == 26);
static_assert(offsetof(UnitClass, unreadD16) == 28);
static_assert(offsetof(UnitClass, unreadD17) == 30);
static_assert(offsetof(UnitClass, speed) == 32);
static_assert(offsetof(UnitClass, cargoCapacity) == 34);
static_assert(offsetof(UnitClass, sensors) == 36);
static_assert(offsetof(UnitClass, prerequisites) == 40);
static_assert(offsetof(UnitClass, buildTime) == 44);
static_assert(offsetof(UnitClass, baseCost) == 48);
static_assert(offsetof(UnitClass, product6Cost) == 52);
static_assert(offsetof(UnitClass, materialA) == 56);
static_assert(offsetof(UnitClass, materialB) == 60);
static_assert(offsetof(UnitClass, levelWeight) == 64);
static_assert(offsetof(UnitClass, liftCapacity) == 68);
static_assert(offsetof(UnitClass, range) == 72);
static_assert(offsetof(UnitClass, warheadYield) == 76);
static_assert(offsetof(UnitClass, free80) == 80);
static_assert(offsetof(UnitClass, consumption) == 84);
static_assert(offsetof(UnitClass, missileFuel) == 88);
static_assert(offsetof(UnitClass, supplyPerStrength) == 92);
static_assert(offsetof(UnitClass, missileSupplies) == 96);
static_assert(offsetof(UnitClass, attackValues) == 100);
static_assert(offsetof(UnitClass, combatRating9) == 118);
static_assert(offsetof(UnitClass, defenceValues) == 120);
static_assert(offsetof(UnitClass, ranges) == 128);
static_assert(offsetof(UnitClass, classFlags) == 144);
static_assert(offsetof(UnitClass, classFlags2) == 148);
static_assert(offsetof(UnitClass, carrierMask) == 152);
static_assert(offsetof(UnitClass, cargoWeight) == 153);
static_assert(offsetof(UnitClass, missileTargetBits) == 154);
static_assert(offsetof(UnitClass, populationThreshold) == 156);
static_assert(offsetof(UnitClass, complexKinds) == 160);
static_assert(offsetof(UnitClass, facilityRole) == 161);
static_assert(offsetof(UnitClass, fortificationLevel) == 162);
static_assert(offsetof(UnitClass, unreadD95) == 163);
static_assert(offsetof(UnitClass, outputEffect) == 164);
static_assert(offsetof(UnitClass, garrisonSize) == 165);
static_assert(offsetof(UnitClass, unreadD98) == 166);
static_assert(offsetof(UnitClass, unreadD99) == 167);
static_assert(offsetof(UnitClass, passageCost) == 168);
static_assert(offsetof(UnitClass, railPassageCost) == 169);
static_assert(offsetof(UnitClass, inputMask) == 170);
static_assert(offsetof(UnitClass, outputTable) == 172);
static_assert(offsetof(UnitClass, linkedClasses) == 176);
static_assert(offsetof(UnitClass, hostedTypes) == 180);
static_assert(offsetof(UnitClass, soundNumbers) == 184);
static_assert(offsetof(UnitClass, lossSound) == 187);
static_assert(offsetof(UnitClass, unreadD105) == 188);
static_assert(offsetof(UnitClass, unreadD106) == 190);
static_assert(offsetof(UnitClass, free194) == 194);
static_assert(offsetof(UnitClass, knownBy) == 196);
static_assert(offsetof(UnitClass, free228) == 228);
static_assert(offsetof(UnitClass, localInProduction) == 244);
static_assert(offsetof(UnitClass, localOrdered) == 246);
static_assert(offsetof(UnitClass, localActive) == 248);
static_assert(offsetof(UnitClass, localReserve) == 250);
static_assert(offsetof(UnitClass, scratchBits) == 252);
static_assert(offsetof(UnitClass, userMarks) == 253);
static_assert(offsetof(UnitClass, free254) == 254);

// Whether the class's per-unit figures count a quarter: a class counted in whole units that is
// not an army class of an ordinary kind (kind 8 moves on its own).
inline bool IsCountedInQuarters(const UnitClass& c) {
    return (c.classFlags & UnitClass::ClassFlag::wholeUnits) && (c.category != 0 || c.kind == 8);
}
// The cargo places a class offers per unit of strength: a quarter of them for a class counted in
// quarters (IsCountedInQuarters).
std::int32_t CargoPlacesPerUnit(const UnitClass& c);

// Whether the region in `slot` knows design `index`: design 0 always; any other only inside the
// loaded table, named and in use (a non-zero count word), with each prerequisite tech known to the
// region or naming no defined tech, and with the region in the design's known-by set.
bool RegionKnowsDesign(const World& world, std::int64_t index, int slot);

}  // namespace vt
