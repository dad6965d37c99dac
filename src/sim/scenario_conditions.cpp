// The condition events of a scenario: one test about the world each, whose result becomes the
// event's fired bit, which other events wait for. Conditions change nothing but kind 25's one-time
// spread of its thresholds. Their parameters come from the scenario file and game images, so every
// one used as an index is checked: an index outside its table makes that test fail.
#include <algorithm>
#include <cstdint>
#include <mutex>

#include "regions/region.h"
#include "regions/relation_class.h"
#include "regions/research.h"
#include "sim/scenario_actions_map.h"
#include "sim/scenario_event.h"
#include "sim/scenario_event_run.h"
#include "sim/transport.h"
#include "sim/world_statistics.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/float_convert.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr int kMinutesPerDay = 1440;
// Multiplied by the seed remainder of 0 to 9999, this gives a fraction from 0 up to 0.9999 of the
// spread that kind 25 asks for.
constexpr float kSpreadUnit = 0.0001f;
constexpr std::uint32_t kSpreadSeedRange = 10000;
constexpr int kCabinetSeatCount = 6;
constexpr int kSocialCategories = 8;
// Either bit ends a project, so Researching tests the two together.
constexpr std::uint32_t kResearchEnded = ResearchProject::cancelledFlag | ResearchProject::completedFlag;

// Sphere levels that count with their neighbour: the lowest counts with 1, the highest with 3.
constexpr int kSphereLevelWithLowest = 1;
constexpr int kSphereLevelWithHighest = 3;
constexpr int kLowestSphereLevel = 0;
constexpr int kHighestSphereLevel = 4;

// Relation codes of kind 1.
constexpr int kObjectIsColony = 4;
constexpr int kSubjectIsColony = 5;

// The parameters are copies taken when the test begins. Kind 25 rewrites the thresholds in the
// event itself, so it has to work through run.event and not through f0 to f2 here.
struct Condition {
    World& world;
    ScenarioEventRun& run;
    Region& subject;
    std::int32_t p1, p2, p3;
    float f0, f1, f2, f3;
};

// Another region's code as the subject sees it: 0 itself, 1 allied, 3 at war, 2 otherwise.
int RelationCode(const Region& subject, int slot) {
    if (slot == subject.slotIndex) return 0;
    // The allied set is looked at first, so a slot that stands in both sets gives 1, not 3.
    if (subject.confirmedState.alliedSet.Has(slot)) return 1;
    if (subject.confirmedState.atWarSet.Has(slot)) return 3;
    return 2;
}

// Type 0 means that no treaty is asked for. The range check must come before the lookup, because
// type comes straight from the event and indexes treatySets.
bool HoldsTreaty(const Region& subject, std::int32_t type, int slot) {
    return type > 0 && type < kTreatyTypes && subject.confirmedState.treatySets[type].Has(slot);
}

// The relation p1 or the treaty p2 is enough by itself. Codes 4 and 5 extend the 0 to 3 of
// RelationCode and need an object. Without one, Execute leaves objectSlot at 0, and the other
// codes and the treaty are tested against slot 0.
bool ObjectRelation(const Condition& c) {
    const Region* object = c.run.object;
    bool holds;
    if (c.p1 == kObjectIsColony) holds = object && object->parentregion == std::int32_t(c.subject.regionId);
    else if (c.p1 == kSubjectIsColony) holds = object && c.subject.parentregion == std::int32_t(object->regionId);
    else holds = RelationCode(c.subject, c.run.objectSlot) == c.p1;
    return holds || HoldsTreaty(c.subject, c.p2, c.run.objectSlot);
}

// A p1 of 1 accepts levels 0 and 1, and a p1 of 3 accepts 3 and 4. A p1 of 0, 2 or 4 accepts just
// that level. SphereCount widens p1 the same way, so keep the two in step.
bool SphereLevelIs(const Condition& c) {
    const int level = SphereLevel(c.subject.sphere);
    if (level == c.p1) return true;
    return (c.p1 == kSphereLevelWithLowest && level == kLowestSphereLevel) ||
           (c.p1 == kSphereLevelWithHighest && level == kHighestSphereLevel);
}


