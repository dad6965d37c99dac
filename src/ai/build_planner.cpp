// The build and replace planner's daily pass: the walk over the region's units, the schedule of
// its complexes, the garrison count of a hex and the planner's own region events.
#include "ai/build_planner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "sim/game_command.h"
#include "units/region_event.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/theatre.h"

namespace vt {

namespace {

// Either bit is enough for PlannerPeriod to consider the shorter schedule; the treasury test must
// pass as well.
constexpr std::uint32_t kDefenceHaste = 0x8 | 0x10;
constexpr float kHasteTreasury = 2000000000.0f;
constexpr int kMaxPlannerDifficulty = 4;

bool IsComplexClass(const UnitClass& c) {
    return (c.classFlags & UnitClass::ClassFlag::facility) && (c.classFlags2 & UnitClass::ClassFlag2::complex);
}

// A unit the pass looks at: the region's own, standing, of a class, shared by every machine.
bool PlannerUnit(const Unit& unit, std::uint8_t slot) {
    // Covert units pass this test, although IsAiListable keeps them out of the unit lists.
    // PlanBuildAndReplace repeats the test on each handle, so it must stay cheap and free of side
    // effects.
    return !IsDestroyed(unit) && unit.classId != 0 && !(unit.unitFlags & kUnitUnregistered) &&
           unit.ownerSlot == slot && !unit.IsPostedHere();
}

// The units of one pass, kept per worker thread so that a day's walk allocates nothing once the
// list has grown to the region's size.
std::vector<UnitHandle>& CollectedUnits() {
    thread_local std::vector<UnitHandle> units;
    return units;
}

void CollectUnits(World& world, std::uint8_t slot, std::vector<UnitHandle>& out) {
    // The vector still holds the previous pass's handles, so the first callback empties it before
    // units are added. Handles are stored instead of pointers because a unit record can be reused
    // before the pass gets to it.
    WalkUnitList(
        world, [&] { out.clear(); },
        [&](const Unit& unit) {
            if (PlannerUnit(unit, slot)) out.push_back(unit.Handle());
            return true;
        });
}

// The context of complex `unit` for today: position, theatre states, schedule and distance.
bool PrepareComplex(PlannerPass& pass, Unit& unit, const UnitClass& c, std::uint32_t period, std::uint32_t phase,
                    ComplexContext& ctx) {
    Hex* hex = HexAt(pass.world, unit.x, unit.y);
    if (!hex) return false;  // a complex off the map has nothing to develop
    ctx.unit = &unit;
    ctx.unitClass = &c;
    ctx.hex = hex;
    ctx.at = HexCoordOf(pass.world, *hex);
    ctx.storedX = unit.x;
    ctx.storedY = unit.y;
    // Each state word is loaded once, so both sums below come from the same reading of it.
    ctx.theatreState = LoadSlotState(pass.world.theatres[hex->Theatre()].slotStates[pass.slot]);
    ctx.areaState = LoadSlotState(pass.world.theatreAreas[hex->TheatreAreaIndex()].slotStates[pass.slot]);
    // Bits 0..1 of the two states are added here and bits 2..3 in the next line, so each sum lies
    // in 0..6. With a theatre state of 6 and an area state of 13, lowSum is 2 + 1 = 3 and highSum
    // is 1 + 3 = 4.
    ctx.lowSum = (ctx.theatreState & 3) + (ctx.areaState & 3);
    ctx.highSum = ((ctx.theatreState >> 2) & 3) + ((ctx.areaState >> 2) & 3);
    const RegionState& pending = pass.region.pendingState;
    // Capital coordinates of 0,0 mean that none is set. Such a region has no due complexes, but
    // its complexes still get their daily steps, with dist measured from 0,0.
    const bool capitalSet = pending.capitalx != 0 || pending.capitaly != 0;
    ctx.due = capitalSet && ComplexDueToday(unit.x, unit.y, period, phase);
    const UnitOrder& confirmed = unit.confirmedOrder;
    ctx.building = (confirmed.orderState & kOrderStateIncomplete) && (confirmed.orderFlags & 0x80000000u);
    const HexCoord capital(std::uint16_t(pending.capitalx), std::uint16_t(pending.capitaly));
    ctx.dist = HexDistance(pass.map, capital, ctx.at);
    return true;
}

// Null means that nobody is measuring; a timer then reads no clock and records nothing.
std::atomic<PlannerLockHolds*> g_lockHolds{nullptr};

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// A timer keeps the pointer it loaded at its start, so a record must outlive every timer begun
// while it was set, even after another one replaces it.
void SetPlannerLockHolds(PlannerLockHolds* record) { g_lockHolds.store(record, std::memory_order_release); }

PlannerHoldTimer::PlannerHoldTimer(WorldLock which)
    : record_(g_lockHolds.load(std::memory_order_acquire)), which_(which) {
    if (record_) startNs_ = NowNs();
}

PlannerHoldTimer::~PlannerHoldTimer() {
    if (!record_) return;
    const std::int64_t held = NowNs() - startNs_;
    // Any lock other than the three named here is booked under the hex chains.
    std::int64_t& longest = which_ == WorldLock::UnitList   ? record_->longestUnitListNs
                            : which_ == WorldLock::Hotspots ? record_->longestHotspotsNs
                            : which_ == WorldLock::News     ? record_->longestNewsNs
                                                            : record_->longestHexChainNs;
    if (held > longest) longest = held;
    if (which_ != WorldLock::UnitList) return;
    constexpr std::int64_t kGameMinuteAtTopSpeedNs = 500000;
    record_->unitListHolds += 1;
    if (held > kGameMinuteAtTopSpeedNs) record_->unitListHoldsOverMinute += 1;
}

// The period in days between two developments of the same complex: DEFCON 0 gives 70 and DEFCON 4
// gives 30. With a haste bit set and a treasury above the limit these become 35 and 15.
std::uint32_t PlannerPeriod(std::int32_t confirmedDefcon, std::uint32_t defenceWord, float treasury) {
    // Every writer keeps DEFCON in 0..4; the clamp keeps the period positive whatever a record holds.
    const std::int32_t defcon = std::clamp(confirmedDefcon, kMinDefcon, kMaxDefcon);
    std::uint32_t period = std::uint32_t(7 - defcon) * 10;
    if ((defenceWord & kDefenceHaste) && treasury > kHasteTreasury) period /= 2;
    return period;
}

// Spreads the complexes over the period by their position, without storing a date for each. For x
// 12 and y 10 the exclusive or is 6, so with a period of 30 the complex is due when the date
// modulo 30 is 6. A negative remainder is never due. The period must not be 0.
bool ComplexDueToday(std::int16_t x, std::int16_t y, std::uint32_t period, std::uint32_t phase) {
    const std::int32_t remainder = (std::int32_t(x) ^ std::int32_t(y)) % std::int32_t(period);
    return remainder >= 0 && std::uint32_t(remainder) == phase;
}

int PlannerDifficulty(const World& world) {
    return std::min<int>(world.gameSetup.effectiveDifficulty[0], kMaxPlannerDifficulty);
}

PlannerPass::PlannerPass(World& w, Region& r)
    : world(w), region(r), slot(r.slotIndex), map(HexMapShape::Of(w.mapHeader)), tally(w.aiActivity[r.slotIndex]) {
    // The seat's words are copied once, so the whole pass decides on the same values. A bit counts
    // in defenceWord when either source field has it.
    const CabinetSeat& seat5 = r.pendingState.cabinetSeats[kDefencePost];
    defenceWord = seat5.postRequests | seat5.concernFlags;
    seat5Locks = seat5.postLocks;
    difficulty = PlannerDifficulty(w);
    human = r.regionType == kRegionHuman;
}

// Without memory for a record the command is dropped and the caller is not told. All fields are
// filled in before the post, which hands the command over.
void PostPlannerCommand(std::uint32_t code, std::uint8_t issuer, HexCoord hex, std::uint32_t a0, std::uint32_t a1,
                        std::uint32_t a2, std::uint32_t a3) {
    GameCommand* command = NewRecord<GameCommand>(code, issuer);
    if (!command) return;
    command->position = hex.Packed();
    command->args[0] = a0;
    command->args[1] = a1;
    command->args[2] = a2;
    command->args[3] = a3;
    GameCommand::Post(command);
}

// Only asks for the change: the level stays as it is here, and the tally counts requests.
void PostLevelChange(PlannerPass& pass, const ComplexContext& ctx, bool raise) {
    PostPlannerCommand(CMD_CHANGE_COMPLEX_LEVEL, pass.slot, ctx.at, raise ? 1u : 0u);
    (raise ? pass.tally.levelsRaised : pass.tally.levelsLowered) += 1;
}

std::int32_t AiPlayer::CountGarrison(Region& region, Hex& hex) {
    // Spares the lock and the chain walk for a hex without such units.
    if (!(hex.presenceBits & Hex::kPresenceUnitMask)) return 0;
    World& world = TheWorld();
    const std::uint8_t slot = region.slotIndex;
    const RegionState& pending = region.pendingState;
    std::int32_t count = 0;
    // Declared before the guard and so destroyed after it: the measured time includes the wait for
    // the lock, and the result is recorded once the guard has let go.
    const PlannerHoldTimer timer(WorldLock::HexChains);
    std::lock_guard<std::recursive_mutex> guard(world.Lock(WorldLock::HexChains));
    for (const Unit* v = FirstUnitOnHex(world, hex); v; v = NextUnitOnHex(*v)) {
        if ((v->unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) || v->classId == 0 || v->queueIndex != 0)
            continue;
        if (!region.CanSeeUnit(*v)) continue;
        const std::uint8_t owner = v->ownerSlot;
        // War outweighs alliance. With two own units, one of an ally and four of a region both
        // allied and at war with this one, the count is 3.
        if (owner != slot && (pending.atWarSet.Has(owner) || !pending.alliedSet.Has(owner))) continue;
        ++count;
    }
    return count;
}

void AiPlayer::AddPlannerEvent(Region& region, std::uint16_t kind, std::int32_t priority, std::uint32_t hex,
                               std::int32_t wanted, std::int32_t present, std::uint16_t flags) {
    World& world = TheWorld();
    RegionEvent* event = world.TakeSpareRegionEvent();
    if (!event) return;  // no memory for the record: the next due day asks again
    event->minute = world.simulation.minute;
    event->kind = kind;
    // Clamped before the narrowing, so a large priority cannot wrap to a negative amount; 0
    // becomes 1.
    event->amount = std::int16_t(std::clamp<std::int32_t>(priority, 1, kRegionEventMaxAmount));
    event->hex = hex;
    event->value = std::uint16_t(wanted);
    event->present = std::int16_t(present);
    event->flags = flags;
    // Not answered here: in the forces phase RespondToRegionEvents runs right after the planner
    // and finds the event in the list.
    MergeRegionEvents(region, event, false);
}

// Works in two stages: it first collects handles, then resolves and serves them one by one, so
// units may change or vanish in between.
void AiPlayer::PlanBuildAndReplace(Region& region) {
    World& world = TheWorld();
    PlannerPass pass(world, region);
    const Simulation& sim = world.simulation;
    // The clock part changes every 4 ms, so the value differs from run to run. Unsigned arithmetic
    // lets it wrap without harm.
    pass.r = std::uint32_t(pass.slot) + (TickCountMs() >> 2) + sim.currentDate;
    const std::uint32_t period =
        PlannerPeriod(region.confirmedState.defcon, pass.defenceWord, region.treasury);
    // The phase runs from 0 to period - 1; date 100 with a period of 30 gives 10. A change of
    // period moves the due days of the complexes.
    const std::uint32_t phase = sim.currentDate % period;

    std::vector<UnitHandle>& units = CollectedUnits();
    CollectUnits(world, pass.slot, units);
    for (const UnitHandle handle : units) {
        Unit* unit = handle.get();
        // Tested again: the simulation may have destroyed, given away or reused it since.
        if (!unit || !PlannerUnit(*unit, pass.slot)) continue;
        const UnitClass* c = UnitClassAt(world, unit->unitClass);
        if (!c) continue;
        // The mask clears the top bit, so the value stays non-negative if read as signed.
        const std::uint32_t r2 = (sim.minute + unit->unitId) & 0x7FFFFFFFu;
        if (!IsComplexClass(*c)) {
            ServeUnit(pass, *unit, *c, r2);
            continue;
        }
        // Added before the complex is prepared, so one that is skipped still shifts the value for
        // those after it.
        pass.r += unit->unitId;
        ComplexContext ctx;
        if (!PrepareComplex(pass, *unit, *c, period, phase, ctx)) continue;
        // A due complex is developed first and then gets the same daily steps as the others.
        if (ctx.due) DevelopDueComplex(pass, ctx);
        DailyComplexSteps(pass, ctx);
    }
    PlanHotspotsAndTargets(region);
}

}  // namespace vt
