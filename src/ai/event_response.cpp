// The answer of a region's AI to one region event: which of its listed units go, and their orders.
//
// Runs on the region's worker with the event-list lock held by the caller. Unit and world figures
// are read without locks (they may be a minute apart); every order is a game command that the
// simulation checks again when it executes it.
#include <algorithm>
#include <cstdint>

#include "ai/ai_player.h"
#include "ai/ai_unit_list.h"
#include "platform/tick_clock.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "units/hex_chain.h"
#include "units/region_event.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex_geometry.h"
#include "world/lookups.h"
#include "world/terrain.h"
#include "world/world.h"

namespace vt {

namespace {

// The branch that answers with each unit kind: 0 land, 1 air, 2 naval, 3 submarine.
constexpr int kUnitKindBranch[kUnitClassKinds] = {0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 3, 2, 2, 2, 2, 2, 0};
constexpr int kLandBranch = 0;
constexpr int kAirBranch = 1;
constexpr int kNavalBranch = 2;
constexpr int kSubmarineBranch = 3;

// ORDERS rows of the AI's missions.
constexpr std::uint32_t kOrderMove = 1;
constexpr std::uint32_t kOrderLongRange = 22;
constexpr std::uint32_t kOrderDeliverCargo = 34;
constexpr std::uint32_t kOrderGarrison = 41;
constexpr std::uint32_t kTransportCount = 3;

// Event kinds the response treats apart.
constexpr int kKindGarrison = 0;    // with kind 1: hold ground
constexpr int kKindCapture = 1;
constexpr int kKindLift = 3;        // with kind 6: transport capacity wanted
constexpr int kKindShipLift = 6;
constexpr int kKindFollowUp = 7;
constexpr int kFirstWideKind = 12;  // may pull units from other theatres

constexpr std::int32_t kTopPriority = 10000;
constexpr std::int32_t kLevelBarStep = 100;
constexpr std::uint32_t kWeekMinutes = 10080;
constexpr std::uint16_t kExcludedClass = 6001;
constexpr std::int32_t kFarTheatreDistance = 250;

// Unit, order and class bits read here.
constexpr std::uint32_t kUnitFlagHolding = 0x400;               // unitFlags: a moving unit that holds
constexpr std::uint32_t kUnitFlags2NoCapture = 0x40;
constexpr std::uint32_t kUnitFlags2NoLongRange = 0x10;
constexpr std::uint32_t kOrderWordNoDiversion = 0x2 | 0x4 | 0x80000 | 0x2000000;
constexpr std::uint32_t kOrderWordKeepsDestination = 0x100000;
// Any bit but 0x4, a new move, a move under way and 0x2000000.
constexpr std::uint32_t kOrderWordBusyBits = ~(0x4u | kOrderWordNewMove | kOrderWordMoveUnderWay | 0x2000000u);
constexpr std::uint32_t kConfirmedOptionHold = 0x4000;
constexpr std::uint32_t kConfirmedOrderWordRelease = 0x10000;
constexpr std::uint32_t kStateAnyTheatre = 0x4000;              // pending stateFlags
constexpr std::uint32_t kClassNoTransport = UnitClass::ClassFlag::d61;
constexpr std::uint32_t kClassPlanner = UnitClass::ClassFlag::neverExemptFromHold;  // kinds 0 and 1: the planner's only
constexpr std::uint32_t kClassNeverDefender = UnitClass::ClassFlag::neverDefender;
constexpr std::uint32_t kEntryNarrow = 0x1;
constexpr std::uint32_t kEntryUnweighted = 0x2;
constexpr std::uint16_t kFastLandSpeed = 20;
constexpr std::uint8_t kNarrowAirGroup = 13;
constexpr std::uint8_t kSpecialWeather = 0x1 | 0x2;
constexpr std::uint8_t kMissileKind = 8;

constexpr int kCandidates = kAiResponseEntries;

struct Candidate {
    Unit* unit = nullptr;
    const UnitClass* unitClass = nullptr;
    int branch = 0;
    float score = 0.0f;
};

bool Reserved(const Unit& unit) { return (unit.pendingOrder.orderState & kOrderStateInactive) != 0; }
bool CarriesUnits(const Unit& unit) { return !unit.firstCarried.IsNone(); }

int Level(const Region& region, int index) { return region.pendingState.aiLevels[index & 3]; }

// Figures of the world the response reads without locks, one small routine each (the race
// checker's suppressions name them): a unit may move on, and the pending state may be settled,
// in the minute that runs meanwhile.
const Hex* HexUnder(const World& world, const Unit& u) { return HexAt(world, u.x, u.y); }
HexCoord UnitCoord(const Unit& u) { return HexCoord(std::uint16_t(u.x), std::uint16_t(u.y)); }
float ThirdOfSteps(const Unit& u) { return 0.33333334f * float(u.stepMinutes); }
bool NoLongRange(const Unit& u) { return (u.unitFlags2 & kUnitFlags2NoLongRange) != 0; }
bool AnyTheatre(const Region& region) { return (region.pendingState.stateFlags & kStateAnyTheatre) != 0; }
// The effective difficulty follows the world's statistics each day.
bool HardGame(const World& world) { return world.gameSetup.effectiveDifficulty[0] > 1; }

// What a carrier holds, by the rule of the fitness test (`withMissiles`) or of the transport
// test (missiles left out altogether).
float CarriedLoad(const World& world, const Unit& carrier, bool withMissiles) {
    float load = 0.0f;
    std::uint32_t visited = 0;
    for (const Unit* w = carrier.firstCarried.get(); w && visited < kMaxUnitHandleSlots; w = w->firstCarried.get(), ++visited) {
        if (!(w->strength > 0.0f)) continue;
        const bool missile = (w->unitFlags & kUnitMissile) != 0;
        if (missile && !withMissiles) continue;
        const UnitClass* wc = UnitClassAt(world, w->unitClass);
        load += (wc ? wc->materialB : 0.0f) * w->strength;
        if (!missile) load += CargoWeight(*w, true, true, true) + w->supply;
    }
    return load;
}

class EventResponse {
public:
    EventResponse(Region& region, RegionEvent& event)
        : world_(TheWorld()), region_(region), event_(event), slot_(region.slotIndex),
          map_(HexMapShape::Of(world_.mapHeader)), tally_(world_.aiActivity[region.slotIndex]) {}

