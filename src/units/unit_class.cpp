/*
 * Completes unit class rows after loading and answers questions about them: which designs a region
 * may see or build, how a design ranks, and what a missile is for. PostLoad must come first,
 * because the queries read the category, flags, cost and availability bits it derives.
 * IsAvailableTo combines the knowledge and research helpers with the user's marks and options, and
 * calls itself on successors to hide replaced designs. WeightedScore multiplies the SortValue
 * columns by the World's weighting tables and the region's pending order settings.
 */
#include "units/unit_class.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "ai/ai_tables.h"
#include "platform/log.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "units/unit_rows.h"
#include "world/data_tables.h"
#include "world/finish_load.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

using Flag = UnitClass::ClassFlag;
using Flag2 = UnitClass::ClassFlag2;

// The category of each combat target type: ground types 0..2, air 3..5, surface 6, submarine 7.
constexpr std::uint8_t kCategoryByUnitType[] = {0, 0, 0, 1, 1, 1, 2, 3};
constexpr std::uint8_t kFallbackCategory = 0;
constexpr float kMoneyCostUnit = 1000000.0f;

constexpr std::uint32_t kSpecialMissileKinds = Flag2::specialMissileKinds;

// The missile's role byte: what it is fired at.
enum MissileRole : std::uint8_t {
    kRoleGround = 1,
    kRoleAir = 2,
    kRoleSurface = 4,
    kRoleArea = 8,
    kRoleGeneral = 16,
    kRoleSecondKinds = 0x20,
    kRoleFirstKind = 0x40,
};

// The combat values that decide a role: against ground type 1 (A), type 2 (B) and ships (C).
struct RoleValues {
    int a, b, c;
};
RoleValues RoleValuesOf(const UnitClass& c) { return {c.attackValues[1], c.attackValues[2], c.attackValues[6]}; }

// The special kinds and area fire decide first, in that order. Otherwise the comparisons can set
// several bits: values of 10, 30 and 20 set kRoleSurface and kRoleGround, giving 5. Three equal
// values set none and fall back to kRoleGeneral.
std::uint8_t MissileRoleOf(const UnitClass& c) {
    if (c.classFlags2 & Flag2::missileKind10000) return kRoleFirstKind;
    if (c.classFlags2 & (Flag2::missileKind20000 | Flag2::missileKind40000)) return kRoleSecondKinds;
    if (c.classFlags & Flag::areaFire) return kRoleArea;
    const auto [a, b, cc] = RoleValuesOf(c);
    std::uint8_t role = 0;
    if (b > cc && b > a) role |= kRoleSurface;
    if (a > cc && a > b) role |= kRoleAir;
    if (cc > a) role |= kRoleGround;
    return role != 0 ? role : std::uint8_t(kRoleGeneral);
}

float Bit(std::uint32_t flags, int n) { return (flags >> n) & 1u ? 1.0f : 0.0f; }

// A unit-design project of the region for the class that is neither cancelled nor finished on
// the pending side.
bool IsBeingResearched(const World& world, int slot, std::int32_t classIndex) {
    // Either flag ends a project, so a match needs both clear.
    constexpr std::uint32_t kOver = ResearchProject::cancelledFlag | ResearchProject::completedFlag;
    for (const ResearchProject* project : world.researchLists[slot])
        if (project->kind == ResearchProject::kUnitDesign && project->item == classIndex &&
            !(project->pendingFlags & kOver))
            return true;
    return false;
}

bool TechKnownBy(const World& world, std::int32_t tech, int slot) {
    // A tech number outside the loaded range, 0 included, counts as known, so an empty
    // prerequisite place does not block a design.
    if (!world.techs || tech < 1 || tech >= std::min(world.simulation.techCount, kTechCount)) return true;
    const Tech& t = world.techs[tech];
    return t.defined == 0 || t.knownBy.Has(slot);
}

// Known: the design itself and the prerequisite techs that exist. Class 0 is always known.
bool IsKnownBy(const World& world, const UnitClass& c, std::int32_t index, int slot) {
    if (index == 0) return true;
    for (const std::uint16_t tech : c.prerequisites)
        if (!TechKnownBy(world, tech, slot)) return false;
    // The prerequisites alone are not enough; the region must also hold the design itself.
    return c.knownBy.Has(slot);
}