// Kinds 3 and 4: the regions at war with the subject (and not allied), or allied with it, that
// pass the filter bits of p2, against p1.
bool CountOfRegions(const Condition& c, bool allies) {
    constexpr std::int32_t kNoMaster = 0x1, kNotDefunct = 0x2, kOtherSphere = 0x4;
    const RegionState& state = c.subject.confirmedState;
    std::int32_t count = 0;
    for (int slot = 1; slot <= c.world.simulation.LastRegionSlot(); ++slot) {
        const Region* r = c.world.RegionAtSlot(slot);
        if (!r || r == &c.subject || r->regionType == kRegionEmpty) continue;
        const bool allied = state.alliedSet.Has(slot);
        // A region both allied and at war with the subject counts among the allies and is left out
        // of the enemies.
        if (allies ? !allied : !(state.atWarSet.Has(slot) && !allied)) continue;
        if ((c.p2 & kNoMaster) && r->parentregion != 0) continue;
        if ((c.p2 & kNotDefunct) && r->regionType == kRegionDefunct) continue;
        // The sign of the sphere value decides the side, and a value of exactly 0 falls on the
        // positive side. Regions on the subject's own side are skipped.
        if ((c.p2 & kOtherSphere) && (r->sphere < 0.0f) == (c.subject.sphere < 0.0f)) continue;
        ++count;
    }
    // The count starts at 0, so a p1 of 0 or less holds even when no region passes the filters.
    return count >= c.p1;
}

// One threshold that is met is enough, and 0 switches a threshold off. The relation has a lower
// and an upper limit, while grievance and tension have just an upper one. With f0 at 0.3, a
// relation of 0.25 holds and one of exactly 0.3 does not.
bool RelationFigures(const Condition& c) {
    const std::uint8_t o = c.run.objectSlot;
    if (c.f0 != 0.0f && c.subject.relation[o] < c.f0) return true;
    if (c.f1 != 0.0f && c.subject.relation[o] > c.f1) return true;
    if (c.f2 != 0.0f && c.subject.grievance[o] > c.f2) return true;
    return c.f3 != 0.0f && c.subject.GetTensionWith(o) > c.f3;
}

// f0 and f2 hold when an approval is under them, f1 and f3 when it is over them. As a zero
// threshold is off, four zeros make the test fail.
bool Approvals(const Condition& c) {
    const Region& s = c.subject;
    return (c.f0 != 0.0f && s.civapproval < c.f0) || (c.f1 != 0.0f && s.civapproval > c.f1) ||
           (c.f2 != 0.0f && s.milapproval < c.f2) || (c.f3 != 0.0f && s.milapproval > c.f3);
}

// A set integer threshold not above a figure.
bool AtLeast(std::int32_t threshold, std::int64_t figure) { return threshold != 0 && threshold <= figure; }
// A set float threshold below a figure.
bool Below(float threshold, float figure) { return threshold != 0.0f && threshold < figure; }

// Shared by kinds 7 and 17. The arrays have four entries, but the event has just three integer
// parameters left after its kind, so the last entry is not tested.
bool ThreeFigures(const Condition& c, const std::uint16_t (&figures)[4]) {
    return AtLeast(c.p1, figures[0]) || AtLeast(c.p2, figures[1]) || AtLeast(c.p3, figures[2]);
}

// One of the seven figures is enough. The integer thresholds hold on equality and the float ones
// do not: 100 against a figure of 100 passes as p1 but fails as f0. A negative float threshold is
// set too, so -500 as f1 holds for a treasury above -500.
bool RegionFigures(const Condition& c) {
    const Region& s = c.subject;
    return ThreeFigures(c, s.garrisonCapacity) || Below(c.f0, s.refpopulation) || Below(c.f1, s.treasury) ||
           Below(c.f2, s.gdpc) || Below(c.f3, s.worldintegrity);
}

// p2 and p3 locate the hex, and p1 gives the relation classes its owner may have. A p1 of 0 is
// replaced by kRelationSelf, so leaving it unset still asks a usable question.
bool HexOwner(const Condition& c) {
    const Hex* hex = ScenarioEventHex(c.world, c.p2, c.p3);
    if (!hex) return false;
    return RelationAdmits(c.subject, hex->ownerSlot, c.p1 == 0 ? kRelationSelf : std::uint32_t(c.p1));
}