    void Run() {
        if (!PassesBars() || !FindTarget()) return;
        tally_.answered += 1;
        for (int k = 0; k < kAiBranches; ++k) ScanBranch(k);
        Dispatch();
    }

private:
    // ---- Bars and target ----

    bool PassesBars() {
        const int top = std::max({Level(region_, 0), Level(region_, 1), Level(region_, 2)});
        if (event_.amount <= (kLevelBarStep - top) * kLevelBarStep) return false;
        if (HasAllItWants(event_)) return false;
        // A kind without a row (a scenario may post any value) names no unit kind.
        if (event_.kind >= kAiRequestResponseRows) return false;
        row_ = &world_.aiRequestResponses[event_.kind];
        return true;
    }

    bool FindTarget() {
        std::uint32_t packed = event_.hex;
        if (event_.unitId != 0) {
            if (const Unit* v = world_.FindUnitRecordById(event_.unitId)) {
                if (EventUnitGone(region_, *v)) return false;
                packed = v->PackedPosition();
            }
        }
        // Events come from scenario data too: a hex off the map is no target.
        target_ = HexAtPacked(world_, packed);
        if (!target_) return false;
        at_ = HexCoordOf(world_, *target_);
        claimedHere_ = target_->claimSlot == slot_;
        special_ = (target_->hexFlags & Hex::kSheltered) ||
                   ((world_.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::weathersystem) &&
                    (target_->weatherFlags & kSpecialWeather) == kSpecialWeather);
        return true;
    }

    // ---- Candidates ----

    bool RowNamesBranch(int k) const {
        for (const AiResponseEntry& entry : row_->entries) {
            if (entry.unitKind >= 0 && entry.unitKind < kUnitClassKinds && kUnitKindBranch[entry.unitKind] == k) return true;
        }
        return false;
    }

    void Strike(int k, UnitHandle& word) {
        StrikeAiListWord(region_, k, word);
        tally_.struck += 1;
    }

    void ScanBranch(int k) {
        if (!RowNamesBranch(k)) return;
        if (event_.amount <= (kLevelBarStep - Level(region_, std::min(k, 2))) * kLevelBarStep) return;
        ForEachAiListWord(AiUnitList(world_, slot_, k), [&](UnitHandle& word) {
            Unit* unit = word.get();
            // A record reused for another unit since the refresh, or a unit that changed hands,
            // is not this region's to order.
            const UnitClass* c = unit ? UnitClassAt(world_, unit->unitClass) : nullptr;
            if (!unit || !c || unit->ownerSlot != slot_) {
                Strike(k, word);
                return;
            }
            ScanUnit(k, word, *unit, *c);
        });
    }

