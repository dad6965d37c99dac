// The build and replace planner's shared pieces: the values of one daily pass of a region, the
// context of the complex being examined, and the steps the planner's files give each other.
//
// One pass runs on the region's own worker. It reads world, region and unit figures without
// locks (they only guide commands, which the simulation checks again when it executes them),
// holds the unit-list lock only while collecting units and the hex-chain lock only while walking
// a chain, and holds no lock across a command post, a class choice or an event merge.
#pragma once

#include <cstdint>
#include <mutex>

#include "units/hex_chain.h"
#include "units/unit.h"
#include "world/containers.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/world.h"

namespace vt {

struct AiActivityCounts;
struct Region;
struct UnitClass;

// ---- Rules of the frame, also read by the tests ----

// The number of days over which every complex of the region is examined once: (7 - DEFCON) x 10,
// halved for a rich region whose defence word asks for haste.
std::uint32_t PlannerPeriod(std::int32_t confirmedDefcon, std::uint32_t defenceWord, float treasury);
// Whether a complex whose stored position is (x, y) is examined on a day of `phase` (the date
// modulo the period): (x XOR y) modulo the period, as a signed remainder, equals the phase.
bool ComplexDueToday(std::int16_t x, std::int16_t y, std::uint32_t period, std::uint32_t phase);
// The planner's difficulty: the setup's first entry, at most 4 (the claimant rule divides by
// 5 - difficulty).
int PlannerDifficulty(const World& world);

// What one day's pass of a region shares between its steps.
struct PlannerPass {
    World& world;
    Region& region;
    std::uint8_t slot;
    HexMapShape map;
    AiActivityCounts& tally;
    std::uint32_t r = 0;            // the pass's draw; grows over the walk
    std::uint32_t defenceWord = 0;  // seat 5's requests and concerns, pending copy
    std::uint32_t seat5Locks = 0;   // seat 5's locks, pending copy
    int difficulty = 0;
    bool human = false;

    PlannerPass(World& w, Region& region);
};

// The complex being examined and the garrison figures its steps work out.
struct ComplexContext {
    Unit* unit = nullptr;
    const UnitClass* unitClass = nullptr;
    Hex* hex = nullptr;
    HexCoord at;                 // the hex's position (x wrapped)
    std::int16_t storedX = 0;    // the unit's stored position, signed
    std::int16_t storedY = 0;
    std::uint8_t theatreState = 0;  // T: the region's state byte in the hex's theatre
    std::uint8_t areaState = 0;     // A: the same in the hex's theatre area
    int lowSum = 0;
    int highSum = 0;
    bool due = false;
    bool building = false;
    std::int32_t dist = 0;       // hexes to the pending capital
    std::int32_t count = 0;      // garrison units wanted
    std::int32_t amount = 0;     // weight of that demand
    bool claimFlag = false;
    bool opsFlagA = false;
    bool opsFlagB = false;
    bool opsFlagC = false;
};

// ---- Commands ----

// Posts a command of the region (or of `issuer`) at `hex` with up to four argument words.
void PostPlannerCommand(std::uint32_t code, std::uint8_t issuer, HexCoord hex, std::uint32_t a0 = 0,
                        std::uint32_t a1 = 0, std::uint32_t a2 = 0, std::uint32_t a3 = 0);
// One step of a complex's level up (`raise`) or down, counted in the tally.
void PostLevelChange(PlannerPass& pass, const ComplexContext& ctx, bool raise);

// ---- Lock holds, measured for the AI benchmark ----

// The longest holds of the unit-list, hex-chain, hotspot-list and news locks by the AI's own
// walks, in nanoseconds. Recorded only while a record is installed (the benchmark does; the game never
// does); machine-local and outside the World.
struct PlannerLockHolds {
    std::int64_t longestUnitListNs = 0;
    std::int64_t longestHexChainNs = 0;
    // The unit-list holds, and those longer than a game minute at the top speed (0.5 ms): on a
    // busy machine the longest hold is mostly the time the holder was not running.
    std::int64_t unitListHolds = 0;
    std::int64_t unitListHoldsOverMinute = 0;
    std::int64_t longestHotspotsNs = 0;  // the hotspot step's holds of the hotspot-list lock
    std::int64_t longestNewsNs = 0;      // the diplomacy pass's hold of the news lock
};
void SetPlannerLockHolds(PlannerLockHolds* record);

// Times one hold of `which` (taken by the caller right after construction) when a record is set.
class PlannerHoldTimer {
public:
    explicit PlannerHoldTimer(WorldLock which);
    ~PlannerHoldTimer();
    PlannerHoldTimer(const PlannerHoldTimer&) = delete;
    PlannerHoldTimer& operator=(const PlannerHoldTimer&) = delete;

private:
    PlannerLockHolds* record_;
    WorldLock which_;
    std::int64_t startNs_ = 0;
};

// ---- Walks of the unit list in short holds ----

// The units one hold of the unit-list lock looks at. A walk of the whole list (some 20,000 units
// on a full-size world) in one hold keeps the simulation thread waiting for milliseconds, longer
// than a game minute at the top speed; between two holds it and the other workers go on.
inline constexpr int kUnitsPerListHold = 1024;

// Calls `visit(unit)` for the units of the World's unit list in list order, the lock taken afresh
// for every kUnitsPerListHold units, until `visit` returns false. A hold ends at a unit every
// machine shares and that stands (a record only this machine made may be dropped, and a
// destroyed one retired by a save, while the lock is free); the next hold goes on after it. False
// when that unit left the list all the same: the walk has lost its place.
template <class Visit>
bool WalkUnitListInHolds(World& world, Visit& visit) {
    UnitHandle mark = UnitHandle::None();
    for (bool first = true;; first = false) {
        const PlannerHoldTimer timer(WorldLock::UnitList);
        std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
        Unit* unit = world.units.Head();
        if (!first) {
            Unit* last = mark.get();
            if (!StillInUnitList(world, last)) return false;
            unit = IntrusiveList<Unit>::Next(last);
        }
        for (int seen = 0; unit; unit = IntrusiveList<Unit>::Next(unit)) {
            if (!visit(*unit)) return true;
            if (++seen >= kUnitsPerListHold && !unit->IsPostedHere() && !IsDestroyed(*unit)) break;
        }
        if (!unit || !IntrusiveList<Unit>::Next(unit)) return true;
        mark = unit->Handle();
    }
}

// The walk of WalkUnitListInHolds with `begin()` called before it; should the walk lose its
// place, `begin()` again and the whole list in one hold.
template <class Begin, class Visit>
void WalkUnitList(World& world, Begin&& begin, Visit&& visit) {
    begin();
    if (WalkUnitListInHolds(world, visit)) return;
    begin();
    const PlannerHoldTimer timer(WorldLock::UnitList);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::UnitList));
    for (Unit* unit = world.units.Head(); unit; unit = IntrusiveList<Unit>::Next(unit))
        if (!visit(*unit)) return;
}