// An ally that is also at war with the leader does not count as following it, unlike in
// RelationCode, where the alliance wins.
bool LeadsOrFollows(const Region& subject, int leaderSlot) {
    if (leaderSlot == subject.slotIndex) return true;
    const RegionState& state = subject.confirmedState;
    return state.alliedSet.Has(leaderSlot) && !state.atWarSet.Has(leaderSlot);
}

// Codes 1 and 2, 5 and 6, and 10 and 11 are pairs of opposites. Codes 3 and 4 compare parentregion
// with a region id, not with a slot, and fail when the event has no object.
bool RegionStanding(const Condition& c) {
    const Region& s = c.subject;
    const Region* o = c.run.object;
    const Simulation& sim = c.world.simulation;
    switch (c.p1) {
        case 1: return (s.confirmedState.stateFlags & kStateWorldOrgMember) != 0;
        case 2: return (s.confirmedState.stateFlags & kStateWorldOrgMember) == 0;
        case 3: return o && s.parentregion == std::int32_t(o->regionId);
        case 4: return o && o->parentregion == std::int32_t(s.regionId);
        case 5: return s.IsLive();
        case 6: return !s.IsLive();
        case 7: return LeadsOrFollows(s, sim.axisLeaderSlot);
        case 8: return LeadsOrFollows(s, sim.alliesLeaderSlot);
        case 9: return s.regionType == kRegionEmpty;
        case 10: return s.parentregion != 0;
        case 11: return s.parentregion == 0;
        default: return false;
    }
}

// Kinds 10, 11 and 12 over the events named by p1..p3 (those set and found).
enum class Fired { kNone, kAny, kAll };
bool EventsFired(const Condition& c, Fired test) {
    for (std::int32_t id : {c.p1, c.p2, c.p3}) {
        if (id == 0) continue;
        const ScenarioEvent* event = FindScenarioEventById(std::uint32_t(id));
        // An id that names no event is passed over like an unset one. This differs from
        // LinkedFired in the event runner, where a missing event counts as not fired.
        if (!event) continue;
        // This is the bit as it stands now, so an event that ran earlier in the same pass is
        // already seen with its new result.
        const bool fired = event->HasFired();
        if (test == Fired::kNone && fired) return false;
        if (test == Fired::kAll && !fired) return false;
        if (test == Fired::kAny && fired) return true;
    }
    // Reaching this point means that no event settled the matter. With no event named or found,
    // kinds 10 and 12 therefore hold and kind 11 fails.
    return test != Fired::kAny;
}

bool Difficulty(const Condition& c) {
    const std::uint8_t* d = c.world.gameSetup.difficulty;
    return AtLeast(c.p1, d[0]) || AtLeast(c.p2, d[1]) || AtLeast(c.p3, d[2]);
}

bool HumanLed(const Condition& c) { return c.subject.IsHuman() || (c.run.object && c.run.object->IsHuman()); }

// Three separate tests, one of which is enough: the subject's own points against p1, the points of
// its side against p2, and one score figure chosen by p3 against f3.
bool Points(const Condition& c) {
    const Region& s = c.subject;
    if (AtLeast(c.p1, s.pointTotal)) return true;
    if (c.p2 != 0) {
        // The sum is kept in 64 bits so that adding up many regions' totals does not overflow.
        std::int64_t sum = 0;
        for (int slot = 0; slot <= c.world.simulation.LastRegionSlot(); ++slot) {
            const Region* r = c.world.RegionAtSlot(slot);
            if (!r || r->regionType == kRegionEmpty) continue;
            // The side is the subject itself and its allies, less those it is also at war with.
            const bool side = r == &s || (s.confirmedState.alliedSet.Has(slot) && !s.confirmedState.atWarSet.Has(slot));
            if (side) sum += r->pointTotal;
        }
        if (c.p2 <= sum) return true;
    }
    constexpr std::int32_t kScoreFigures = 6;
    // p3 counts from 1 while ScoreFigure counts from 0, so 6 asks for figure 5. The range check
    // also makes 0 switch this part off. Here f3 has no off value: at 0 it holds for a score above
    // 0.
    return c.p3 >= 1 && c.p3 <= kScoreFigures && c.f3 < ScoreFigure(s, c.p3 - 1);
}