    enum class Verdict { kSkip, kTaken, kFit };

    void ScanUnit(int k, UnitHandle& word, Unit& u, const UnitClass& c) {
        std::int32_t dDest = 0;
        std::int32_t distance = 0;
        Verdict verdict = Screen(k, u, c, dDest);
        if (verdict == Verdict::kFit) verdict = Fitness(u, c);
        if (verdict == Verdict::kFit) verdict = Distance(u, dDest, distance);
        if (verdict == Verdict::kSkip) return;
        if (SendsLoadedTransport(k, u, c)) {
            PostMission(u, kOrderDeliverCargo, 0, kTransportCount);
            Strike(k, word);
            return;
        }
        if (verdict == Verdict::kTaken) {
            Strike(k, word);
            return;
        }
        Enter(Candidate{&u, &c, k, 0.0f}, distance);
    }

    // Busy, assigned, moving and the ground and kind rules.
    Verdict Screen(int k, Unit& u, const UnitClass& c, std::int32_t& dDest) {
        const UnitOrder& order = u.pendingOrder;
        if ((u.unitFlags & kUnitDestroyed) || (order.optionBits & kOptionAiReserved) ||
            (u.Flags3() & kUnitActivationPreview))
            return Verdict::kTaken;
        if (u.Flags3() & kUnitAiAssigned) {
            u.ClearFlags3(kUnitAiAssigned);
            return Verdict::kTaken;
        }
        if (u.classId == kExcludedClass) return Verdict::kTaken;
        const int kind = event_.kind;
        if ((order.orderWord & kOrderWordNewMove) && !(u.unitFlags & kUnitFlagHolding)) {
            if (kind == kKindGarrison || kind == kKindCapture || (order.orderWord & kOrderWordNoDiversion))
                return Verdict::kTaken;
            const std::int32_t bar =
                (5 - std::int32_t(order.Option(3))) * 2000 - 60 * Level(region_, u.movementType);
            if (event_.amount < bar) return Verdict::kSkip;
            if (!(order.orderWord & kOrderWordKeepsDestination))
                dDest = HexDistance(map_, UnitCoord(u), order.destination);
            return Verdict::kFit;
        }
        if (order.orderWord & kOrderWordBusyBits) return Verdict::kTaken;
        if (c.group == 0 && (u.unitFlags & kUnitLanded)) return Verdict::kTaken;
        if (!PassesGroundRules(k, u, c)) return Verdict::kSkip;
        return KindRules(u, c);
    }

    // The player's automation keeps its units on ground the player's policy allows.
    bool PassesGroundRules(int k, const Unit& u, const UnitClass& c) const {
        if (region_.regionType != kRegionHuman) return true;
        const std::uint16_t* e = c.attackValues;
        const bool canAttack = k == kLandBranch ? e[0] + e[1] > 0 : k == kNavalBranch ? e[6] > 0 : false;
        const UnitOrder& confirmed = u.confirmedOrder;
        const bool held = (confirmed.optionBits & kConfirmedOptionHold) && !(confirmed.orderWord & kConfirmedOrderWordRelease);
        const Hex* own = HexUnder(world_, u);
        const bool supplied = u.supply >= 0.99f * c.supplyPerStrength * u.strength || (own && own->ownerSlot == u.ownerSlot);
        if (!(c.classFlags & (kClassPlanner | kClassNeverDefender)) && canAttack && !held && supplied &&
            !(u.unitFlags & kUnitNeverExempt))
            return true;
        const RegionState& pending = region_.pendingState;
        const std::uint8_t owner = target_->ownerSlot;
        if (owner == slot_ || k == kSubmarineBranch) return true;
        if (owner != 0) return (pending.policyFlags & kPolicyUseGrantedAccess) && pending.accessSets[k].Has(owner);
        if (world_.terrainTypes[target_->TerrainIndex()].terrainFlags & TerrainType::TerrainFlag::water)
            return !(pending.policyFlags & kPolicyAvoidUnownedWater);
        return (pending.policyFlags & kPolicyEnterUnownedLand) != 0;
    }