// A design some region could build: named, counted, not a facility, orderable while a game runs.
bool IsDesignInUse(const UnitClass& c) {
    return c.InUse() && c.baseQuantity != 0 && !c.IsFacility() && !(c.classFlags2 & Flag2::notOrderable);
}

// Step of the research check: every missing prerequisite must itself be reachable, and when older
// designs lead to this one, the region must know one of them.
bool ReachableByResearch(const World& world, const UnitClass& c, std::int32_t index, int slot) {
    // The slot must hold a region, as the pointer is used without a test; IsAvailableTo has looked
    // the region up before it calls here.
    Region* region = world.regionsBySlot[slot];
    for (const std::uint16_t tech : c.prerequisites)
        if (!TechKnownBy(world, tech, slot) && region->HasPrerequisitesFor(nullptr, ResearchProject::kTech, tech) == 0)
            return false;
    // Older designs are alternatives: if two lead here, knowing one is enough. With none in use
    // the flag stays false and the answer is true.
    bool anyPredecessor = false;
    for (std::int32_t x = 1; x < kUnitClassCount; ++x) {
        const UnitClass& older = world.unitClasses[x];
        if (older.successor != index || !IsDesignInUse(older)) continue;
        if (IsKnownBy(world, older, x, slot)) return true;
        anyPredecessor = true;
    }
    return !anyPredecessor;
}

}  // namespace

// The quarter count rounds down: a capacity of 10 gives 2 places.
std::int32_t CargoPlacesPerUnit(const UnitClass& c) {
    return IsCountedInQuarters(c) ? c.cargoCapacity / 4 : c.cargoCapacity;
}

bool RegionKnowsDesign(const World& world, std::int64_t index, int slot) {
    // Class 0 is answered before the table is looked at, so it counts as known even with no
    // classes loaded.
    if (index == 0) return true;
    const std::int64_t loaded = std::min(world.simulation.unitClassCount, kUnitClassCount);
    if (!world.unitClasses || index < 0 || index >= loaded) return false;
    const UnitClass& c = world.unitClasses[index];
    return c.InUse() && c.baseQuantity != 0 && IsKnownBy(world, c, std::int32_t(index), slot);
}

// ---- Completing a row ----

void UnitClass::PostLoad() {
    // A missile or facility row with quantity 0 becomes 1 here, so a missile is not later turned
    // away by the zero-quantity tests.
    if (baseQuantity == 1 || (classFlags & (Flag::facility | Flag::missile))) {
        classFlags |= Flag::wholeUnits;
        baseQuantity = 1;
    }
    if (unitType < std::size(kCategoryByUnitType)) {
        category = kCategoryByUnitType[unitType];
    } else {
        LogLine("UNITS: class %d has unit type %u, which names no category; category %u is used", Index(),
                unsigned(unitType), unsigned(kFallbackCategory));
        category = kFallbackCategory;
    }
    if (aircraftCapacity != 0) classFlags |= Flag::lightCarrier;
    // The field changes meaning in place, from a divisor to a quotient: supplies of 100 and a
    // stored 20 leave 5. A zero is kept, which avoids the division.
    if (supplyPerStrength != 0.0f) supplyPerStrength = missileSupplies / supplyPerStrength;
    // The fuel is spread over the time the range takes at full speed: range 600 at speed 300 is 2,
    // so fuel of 10 gives a consumption of 5.
    if (range != 0.0f && speed != 0) consumption = missileFuel / (range / float(speed));
    baseCost = baseCost * kMoneyCostUnit;

    // Until now the word held the reference of the letters' text.
    StrRef letters = StrRef::FromOffset(availabilityMask);
    availabilityMask = AvailabilityLetterBits(StrGet(letters));
    StrFree(letters);

    // Comes after the flags and category are settled; MissileRoleOf reads the row's flags and
    // attack values.
    if (IsMissile()) missileTargetBits = MissileRoleOf(*this);
}

std::int32_t UnitClass::Index() const {
    const World& world = TheWorld();
    if (!world.unitClasses) return -1;
    const std::ptrdiff_t index = this - world.unitClasses;
    return index >= 0 && index < kUnitClassCount ? std::int32_t(index) : -1;
}

// ---- Queries ----