bool UnitCounts(const Condition& c) {
    const Region& s = c.subject;
    const auto& active = s.activeUnitCounts;
    const auto& reserve = s.reserveUnitCounts;
    // The sign picks the counter: 5 asks for at least five active units, -5 for at least five in
    // reserve, and 0 is off. Negating in 64 bits keeps the lowest 32-bit value from overflowing.
    const auto count = [](std::int32_t p, std::int64_t activeCount, std::int64_t reserveCount) {
        return (p > 0 && p <= activeCount) || (p < 0 && -std::int64_t(p) <= reserveCount);
    };
    // The third parameter is tested against counts 2 and 3 added together, widened first so that
    // the sum cannot wrap.
    return count(c.p1, active[0], reserve[0]) || count(c.p2, active[1], reserve[1]) ||
           count(c.p3, std::int64_t(active[2]) + active[3], std::int64_t(reserve[2]) + reserve[3]) ||
           Below(c.f0, s.poptotalarmy) || Below(c.f1, s.popminreserve) ||
           Below(c.f2, s.poptotalarmy + s.popminreserve);
}

// Kind 19: social spending p1 (1..8) against f1, social rating p2 (1..8) against f2.
bool SocialFigures(const Condition& c) {
    const Region& s = c.subject;
    // The category in p1 or p2 switches its half on, not the threshold, so a zero threshold is
    // still compared here. Category 1 is array entry 0.
    if (c.p1 >= 1 && c.p1 <= kSocialCategories && c.f1 <= s.confirmedState.socialSpending[c.p1 - 1]) return true;
    return c.p2 >= 1 && c.p2 <= kSocialCategories && c.f2 <= s.socialRatings[c.p2 - 1];
}

// A unit that counts alike on every machine: not a record only this machine's pending pass made.
bool SharedUnit(const Unit& unit) { return !(unit.unitFlags & kUnitUnregistered); }

// Holds if the subject has a fit unit of class p1 on the hex, or else if the hex's complex exceeds
// f0 or f1. The second part does not compare the complex's owner with the subject.
bool HexUnitsAndComplex(const Condition& c) {
    const Hex* hex = ScenarioEventHex(c.world, c.p2, c.p3);
    if (!hex) return false;
    for (const Unit* unit = FirstUnitOnHex(c.world, *hex); unit; unit = NextUnitOnHex(*unit)) {
        if (unit->ownerSlot == c.subject.slotIndex && std::int32_t(unit->classId) == c.p1 && SharedUnit(*unit) &&
            !IsDestroyed(*unit) && IsActive(*unit) && !IsCarried(*unit))
            return true;
    }
    const Unit* complex = LiveFacilityInSlot(c.world, *hex, kComplexSlot);
    // A complex known just to this machine is treated as absent, because the result must come out
    // alike on every machine.
    if (complex && !SharedUnit(*complex)) complex = nullptr;
    const float level = complex ? float(complex->confirmedOrder.missionCount) : 0.0f;
    // Adding 0.8 before cutting off the fraction rounds up from about 0.2: a stored 2.3 gives 3,
    // and 2.1 gives 2.
    const float levelFloat = complex ? float(TruncateToInt32(complex->storedGarrison + 0.8f)) : 0.0f;
    return Below(c.f0, level) || Below(c.f1, levelFloat);
}

// Whether the region of `slot` has a live research project of `kind` for `item`.
bool Researching(World& world, int slot, std::uint8_t kind, std::int64_t item) {
    // The guard stays held for the whole walk, including the early return, so the list cannot
    // change under the loop while others keep to the same lock.
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::ResearchLists));
    for (const ResearchProject* project : world.researchLists[slot]) {
        if (project->pendingOnly || project->kind != kind || project->item != item) continue;
        if (!(project->confirmedFlags & kResearchEnded)) return true;
    }
    return false;
}

// A tech the region knows, or one that is no defined tech.
bool KnowsOrUndefined(const World& world, std::int64_t index, int slot) {
    // A design's prerequisite that names no defined tech counts as met, so a design with fewer
    // than two real prerequisites is not held back.
    const Tech* tech = DefinedTechAt(world, index);
    return !tech || tech->knownBy.Has(slot);
}