    Verdict KindRules(Unit& u, const UnitClass& c) {
        const int kind = event_.kind;
        if (kind == kKindLift || kind == kKindShipLift) {
            const float capacity = c.liftCapacity * u.strength;
            if (capacity == 0.0f) return Verdict::kSkip;
            if (Reserved(u)) return u.RequestActivation() != 0 ? Verdict::kSkip : Verdict::kTaken;
            return u.reserveSupplies < 0.25f * capacity ? Verdict::kSkip : Verdict::kFit;
        }
        if (kind == kKindGarrison || kind == kKindCapture) {
            if (u.unitFlags2 & kUnitFlags2NoCapture) return Verdict::kSkip;
            if (!Reserved(u) && world_.simulation.minute - u.orderMinute < kWeekMinutes) return Verdict::kSkip;
            if (c.classFlags & kClassPlanner) return event_.present == 0 ? Verdict::kSkip : Verdict::kFit;
        }
        if ((event_.flags & RegionEvent::unitsStayFlag) && !Reserved(u)) {
            const Hex* here = HexUnder(world_, u);
            if (here && here->Theatre() == target_->Theatre() && here->Area() == target_->Area()) return Verdict::kSkip;
        }
        return Verdict::kFit;
    }

    Verdict Fitness(Unit& u, const UnitClass& c) const {
        if (u.damage > 0.2f) return Verdict::kSkip;
        float need = c.missileSupplies * u.strength;
        if (!IsCarried(u) && CarriesUnits(u) && u.reserveSupplies == 0.0f) {
            const float room = c.liftCapacity * u.strength - CarriedLoad(world_, u, true);
            if (room < 0.0f) need = std::max(0.0f, need + room);
        }
        if (u.supply < 0.5f * need || u.fuel < 0.5f * c.missileFuel * u.strength) return Verdict::kSkip;
        const float keep = 0.8f - 0.2f * float(u.pendingOrder.Option(8));
        if (u.strength < keep * u.targetSize) return Verdict::kTaken;
        return Verdict::kFit;
    }

    Verdict Distance(const Unit& u, std::int32_t dDest, std::int32_t& distance) const {
        distance = HexDistance(map_, UnitCoord(u), at_);
        if (dDest != 0 && distance >= dDest) return Verdict::kSkip;  // only diverted to a nearer place
        if (distance <= 1) return Verdict::kSkip;                     // already there
        if (u.movementType == kSeaMovement && distance > u.stepMinutes / 3) return Verdict::kSkip;
        return Verdict::kFit;
    }

    bool SendsLoadedTransport(int k, const Unit& u, const UnitClass& c) const {
        if (!(event_.flags & RegionEvent::navalTransportsFlag) || k != kNavalBranch) return false;
        if (!(c.liftCapacity > 0.0f) || (c.classFlags & kClassNoTransport) || IsCarried(u) || !CarriesUnits(u))
            return false;
        return CarriedLoad(world_, u, false) > 0.0f;
    }

    // ---- Scores and the candidate table ----

    float Score(const Candidate& candidate, std::int32_t distance, const AiResponseEntry& entry) const {
        const Unit& u = *candidate.unit;
        // The fortification percent: a dug-in unit is worth more where it stands.
        float s = (1.0f + 0.01f * float(u.fortification)) * float(distance) / (u.readiness + 0.1f);
        if (u.pendingOrder.orderWord != 0) s *= 2.0f;
        if ((event_.kind == kKindGarrison || event_.kind == kKindCapture) && Reserved(u)) s *= 0.1f;
        if (u.unitFlags & kUnitFullySupplied) s *= 0.2f;
        if (!Reserved(u)) {
            const std::int32_t t = std::int32_t(u.orderMinute - world_.simulation.minute + kWeekMinutes);
            if (t > 0) s *= float(t) * 0.00069444446f;
        }
        if (!(entry.flags & kEntryUnweighted)) {
            const std::uint16_t* e = candidate.unitClass->attackValues;
            float v;
            switch (candidate.branch) {
                case kLandBranch:
                    v = special_ ? float(e[0] + e[1]) : float(e[8] + candidate.unitClass->defenceValues[0]);
                    break;
                case kAirBranch: v = float(e[3] + e[4]); break;
                default: v = float(e[6] + e[7]); break;
            }
            s *= 2000.0f / (v * u.strength + 10.0f);
        }
        return s;
    }