// ---- Chain questions (each walk holds the hex-chain lock) ----

// The first live facility of the hex's chain (IsLiveFacility) matching `test(unit, class)`; null
// when none. `activeOnly` also asks for pending state bit 0 clear.
template <class Test>
Unit* FindFacilityOnHex(World& world, const Hex& hex, bool activeOnly, Test&& test) {
    const PlannerHoldTimer timer(WorldLock::HexChains);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    for (Unit* f = FirstUnitOnHex(world, hex); f; f = NextUnitOnHex(*f)) {
        if (!IsLiveFacility(*f)) continue;
        if (activeOnly && (f->pendingOrder.orderState & kOrderStateInactive)) continue;
        const UnitClass* c = UnitClassAt(world, f->unitClass);
        if (c && test(*f, *c)) return f;
    }
    return nullptr;
}
// The live facility in facility slot `k` of the hex, or null (LiveFacilityInSlot under the lock).
inline Unit* LockedFacilityInSlot(World& world, const Hex& hex, std::uint8_t k) {
    const PlannerHoldTimer timer(WorldLock::HexChains);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    return LiveFacilityInSlot(world, hex, k);
}

// ---- The steps of a due complex (ai/complex_production.cpp) ----

void ResumeComplex(PlannerPass& pass, const ComplexContext& ctx);
void BaseBuild(PlannerPass& pass, const ComplexContext& ctx);
void TownBuild(PlannerPass& pass, const ComplexContext& ctx);
void ProductStep(PlannerPass& pass, const ComplexContext& ctx);

// The product the step looked at and what it found.
struct ProductChoice {
    int product = 0;
    bool shortage = false;    // made less than asked for
    bool profitable = false;  // the world market buys it dearer than the region makes it
    bool flagged = false;     // short today

    bool Any() const { return shortage || profitable || flagged; }
};
// The urgency divisor for the product (a build on one draw in v; 0: nothing is built for it): the
// cabinet's reasons in a human region, the computer's own in another, then the money tests.
std::int32_t ProductUrgency(const PlannerPass& pass, const ProductChoice& choice);
// Whether a new production facility may start with `n` facilities under construction.
bool ConstructionAllows(std::int32_t n, const ProductChoice& choice, bool blocked);

// Whether a facility of class `k` has room to produce at `hex`: some product it makes has more
// capacity on the hex than the hex's facilities already use.
bool ResourceRoomFor(World& world, const Hex& hex, const UnitClass& k);

// ---- Garrison, level, claimants and operations (ai/complex_garrison.cpp) ----

// Classifies a due complex and runs its builds, product step, adjustments, garrison demand and
// level steps.
void DevelopDueComplex(PlannerPass& pass, ComplexContext& ctx);
// The garrison step of a due complex whose count is already set (and of one that is not alive).
void GarrisonStep(PlannerPass& pass, ComplexContext& ctx);
// The steps every complex takes each day: quiet lowering, claimant uprising, foreign operations.
void DailyComplexSteps(PlannerPass& pass, ComplexContext& ctx);

// Town demand of a hex population: {count, amount}, count 0 when the town wants nothing.
struct GarrisonDemand {
    std::int32_t count = 0;
    std::int32_t amount = 0;
};
GarrisonDemand TownDemand(float population, int lowSum, int highSum);
// The level step's base k before DEFCON (the region's reserve, difficulty and defence word).
std::int32_t LevelBase(const Region& region, std::uint32_t defenceWord, int difficulty);

// ---- Units that are not complexes (ai/unit_renewal.cpp) ----

// Whether a class scoring `better` more than the old one is worth building in its place.
inline bool WorthReplacing(float better) { return better > 100.0f; }
// Missile rides, a sphere leader's transport duty and the renewal of an outdated unit.
void ServeUnit(PlannerPass& pass, Unit& unit, const UnitClass& unitClass, std::uint32_t r2);

}  // namespace vt