// Each parameter is read by its sign: 12 asks whether tech 12 is known, -12 whether the subject is
// researching it now. Zero is skipped, and one hit is enough.
bool TechsKnown(const Condition& c) {
    const int slot = c.subject.slotIndex;
    for (std::int32_t p : {c.p1, c.p2, c.p3}) {
        if (p > 0 && KnowsOrUndefined(c.world, p, slot)) return true;
        if (p < 0 && Researching(c.world, slot, ResearchProject::kTech, -std::int64_t(p))) return true;
    }
    return false;
}

bool DesignsKnown(const Condition& c) {
    const int slot = c.subject.slotIndex;
    for (std::int32_t p : {c.p1, c.p2, c.p3}) {
        if (p > 0) {
            const UnitClass* design = UnitClassAt(c.world, std::uint32_t(p));
            // Knowing the design is not enough by itself: it must also be in use, and both of its
            // prerequisites must be met.
            if (design && design->InUse() && KnowsOrUndefined(c.world, design->prerequisites[0], slot) &&
                KnowsOrUndefined(c.world, design->prerequisites[1], slot) && design->knownBy.Has(slot))
                return true;
        }
        if (p < 0 && Researching(c.world, slot, ResearchProject::kUnitDesign, -std::int64_t(p))) return true;
    }
    return false;
}

// Kinds 23, 26 and 27 read counters kept for this machine's own region. In a network game these
// would differ between machines, and for another subject they would be the wrong region's figures,
// so the test fails in both cases.
bool LocalSinglePlayer(const Condition& c) { return !IsNetworkGame() && &c.subject == c.world.localRegion; }

// Kind 23's counter p1 at the hex: 1..9 the theatre's active, reserve and in-production counts of
// movement types 0..2, 10 the area's access count, 11..19 the area's counts in the same order.
const std::uint32_t* TheatreCounter(const World& world, const Hex& hex, std::int32_t p1) {
    constexpr int kGroups[3] = {kUnitCountActive, kUnitCountReserve, kUnitCountInProduction};
    constexpr std::int32_t kAreaAccess = 10;
    const TheatreArea& area = world.theatreAreas[hex.TheatreAreaIndex()];
    // The quotient picks the group and the remainder the movement type. A p1 of 5 gives 4 / 3 = 1
    // and 4 % 3 = 1, which is the reserve count of type 1.
    if (p1 >= 1 && p1 <= 9) return &world.theatres[hex.Theatre()].unitCounts[kGroups[(p1 - 1) / 3]][(p1 - 1) % 3];
    if (p1 == kAreaAccess) return &area.localAccessCount;
    // The same layout starting from 11: a p1 of 18 gives 7 / 3 = 2 and 7 % 3 = 1, the
    // in-production count of type 1.
    if (p1 >= 11 && p1 <= 19) return &area.unitCounts[kGroups[(p1 - 11) / 3]][(p1 - 11) % 3];
    return nullptr;
}

bool TheatreCount(const Condition& c) {
    if (!LocalSinglePlayer(c) || c.f0 == 0.0f) return false;
    const Hex* hex = ScenarioEventHex(c.world, c.p2, c.p3);
    const std::uint32_t* counter = hex ? TheatreCounter(c.world, *hex, c.p1) : nullptr;
    // The threshold loses its fraction first, so 4.9 becomes 4 and a counter of 5 holds. Both
    // sides are widened to 64 bits so that a negative threshold is not compared as a huge unsigned
    // number.
    return counter && std::int64_t(TruncateToInt32(c.f0)) < std::int64_t(*counter);
}

// Reads the subject's own slot in the area, so unlike kind 23 it is not limited to the local
// region. p1 picks which of two marks is tested, and other values fail.
bool AreaDayMark(const Condition& c) {
    const Hex* hex = ScenarioEventHex(c.world, c.p2, c.p3);
    if (!hex) return false;
    const std::uint8_t state = LoadSlotState(c.world.theatreAreas[hex->TheatreAreaIndex()].slotStates[c.subject.slotIndex]);
    if (c.p1 == 1) return (state & TheatreArea::kAreaLocalAccessBefore) != 0;
    if (c.p1 == 2) return (state & TheatreArea::kAreaUnitsPresentBefore) != 0;
    return false;
}