    static bool Accepts(const AiResponseEntry& entry, const Candidate& candidate) {
        const UnitClass& c = *candidate.unitClass;
        if (entry.unitKind != std::int32_t(c.kind)) return false;
        if (entry.flags & kEntryNarrow) {
            if (candidate.branch == kLandBranch && c.speed < kFastLandSpeed) return false;
            if (candidate.branch == kAirBranch && c.group != kNarrowAirGroup) return false;
        }
        return true;
    }

    // A lower score pushes a higher one down the row; among equals the first met keeps its slot.
    void Enter(Candidate candidate, std::int32_t distance) {
        bool scored = false;
        for (int j = 0; j < kCandidates; ++j) {
            const AiResponseEntry& entry = row_->entries[j];
            if (!Accepts(entry, candidate)) continue;
            if (!scored) {
                candidate.score = Score(candidate, distance, entry);
                scored = true;
            }
            Candidate& held = slots_[j];
            if (!held.unit) {
                held = candidate;
                return;
            }
            if (held.score > candidate.score) std::swap(held, candidate);
        }
    }

    // ---- Dispatch ----

    void PostMission(Unit& u, std::uint32_t row, std::uint32_t targetUnit, std::uint32_t count) {
        GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_SET_UNIT_MISSION}, u.ownerSlot);
        command->position = at_.Packed();
        command->args[0] = u.unitId;
        command->args[1] = row;
        command->args[2] = targetUnit;
        command->args[3] = count & 0xFF;
        GameCommand::Post(command);
        tally_.missions += 1;
    }

    // The order of a dispatched unit: counted on the event, and the branch's count lowered.
    void Ordered(Unit& u, int k, std::uint32_t row, std::uint32_t count, std::uint16_t branchCount) {
        PostMission(u, row, event_.unitId, count);
        event_.sent = std::uint16_t(event_.sent + 1);
        if (branchCount != 0 && region_.aiUnitCounts[k] > 0) region_.aiUnitCounts[k] -= 1;
    }

    // Marks the unit sent (kinds 3 and 6 leave a lift free for other events) and wakes a reserve
    // unit; false when a reserve unit cannot be woken.
    bool Assign(Unit& u, bool mark) {
        if (mark) u.SetFlags3(kUnitAiAssigned);
        return !Reserved(u) || u.RequestActivation() != 0;
    }

    // The first long-range order of an event leaves a note to follow the units up.
    void AddFollowUp(std::int32_t adjusted) {
        RegionEvent* followUp = world_.TakeSpareRegionEvent();
        if (!followUp) return;
        followUp->minute = world_.simulation.minute;
        followUp->hex = at_.Packed();
        followUp->amount = std::int16_t(adjusted);
        followUp->kind = kKindFollowUp;
        followUp->value = 1;
        AiPlayer::MergeRegionEvents(region_, followUp, false);
        tally_.followups += 1;
    }

    enum class Next { kGoOn, kCheckWanted, kEnd };