int UnitClass::Branch() const {
    // Categories 2 and 3 share branch 2, except that kind 8 outside category 3 gets branch 3.
    // WeightedScore uses the result to pick order percentages.
    if (category == 3) return 2;
    if (kind == 8) return 3;
    return category;
}

bool UnitClass::IsAvailableTo(int branch, int researchCheck, int slot, int hideReplaced, int knownState,
                              int userFilter, int missileFilter) const {
    const World& world = TheWorld();
    const std::int32_t index = Index();
    // Slot -1 skips the whole region block below, and knownState -1 also disarms the
    // notResearchable test at the end. The tests for use, quantity, facilities, branch and missile
    // filter still apply.
    if (TheOptions().cheatFlags & Options::CheatFlag::allunit) {
        slot = -1;
        researchCheck = 256;
        knownState = -1;
    }
    if (!InUse() || baseQuantity == 0 || IsFacility()) return false;
    if ((classFlags2 & Flag2::notOrderable) && GameUiMode() == kGameUiRunning) return false;

    if (slot != -1) {
        const Region* region = world.RegionAtSlot(slot);
        if (!region || index < 0) return false;
        // A caller asking for known designs (knownState 1) skips the availability letters, so a
        // design the region already has stays listed even where they do not match.
        if (knownState < 1 && (availabilityMask & region->worldavail) == 0) return false;

        // 0 asks for unknown designs and 1 for known ones; other values do not filter. A design
        // under research is left out of the unknown list.
        if (knownState == 0 || knownState == 1) {
            const bool known = IsKnownBy(world, *this, index, slot);
            if (int(known) != knownState) return false;
            if (knownState == 0 && IsBeingResearched(world, slot, index)) return false;
        }
        // A researchCheck of 256 or more turns this test off. Known designs pass without the
        // slower walk over prerequisites and predecessors.
        if (researchCheck < 256 && index != 0 && !IsKnownBy(world, *this, index, slot) &&
            !ReachableByResearch(world, *this, index, slot))
            return false;

        // The user's marks and the obsolete designs.
        const bool favourite = (userMarks & kMarkFavourite) != 0;
        const bool excluded = (userMarks & kMarkExcluded) != 0;
        if (favourite) hideReplaced = 0;
        const std::uint32_t filters = TheOptions().miscFlags;
        using Misc = Options::MiscFlag;
        // Without userFilter, excluded and obsolete designs are both refused; the view options can
        // lift either test.
        bool obsoleteTest = true;
        bool excludedFail = true;
        if (userFilter) {
            excludedFail = !(filters & Misc::bfilterunitsviewexclude);
            if ((filters & Misc::bfilterunitsviewfav) && !favourite) return false;
            if (filters & Misc::bfilterunitsviewrep) hideReplaced = 0;
            obsoleteTest = !(filters & Misc::bfilterunitsviewobsol);
        }
        if (excludedFail && excluded) return false;
        // The fraction is dropped so a design lasts through its retire year: with retireYear 80, a
        // techlevel of 80.9 still passes and 81.0 fails.
        if (obsoleteTest && !favourite && retireYear != 0 && float(retireYear) < std::trunc(region->techlevel))
            return false;

        if (hideReplaced) {
            for (const std::uint16_t next : {successor, secondSuccessor}) {
                const UnitClass* s = next >= 1 ? UnitClassRowAt(world, next) : nullptr;
                if (!s) continue;
                // The successor is asked with hideReplaced 0, so the recursion goes one level
                // deep, and with userFilter 0, so a successor the user excluded does not hide this
                // design. For knownState 0 a known successor would fail that call, so knowledge
                // and research are tested directly.
                if (knownState != 0) {
                    if (s->IsAvailableTo(branch, researchCheck, slot, 0, knownState, 0, missileFilter)) return false;
                } else if (IsBeingResearched(world, slot, next) || IsKnownBy(world, *s, next, slot)) {
                    return false;
                }
            }
        }
    }

    if (!IsMissile()) {
        if (branch >= 0 && Branch() != branch) return false;
    } else {
        // A missile fits a branch through its carrier bits: branch 2 tests bit value 4. The limit
        // of 7 comes before the shift.
        if (branch >= 0 && (branch > 7 || !(carrierMask & (1u << branch)))) return false;
        if (missileFilter == 1 && (classFlags2 & kSpecialMissileKinds)) return false;
        if (missileFilter == 2 && !(classFlags2 & kSpecialMissileKinds)) return false;
    }
    if ((classFlags2 & Flag2::notResearchable) && knownState == 0) return false;
    return true;
}