// Kind 25: the named event's choice, once it has fired, within the window f0 and f1 give in days
// after its due minute; f2 spreads the window once by the game seed, alike on every machine.
bool ChoiceWindow(Condition& c) {
    const ScenarioEvent* named = c.p1 != 0 ? FindScenarioEventById(std::uint32_t(c.p1)) : nullptr;
    if (!named) return false;
    // Points into the event, so the changes below last beyond this run. The copies in c keep the
    // old values and must not be used for the window.
    float* f = c.run.event.floatParams;
    if (f[2] != 0.0f) {
        // A seed of 12345678 leaves 5678, or 0.5678, so an f2 of 10 moves the thresholds by 5.678
        // days. Both set thresholds get the same shift, and a zero one stays zero because zero
        // means unset.
        const float spread = float(c.world.gameSetup.gameSeed % kSpreadSeedRange) * kSpreadUnit * f[2];
        if (f[0] != 0.0f) f[0] += spread;
        if (f[1] != 0.0f) f[1] += spread;
        // Clearing f2 marks the spread as done. Without this, a repeating condition would push its
        // thresholds further on every run.
        f[2] = 0.0f;
    }
    const std::int64_t minute = c.world.simulation.minute;
    const std::int64_t due = named->dueMinute;
    // With neither threshold set, the window counts as open without a look at the named event's
    // fired bit, and the choice alone decides.
    bool inWindow = f[0] == 0.0f && f[1] == 0.0f;
    if (!inWindow && named->HasFired()) {
        // Days become whole minutes: with f0 at 1.5 and a due minute of 1000, this part holds from
        // minute 1000 + 2160 = 3160 on. The sum is made in 64 bits.
        inWindow = (f[0] != 0.0f && due + TruncateToInt32(f[0] * float(kMinutesPerDay)) <= minute) ||
                   (f[1] != 0.0f && minute < due + TruncateToInt32(f[1] * float(kMinutesPerDay)));
    }
    // A negative p2 accepts whatever choice was made.
    return inWindow && (c.p2 < 0 || named->choice == c.p2);
}

// Kinds 26 and 27: the local region's counters of designs p1..p3 against f1..f3.
bool DesignCounters(const Condition& c, bool activeAndReserve) {
    if (!LocalSinglePlayer(c)) return false;
    const std::int32_t classes[3] = {c.p1, c.p2, c.p3};
    const float figures[3] = {c.f1, c.f2, c.f3};
    for (int i = 0; i < 3; ++i) {
        if (classes[i] == 0) continue;
        const UnitClass* design = UnitClassAt(c.world, std::uint32_t(classes[i]));
        if (!design) continue;
        const float f = figures[i];
        const std::uint16_t first = activeAndReserve ? design->localActive : design->localInProduction;
        const std::uint16_t second = activeAndReserve ? design->localReserve : design->localOrdered;
        // A positive figure is tested against the first counter, a negative one or 0 against the
        // second with its sign dropped. For kind 27, 4 needs five active units and -4 needs five
        // in reserve, while 0 needs one in reserve.
        if (f > 0.0f ? f < float(first) : -f < float(second)) return true;
    }
    return false;
}

bool Products(const Condition& c) {
    const std::int32_t products[3] = {c.p1, c.p2, c.p3};
    const float figures[3] = {c.f1, c.f2, c.f3};
    for (int i = 0; i < 3; ++i) {
        // Product 0 means unset. The upper limit keeps the index inside the records in use, and a
        // bad entry is skipped without ending the test.
        if (products[i] <= 0 || products[i] >= kProductsUsed) continue;
        const ProductRecord& record = c.subject.productRecords[products[i]];
        const float f = figures[i];
        // A positive figure asks for more stock than that, a negative one for more production than
        // its size. A figure of 0 asks for production above 0.
        if (f > 0.0f ? f < record.stock : -f < record.production) return true;
    }
    return false;
}