    Next DispatchSlot(const Candidate& candidate) {
        Unit& u = *candidate.unit;
        const UnitClass& c = *candidate.unitClass;
        const int k = candidate.branch;
        const int kind = event_.kind;
        if (u.Flags3() & kUnitActivationPreview) return Next::kGoOn;
        if ((c.classFlags & kClassPlanner) && kind == kKindGarrison && !(event_.amount >= 1500 && special_))
            return Next::kGoOn;
        const Hex* here = HexUnder(world_, u);
        if (!here) return Next::kGoOn;
        const int tU = world_.theatres[here->Theatre()].RegionState(slot_, 0);
        const int aU = world_.theatreAreas[here->TheatreAreaIndex()].RegionState(slot_, 0);
        const std::int32_t adjusted = std::min((aU + tU - 2) * 1000 + std::int32_t(event_.amount), kTopPriority);
        if (adjusted <= 0) return Next::kGoOn;

        float reach = float(adjusted) * 0.125f;
        if (HardGame(world_)) reach *= 2.0f;
        const std::uint16_t branchCount = region_.aiUnitCounts[k];
        if (branchCount > 50) reach *= std::min(1.0f + 0.02f * float(branchCount), 4.0f);
        if (kind == kKindLift || kind == kKindShipLift) reach *= 4.0f;
        if (!claimedHere_) reach *= 0.5f;
        const float w = k == kAirBranch ? 1.0f : 4.0f;
        const std::uint32_t count = std::uint32_t(std::min(adjusted / 2000, 3));
        const float hexScale = float(world_.mapHeader.hexScale);

        if (c.category == kSubmarineBranch || (c.category == kNavalBranch && c.kind != kMissileKind)) {
            const float seaReach = std::min(reach / hexScale, ThirdOfSteps(u));
            if (!(seaReach > candidate.score)) return Next::kCheckWanted;
            if (!Assign(u, kind != kKindShipLift)) return Next::kCheckWanted;
            Ordered(u, k, kOrderMove, count, branchCount);
            return kind == kKindShipLift ? Next::kEnd : Next::kCheckWanted;
        }

        const bool sameTheatre = here->Theatre() == target_->Theatre();
        const bool sameArea = sameTheatre && here->Area() == target_->Area();
        const bool mayLeaveTheatre = AnyTheatre(region_) || kind >= kFirstWideKind;
        if (sameArea || hexScale * candidate.score < std::min(reach, w * c.range + 4.0f * hexScale)) {
            if (!sameTheatre && !mayLeaveTheatre) return Next::kCheckWanted;
            if (!Assign(u, kind != kKindLift)) return Next::kCheckWanted;
            std::uint32_t row = kOrderMove;
            if (kind == kKindGarrison &&
                (c.group == 0 || (branchCount > 100 && adjusted >= 1000 - std::int32_t(branchCount))))
                row = kOrderGarrison;
            Ordered(u, k, row, count, branchCount);
            return AfterOrder(c);
        }

        // Long-range moves: land units of a movement group that may travel far.
        if (c.category != kLandBranch || c.group == 0 || c.kind == kMissileKind || NoLongRange(u))
            return Next::kCheckWanted;
        const int aP = world_.theatreAreas[target_->TheatreAreaIndex()].RegionState(slot_, 0);
        if (!sameTheatre) {
            const std::int32_t far = HexDistance(map_, UnitCoord(u), at_);
            if (far > kFarTheatreDistance) {
                if (!(AnyTheatre(region_) || (kind >= kFirstWideKind && adjusted > 9500)))
                    return Next::kCheckWanted;
                const int tP = world_.theatres[target_->Theatre()].RegionState(slot_, 0);
                if (region_.regionType == kRegionHuman ? !(tP > tU) : !(tP >= tU)) return Next::kCheckWanted;
                if (!Assign(u, kind != kKindLift)) return Next::kCheckWanted;
                Ordered(u, k, kOrderLongRange, count, branchCount);
                if (event_.sent == 1) AddFollowUp(adjusted);
                return AfterOrder(c);
            }
            if (!mayLeaveTheatre) return Next::kCheckWanted;
        }
        if (!(aP > aU)) return Next::kCheckWanted;
        if (!Assign(u, kind != kKindLift)) return Next::kCheckWanted;
        Ordered(u, k, kOrderMove, count, branchCount);
        return AfterOrder(c);
    }

    // A garrison event takes one ordinary unit per answer.
    Next AfterOrder(const UnitClass& c) const {
        if (event_.kind == kKindGarrison && !(c.classFlags & kClassPlanner)) return Next::kEnd;
        return Next::kCheckWanted;
    }

    void Dispatch() {
        for (std::uint32_t n = 0; n < std::uint32_t(kCandidates); ++n) {
            // The start turns with the clock, so that equal events spread their units.
            const std::uint32_t b = (TickCountMs() & 3u) == 0 ? 1u : 0u;
            const std::uint32_t index = (std::uint32_t(event_.sent) + b + n) % std::uint32_t(kCandidates);
            Candidate& candidate = slots_[index];
            Next next = Next::kCheckWanted;
            if (candidate.unit) {
                const std::uint16_t sentBefore = event_.sent;
                next = DispatchSlot(candidate);
                // The rotation follows the sent count and may come back to a slot whose unit is
                // already on its way: that unit is not ordered (or counted) twice.
                if (event_.sent != sentBefore) candidate.unit = nullptr;
            }
            if (next == Next::kEnd) return;
            if (next == Next::kCheckWanted && HasAllItWants(event_)) return;
        }
    }

    World& world_;
    Region& region_;
    RegionEvent& event_;
    const std::uint8_t slot_;
    const HexMapShape map_;
    AiActivityCounts& tally_;
    const AiRequestResponseRow* row_ = nullptr;
    const Hex* target_ = nullptr;
    HexCoord at_;
    bool special_ = false;
    bool claimedHere_ = false;
    Candidate slots_[kCandidates];
};

}  // namespace

void AiPlayer::RespondToEvent(Region& region, RegionEvent& event) { EventResponse(region, event).Run(); }

}  // namespace vt