// Larger results rank higher, so cost, build time and personnel are subtracted from a constant.
// WeightedScore sums columns 1 to 29; the others serve callers that ask for them directly.
float UnitClass::SortValue(int n) const {
    const World& world = TheWorld();
    const std::uint32_t f = classFlags;
    const bool missile = IsMissile();
    switch (n) {
    case 1: {
        float best = 0.0f;
        for (const std::uint16_t sensor : sensors)
            if (sensor != 0 && sensor < kSpottingRecords) best = std::max(best, world.spottingRecords[sensor].range);
        return best;
    }
    case 2: return float(reaction) * 10.0f;
    case 3: {
        // The square root flattens long ranges: 100 gives 20, or 30 for a long-range missile.
        const float reach = 2.0f * (range > 0.0f ? std::sqrt(range) : 0.0f);
        return missile && (classFlags2 & Flag2::longRangeMissile) ? reach * 1.5f : reach;
    }
    case 4: return float(speed) * 0.5f;
    case 5:
        switch (category) {
        case 0:
            // Bits 23 and 25 are multiplied, so the 75 points need both.
            return 30.0f * Bit(f, 22) + 20.0f * Bit(f, 17) + 15.0f * Bit(f, 27) + 75.0f * Bit(f, 23) * Bit(f, 25) +
                   10.0f * Bit(f, 24) + 10.0f * Bit(f, 11);
        case 1:
            return 10.0f * (Bit(f, 11) + Bit(f, 18)) + 20.0f * Bit(f, 19) + 20.0f * Bit(f, 20) + 10.0f * Bit(f, 21);
        case 2: {
            float v = 25.0f * Bit(f, 8) + 20.0f * Bit(f, 9) + 10.0f * Bit(f, 11);
            if (liftCapacity != 0.0f && Bit(f, 28) == 0.0f) v += 40.0f;
            return v;
        }
        case 3: return 10.0f * Bit(f, 11);
        default: return 0.0f;
        }
    case 6: return float(cargoCapacity);
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: {
        const float value = float(attackValues[n - 7]);
        return (f & Flag::noSortBoost) ? value : value * 1.5f;
    }
    case 15: case 16: return 0.0f;
    case 17: case 18: case 19: case 20: return float(defenceValues[n - 17]);
    case 21: return float(attackValues[8]);
    case 22: case 66: return liftCapacity;
    case 23: return 70.0f - 5.0f * float(personnel);
    case 24: case 25: case 26: case 27: return ranges[n - 24];
    case 28: {
        float k = 20.0f;
        if (missile) k = 40.0f;
        else if (category == 3) k = 2.0f;
        else if (kind == 8) k = 20.0f;
        else if (category == 1 || category == 2) k = 2.0f;
        // baseCost is already in full money after PostLoad: 10,000,000 gives 100 - 5 * k, which is
        // 0 at k = 20 and 90 at k = 2.
        return 100.0f - baseCost * 0.0000005f * k;
    }
    case 29:
        if (missile) return 100.0f - 40.0f * buildTime;
        if (category == 3 || (category == 2 && kind != 8)) return 100.0f - buildTime;
        return 100.0f - 100.0f * buildTime;
    case 90: return float(introYear);
    default: return 1000.0f - DefaultUnitSize(*this, world.worldMarket) * buildTime;
    }
}