bool CabinetFlag(const Condition& c) {
    if (c.p1 < 0 || c.p1 >= kCabinetSeatCount || c.p2 == 0) return false;
    const std::uint32_t word = c.subject.confirmedState.cabinetSeats[c.p1].postRequests;
    // The mask keeps the shift below 32, where shifting a 32-bit word would be undefined. Bit
    // numbers therefore wrap: 33 tests bit 1, and 32 is the way to ask for bit 0, as a p2 of 0
    // means unset.
    return (word >> (std::uint32_t(c.p2) & 31u) & 1u) != 0;
}

bool SphereCount(const Condition& c) {
    int lowest = c.p1, highest = c.p1;
    if (c.p1 == kSphereLevelWithLowest) lowest = kLowestSphereLevel;
    if (c.p1 == kSphereLevelWithHighest) highest = kHighestSphereLevel;
    return CountRegionsAtSphereLevels(c.world, lowest, highest) >= c.p2;
}

bool BudgetFigure(const Condition& c) {
    const RegionState& state = c.subject.confirmedState;
    float figure;
    switch (c.p1) {
        case 1: figure = state.budgetIncome; break;
        case 2: figure = state.budgetExpenses; break;
        case 3: figure = state.budgetBalance; break;
        default: return false;
    }
    // The sign of f0 also sets the direction: 100 asks for a figure above 100, -50 for one below
    // -50, and 0 for one above 0.
    return c.f0 >= 0.0f ? figure > c.f0 : figure < c.f0;
}

// Takes the kind from the first integer parameter, which is why the tests call the next three p1
// to p3. An unknown kind fails, and the caller's inversion still applies to that result. The
// condition is not const because kind 25 writes to its event.
bool Holds(Condition& c) {
    switch (c.run.event.intParams[0]) {
        case 1: return ObjectRelation(c);
        case 2: return SphereLevelIs(c);
        case 3: return CountOfRegions(c, false);
        case 4: return CountOfRegions(c, true);
        case 5: return RelationFigures(c);
        case 6: return Approvals(c);
        case 7: return RegionFigures(c);
        case 8: return HexOwner(c);
        case 9: return RegionStanding(c);
        case 10: return EventsFired(c, Fired::kNone);
        case 11: return EventsFired(c, Fired::kAny);
        case 12: return EventsFired(c, Fired::kAll);
        case 13: return Difficulty(c);
        case 14: return HumanLed(c);
        case 15: return c.subject.CountDependents() >= c.p1;
        case 16: return Points(c);
        case 17: return ThreeFigures(c, c.subject.garrisonCount);
        case 18: return UnitCounts(c);
        case 19: return SocialFigures(c);
        case 20: return HexUnitsAndComplex(c);
        case 21: return TechsKnown(c);
        case 22: return DesignsKnown(c);
        case 23: return TheatreCount(c);
        case 24: return AreaDayMark(c);
        case 25: return ChoiceWindow(c);
        case 26: return DesignCounters(c, false);
        case 27: return DesignCounters(c, true);
        case 28: return Products(c);
        case 29: return CabinetFlag(c);
        case 30: return SphereCount(c);
        case 31: return c.p1 != 0 && c.subject.govtype == c.p1;
        case 32: return BudgetFigure(c);
        default: return false;
    }
}

}  // namespace

// Execute calls this after clearing the fired bit, and its common end then posts the news. A
// condition that repeats and is still not fired afterwards is set due again by the minute pass.
void TestScenarioCondition(ScenarioEventRun& run) {
    if (!run.subject) return;
    ScenarioEvent& event = run.event;
    const std::int32_t* p = event.intParams;
    const float* f = event.floatParams;
    Condition c{TheWorld(), run, *run.subject, p[1], p[2], p[3], f[0], f[1], f[2], f[3]};
    if (Holds(c)) event.eventFlags |= ScenarioEvent::fired | ScenarioEvent::hasStarted;
    // The flip gives the opposite result just because the fired bit was clear before the test. If
    // an old bit were left set, a failed test would be turned into not fired.
    if (event.eventFlags & ScenarioEvent::invertCondition) event.eventFlags ^= ScenarioEvent::fired;
    // This comes after the inversion, so the news follows the final result. PostEventNews drops a
    // value outside the range of event news, so an event without news needs no check here.
    if (event.HasFired()) run.newsTemplate = event.value;
}

}  // namespace vt