float UnitClass::WeightedScore(int slot) const {
    const World& world = TheWorld();
    const Region* region = world.RegionAtSlot(slot);
    if (!region) return 0.0f;
    const RegionState& state = region->State(StateCopy::kPending);
    const int b = Branch() & 3;
    const float a = float(state.orderPercents[b]) / 100.0f;
    const float c = float(state.orderPercents[4 + b]) / 100.0f;
    // The defence seat's request word carries the war-footing bits (RegionState +15324).
    constexpr std::uint32_t kCheapUnitsWanted = 0x20;
    const bool cheapWanted = (state.cabinetSeats[kDefencePost].postRequests & kCheapUnitsWanted) != 0;

    float score = 0.0f;
    for (int n = 1; n <= 29; ++n) {
        float w0 = 0.0f;
        float w1 = 0.0f;
        if (IsMissile()) {
            // Missiles have no row pair per kind: the even rows add up to w0 and the odd rows to
            // w1, so the row count must be even.
            for (int row = 0; row < kMissileWeightingRows; row += 2) {
                w0 += world.missileWeighting[row].weights[n];
                w1 += world.missileWeighting[row + 1].weights[n];
            }
        } else {
            // Kinds past the table share its last pair of rows.
            const int k = std::min<int>(kind, kUnitClassKinds - 1);
            w0 = world.unitWeighting[2 * k].weights[n];
            w1 = world.unitWeighting[2 * k + 1].weights[n];
        }
        // Blends the two weights by the branch's first percentage: with 25 percent, weights 2 and
        // 4 give 2.5.
        float w = (1.0f - a) * w0 + a * w1;
        // The branch's second percentage makes cost and build time count for less. The floor at 0
        // matters: a weight of 0.3 less 0.5 would turn negative and reward dear designs.
        if (n == 28) {
            if (cheapWanted) w += 2.0f;
            w = std::max(w - c, 0.0f);
        } else if (n == 29) {
            w = std::max(w - 1.5f * c, 0.0f);
        }
        score += SortValue(n) * w;
    }
    return score;
}

// Returns one role, the first that matches, where MissileRoleOf can combine bits. Values of 10, 30
// and 20 give 2, and three equal values give 4.
int UnitClass::AttackRole() const {
    if (classFlags & Flag::missileImmune) return 6;
    if (classFlags2 & (Flag2::missileKind20000 | Flag2::missileKind40000)) return 5;
    if (classFlags & Flag::areaFire) return 3;
    const auto [a, b, c] = RoleValuesOf(*this);
    if (b > c && b > a) return 2;
    if (c < a && a > b) return 1;
    if (c <= a) return 4;
    return 0;
}

int UnitClass::MissileKind() const {
    // These two kinds win over missileKind10000 when both are set; MissileRoleOf tests them in the
    // opposite order.
    if (classFlags2 & (Flag2::missileKind20000 | Flag2::missileKind40000)) return 0;
    return (classFlags2 & Flag2::missileKind10000) ? 2 : 3;
}

int UnitClass::WeightGroup() const {
    if (unitType >= 4) return 0;
    if (classFlags2 & Flag2::longRangeMissile) return 1;
    // A range of exactly 200 belongs to group 2.
    if (range >= 200.0f) return 2;
    return 3;
}

bool HasUserMark(std::int32_t classIndex, std::uint8_t mask) {
    const UnitClass* c = UnitClassRowAt(TheWorld(), classIndex);
    // One shared bit is enough when the mask names several marks.
    return c && (c->userMarks & mask) != 0;
}

bool SetUnitClassUserMarks(std::int32_t classIndex, std::uint8_t marks) {
    World& world = TheWorld();
    if (classIndex < 0 || classIndex >= world.simulation.unitClassCount) return false;
    UnitClass* c = UnitClassRowAt(world, classIndex);
    if (!c) return false;
    constexpr std::uint8_t kBoth = UnitClass::kMarkExcluded | UnitClass::kMarkFavourite;
    // Both marks are replaced together, so a caller must pass the one it wants to keep; passing 0
    // clears both. Other bits in userMarks stay.
    c->userMarks = std::uint8_t((c->userMarks & ~kBoth) | (marks & kBoth));
    return true;
}

void ClearUnitClassUserMarks(std::uint8_t mask) {
    World& world = TheWorld();
    if (!world.unitClasses) return;
    // Walks the full table rather than the loaded count, so rows past the loaded classes are
    // cleared too.
    for (int i = 0; i < kUnitClassCount; ++i) world.unitClasses[i].userMarks &= std::uint8_t(~mask);
}

// ---- Records ----

void UnitClass::Release() {
    StrFree(name);
    if (outputTable) RecordFree(outputTable.get(), sizeof(UnitOutputTable));
    // Cleared so that a second Release does not free the table again.
    outputTable = nullptr;
}

// Zero and negative times become 1, so the result is above zero; a time of 0.5 is returned
// unchanged.
float BuildTimeOf(const UnitClass& c) { return c.buildTime > 0.0f ? c.buildTime : 1.0f; }

}  // namespace vt
