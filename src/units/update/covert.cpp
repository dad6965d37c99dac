// The operation of a covert unit (class 349): the check of its home base, the start of an ordered
// operation (the strength the programme does not need stays at home), the jump to the target hex
// twelve hours after the order, the minute's detection roll against the hex's defenders,
// sabotage, theft of technologies and designs, incitement, the end of the programme's time and the
// way home, where the unit may rejoin a team of its base.
//
// Every chance is a pure function of the unit, the date, the minute and the game seed, so every
// machine rolls alike without drawing on the world's generator. Runs for covert units only and
// allocates nothing.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/interface_state.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_activity.h"
#include "units/unit_class.h"
#include "units/update/minute_update.h"
#include "units/upkeep_rules.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/lookups.h"
#include "world/simulation.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

using F2 = UnitClass::ClassFlag2;

// The low byte of UnitOrder::missionFlags: any bit is an operation under way.
constexpr std::uint32_t kOperationBits = 0xFF;
constexpr std::uint32_t kOperationTheft = 0x02;
constexpr std::uint32_t kOperationSabotage = 0x04;
constexpr std::uint32_t kOperationIncitement = 0x08;
constexpr std::uint32_t kOperationKinds = kOperationTheft | kOperationSabotage | kOperationIncitement;
constexpr std::uint32_t kOperationMayTargetOwnGround = 0x80;
// UnitOrder::orderFlags: the operation has started (strength split off, counted out).
constexpr std::uint32_t kOperationStarted = 0x4000000;

constexpr std::uint32_t kInfiltrationDelay = 720;  // twelve game hours after the order
constexpr std::uint32_t kMinutesPerDay = 1440;

// Detection: the modulus per point of training, what each defender adds.
constexpr float kDetectionPerTraining = 500000.0f;
constexpr float kIntelligenceFacilityDefence = 20.0f;
constexpr std::int64_t kAnyDefenceMargin = 20;
constexpr float kMarginPerDefence = 4.0f;

// The chances' moduli.
constexpr float kSabotageMinutes = 5760.0f;
constexpr float kTheftMinutesPerLevel = 1440.0f;
constexpr float kTheftMinutes = 4320.0f;
constexpr float kTheftExperienceCap = 3.0f;
constexpr std::uint32_t kIncitementModulus = 200009;
constexpr std::uint32_t kFacilitySlots = 7;

// Targets of a theft: the facility class that holds technologies, the four that hold designs (by
// movement type 0..3), and the range of design ids a roll can name.
constexpr std::uint32_t kTechnologyVaultClass = 21100;
constexpr std::uint32_t kFirstDesignVaultClass = 21210;
constexpr std::uint32_t kDesignVaultClasses = 4;
constexpr std::uint32_t kDesignRollRange = 22000;

// What the operations do.
constexpr float kSabotageDamage = 0.7f;
constexpr float kSabotageExperience = 0.05f;
constexpr float kTheftExperience = 0.1f;
constexpr float kIncitementExperience = 0.1f;
constexpr float kIncitementGateLimit = 0.55f;
constexpr float kPoliticAfterIncitement = 0.9f;
constexpr float kCivilianApprovalAfterIncitement = 0.96f;
constexpr float kMilitaryApprovalAfterIncitement = 0.98f;
constexpr float kSphereAfterIncitement = 0.96f;

// The diplomatic cost of a unit caught outside a war.
constexpr float kCaughtGrievance = 0.1f;
constexpr float kCaughtOpinion = -0.01f;

// News.
constexpr std::uint32_t kNewsOurAgentsCaught = 29;        // to the owner: where, by whom
constexpr std::uint32_t kNewsForeignAgentsCaught = 25;    // to the hex's owner
constexpr std::uint32_t kNewsAgentsCaughtAll = 30;        // to every region
constexpr std::uint32_t kNewsOperationGivenUp = 818;
constexpr std::uint32_t kNewsTechnologyStolen = 841;      // to the thief
constexpr std::uint32_t kNewsTechnologyLost = 833;        // to the victim
constexpr std::uint32_t kNewsDesignStolen = 908;
constexpr std::uint32_t kNewsDesignLost = 907;
constexpr std::uint32_t kNewsSabotageDone = 856;          // k < 10: the facility damaged
constexpr std::uint32_t kNewsSabotageSuffered = 847;
constexpr std::uint32_t kNewsSabotageDoneOther = 857;     // else: the second wording
constexpr std::uint32_t kNewsSabotageSufferedNamed = 848;
constexpr std::uint32_t kNewsIncitementDone = 890;
constexpr std::uint32_t kNewsIncitementSuffered = 881;

// A modulus from a float figure: truncated as every game value is, and one where the figure
// leaves nothing (a training of 0 or a tiny one), so that no chance divides by zero.
std::uint32_t ModulusOf(float figure) {
    const std::uint32_t m = std::uint32_t(TruncateToInt32(figure));
    return m != 0 ? m : 1;
}

// The intelligence facility that guards a hex against covert units (facility type 12).
bool IsIntelligenceFacility(const Unit& unit, const UnitClass& c) {
    return (unit.unitFlags & kUnitFacility) && (c.classFlags2 & F2::base) &&
           !(c.classFlags2 & (F2::complex | F2::city | F2::industrial)) &&
           c.facilityRole == UnitClass::kRoleIntelligence;
}

// The unit's home base: the live facility of its slot on its home hex, active and on its owner's
// ground. Null when the unit has lost it.
const Unit* HomeBase(const World& world, const Unit& unit) {
    const std::uint32_t home = unit.confirmedOrder.homeHex;
    const Hex* hex = home != 0 ? HexAtPacked(world, home) : nullptr;
    if (!hex || hex->ownerSlot != unit.ownerSlot) return nullptr;
    const Unit* base = LiveFacilityInSlot(world, *hex, unit.facilitySlot);
    return base && IsActive(*base) ? base : nullptr;
}

// The one mission reset, in both order copies.
void EndOperation(Unit& unit) {
    unit.CancelOrders(false);
    unit.CancelOrders(true);
}

void ClearOperationOrdered(Region& owner) {
    owner.pendingState.ClearStateFlags(kStateOperationOrdered);
    owner.confirmedState.ClearStateFlags(kStateOperationOrdered);
}

// Takes the operation's strength off the owner's count of covert strength out on operations, never
// below 0.
void CountBackIn(Region& owner, float operationStrength) {
    const std::int32_t points = std::max(TruncateToInt32(operationStrength), 0);
    owner.covertStrength = std::uint16_t(owner.covertStrength - std::min<std::int32_t>(owner.covertStrength, points));
}

// The update ends with the unit destroyed. A unit lost while its operation had started no longer
// counts as out on one.
void DestroyCovertUnit(MinuteUpdateContext& c, Region* owner, float operationStrength) {
    Unit& u = *c.unit;
    if (owner && (u.confirmedOrder.missionFlags & kOperationBits) && (u.confirmedOrder.orderFlags & kOperationStarted))
        CountBackIn(*owner, operationStrength);
    u.Destroy(1);
    c.updateEnded = true;
}

// Start: the strength the programme does not need stays at home as a team of the same base; the
// rest goes out and is counted as out.
void StartOperation(World& world, Unit& u, Region& owner, float operationStrength) {
    if (operationStrength < u.strength) {
        Unit* made[1] = {nullptr};
        owner.BuildAndPlaceUnits(kCovertUnitClass, 1, u.PackedPosition(), 0, 0, made, 1);
        if (Unit* stays = made[0]) {
            stays->strength = u.strength - operationStrength;
            stays->targetSize = u.targetSize - operationStrength;
            SetFacilitySlot(world, *stays, u.facilitySlot);
        }
        u.strength = operationStrength;
        u.targetSize = operationStrength;
        ComputeCombatValues(u);
    }
    owner.covertStrength = std::uint16_t(owner.covertStrength + TruncateToInt32(operationStrength));
    RequestScreenRefresh();
    ClearOperationOrdered(owner);
    u.confirmedOrder.orderFlags |= kOperationStarted;
    CountConfirmedOrderChange(u);
    world.unitActivity.covertStarted += 1;
}

// The unit leaves the hex it stands on: out of the chain, the hex's presence bits set again.
void LeaveHex(Hex& hex, Unit& u) {
    hex.UnlinkUnit(&u);
    hex.RecomputePassageBits();
}

// The unit's roll for the minute, in unsigned 32-bit arithmetic that wraps.
std::uint32_t MinuteRoll(const World& world, const Unit& u) {
    const std::uint32_t date = world.simulation.currentDate;
    const std::uint32_t minute = world.simulation.minute;
    return (date + 4u * ((2u * u.unitId) ^ minute) + world.gameSetup.gameSeed) * u.unitId * u.orderMinute + date;
}

// What the hex's owner has there against covert units: its intelligence facilities and its own
// covert teams.
float DefenceOf(const World& world, const Hex& hex, std::uint8_t defenderSlot) {
    float defence = 0.0f;
    for (const Unit* at = FirstUnitOnHex(world, hex); at; at = NextUnitOnHex(*at)) {
        if (IsDestroyed(*at) || at->classId == 0 || !IsActive(*at) || IsCarried(*at) || at->ownerSlot != defenderSlot)
            continue;
        const UnitClass* c = UnitClassOf(*at);
        if (c && IsIntelligenceFacility(*at, *c)) defence += kIntelligenceFacilityDefence;
        if (at->unitFlags & kUnitCovert) defence += at->strength;
    }
    return defence;
}

bool IsCaught(std::uint32_t roll, float training, float defence) {
    const std::uint32_t m = ModulusOf(training * kDetectionPerTraining);
    const std::int64_t limit = (defence > 0.0f ? kAnyDefenceMargin : 0) + TruncateToInt32(kMarginPerDefence * defence);
    return std::int64_t(roll % m) <= limit;
}

// Caught: a region not at war with the hex's owner pays for it in grievance (its master's, for a
// colony) and world opinion; everyone hears of it and the unit is lost.
void Caught(MinuteUpdateContext& c, World& world, Region& owner, Region& victim, std::uint32_t hexWord,
            float operationStrength) {
    const Unit& u = *c.unit;
    const std::uint8_t victimSlot = victim.slotIndex;
    const RegionState& stance = owner.confirmedState;
    if (stance.alliedSet.Has(victimSlot) || !stance.atWarSet.Has(victimSlot)) {
        Region* master = victim.FindMaster();
        (master ? *master : victim).AddGrievance(owner.slotIndex, kCaughtGrievance);
        owner.SpreadWorldOpinion(kCaughtOpinion, 1.0f, 0.0f, 0.1f, 0.1f, 0.0f, -0.5f);
    }
    NewsServices& news = TheNewsServices();
    news.Post(owner, owner.slotIndex, kNewsOurAgentsCaught, victimSlot, hexWord);
    news.Post(victim, victimSlot, kNewsForeignAgentsCaught, owner.slotIndex, u.confirmedOrder.missionWord, hexWord);
    news.PostToAll(owner, kNewsAgentsCaughtAll, kNewsAgentsCaughtAll, kNewsAgentsCaughtAll, kNewsAgentsCaughtAll,
                   victimSlot, owner.slotIndex);
    world.unitActivity.covertCaught += 1;
    DestroyCovertUnit(c, &owner, operationStrength);
}

void Succeeded(World& world, Unit& u) {
    EndOperation(u);
    world.unitActivity.covertSucceeded += 1;
}

// The first live facility of the hex in facility slot `slotRoll` mod 7.
Unit* FacilityInRolledSlot(const World& world, const Hex& hex, std::uint32_t slotRoll) {
    return LiveFacilityInSlot(world, hex, std::uint8_t(slotRoll % kFacilitySlots));
}

bool Sabotage(World& world, Unit& u, Region& owner, Region& victim, const Hex& hex, std::uint32_t roll) {
    const std::uint32_t minute = world.simulation.minute;
    if (roll % ModulusOf(kSabotageMinutes / u.quality) != 0) return false;
    Unit* target = FacilityInRolledSlot(world, hex, u.unitId + minute);
    if (!target) return false;
    const std::uint32_t classId = target->classId;
    const std::uint32_t at = target->PackedPosition();
    NewsServices& news = TheNewsServices();
    if ((owner.slotIndex + minute) % 20 < 10) {
        news.Post(owner, owner.slotIndex, kNewsSabotageDone, classId, victim.slotIndex, at);
        news.Post(victim, victim.slotIndex, kNewsSabotageSuffered, classId, at);
    } else {
        news.Post(owner, owner.slotIndex, kNewsSabotageDoneOther, classId, victim.slotIndex, at);
        news.Post(victim, victim.slotIndex, kNewsSabotageSufferedNamed, classId, owner.slotIndex, at);
    }
    target->strength *= kSabotageDamage;
    ComputeCombatValues(*target);
    u.equipment += kSabotageExperience;
    return true;
}

// Whether the thief lacks the item and knows every prerequisite tech it needs.
bool ThiefCanUse(Region& thief, std::uint32_t kind, std::uint32_t item) {
    return thief.HasPrerequisitesFor(nullptr, kind, item) != 0;
}

bool StealTechnology(World& world, Unit& u, Region& owner, Region& victim, std::uint32_t hexWord, std::uint32_t v) {
    const std::int32_t techs = world.simulation.techCount;
    if (techs <= 0) return false;  // a world without techs has none to steal
    const std::uint32_t t = v % std::uint32_t(techs);
    const Tech* tech = DefinedTechAt(world, t);
    if (!tech || !tech->knownBy.Has(victim.slotIndex) || tech->knownBy.Has(owner.slotIndex) ||
        !ThiefCanUse(owner, ResearchProject::kTech, t))
        return false;
    CancelSharedProject(world, owner, ResearchProject::kTech, t);
    world.techs[t].knownBy.Add(owner.slotIndex);
    NewsServices& news = TheNewsServices();
    news.Post(owner, owner.slotIndex, kNewsTechnologyStolen, victim.slotIndex, t, hexWord);
    news.Post(victim, victim.slotIndex, kNewsTechnologyLost, t, hexWord);
    u.equipment += kTheftExperience;
    return true;
}

bool StealDesign(World& world, Unit& u, Region& owner, Region& victim, std::uint32_t hexWord, std::uint32_t v,
                 std::uint32_t movementType) {
    const std::uint32_t design = v % kDesignRollRange;
    // Design 0 is known to everyone, so a thief never lacks it; the known tests bound the index.
    if (!RegionKnowsDesign(world, design, victim.slotIndex) || RegionKnowsDesign(world, design, owner.slotIndex))
        return false;
    UnitClass& c = world.unitClasses[design];
    if (std::uint32_t(c.Branch()) != movementType || !ThiefCanUse(owner, ResearchProject::kUnitDesign, design))
        return false;
    CancelSharedProject(world, owner, ResearchProject::kUnitDesign, design);
    c.knownBy.Add(owner.slotIndex);
    NewsServices& news = TheNewsServices();
    news.Post(owner, owner.slotIndex, kNewsDesignStolen, victim.slotIndex, design, c.kind, hexWord);
    news.Post(victim, victim.slotIndex, kNewsDesignLost, design, c.kind, hexWord);
    u.equipment += kTheftExperience;
    return true;
}

bool Theft(World& world, Unit& u, Region& owner, Region& victim, const Hex& hex, std::uint32_t hexWord,
           std::uint32_t roll) {
    const float level = float(world.gameSetup.effectiveDifficulty[2]);
    const float skill = u.quality * sqrtf(1.0f + std::min(u.equipment, kTheftExperienceCap));
    const std::uint32_t m = ModulusOf((kTheftMinutesPerLevel * level + kTheftMinutes) / skill);
    // A first tech that takes one day to research is the rules' way of letting every theft through.
    const bool always = world.techs && world.simulation.techCount > 0 && world.techs[0].days == 1.0f;
    if (roll % m != 0 && !always) return false;
    const Unit* target = FacilityInRolledSlot(world, hex, u.unitId + roll);
    if (!target) return false;
    const std::uint32_t v = u.unitId + roll;
    if (target->classId == kTechnologyVaultClass || hexWord == victim.confirmedState.PackedCapital())
        return StealTechnology(world, u, owner, victim, hexWord, v);
    const std::uint32_t vault = std::uint32_t(target->classId) - kFirstDesignVaultClass;
    if (vault < kDesignVaultClasses) return StealDesign(world, u, owner, victim, hexWord, v, vault);
    return false;
}

bool Incitement(World& world, Unit& u, Region& owner, Region& victim, std::uint32_t hexWord, std::uint32_t roll) {
    if (roll % kIncitementModulus != 0) return false;
    if ((victim.regionFlags & kRegionSphereLeader) || victim.IsHuman() || !(victim.incitementGate < kIncitementGateLimit))
        return false;
    std::uint32_t k = world.simulation.currentDate % 6;
    if (k == 4) k = 5;
    victim.politic *= kPoliticAfterIncitement;
    victim.civapproval *= kCivilianApprovalAfterIncitement;
    victim.milapproval *= kMilitaryApprovalAfterIncitement;
    victim.sphere *= kSphereAfterIncitement;
    NewsServices& news = TheNewsServices();
    news.Post(owner, owner.slotIndex, kNewsIncitementDone, k, victim.slotIndex, hexWord);
    news.Post(victim, victim.slotIndex, kNewsIncitementSuffered, k, hexWord);
    u.equipment += kIncitementExperience;
    return true;
}

// The operation's minute on the target's ground: the detection roll, then each operation still
// ordered. False when the update has ended (the unit was caught).
bool OperateOnForeignGround(MinuteUpdateContext& c, World& world, Region& owner, Region& victim, Hex& hex,
                            float operationStrength) {
    Unit& u = *c.unit;
    const std::uint32_t hexWord = u.PackedPosition();
    const std::uint32_t roll = MinuteRoll(world, u);
    if (IsCaught(roll, u.quality, DefenceOf(world, hex, victim.slotIndex))) {
        Caught(c, world, owner, victim, hexWord, operationStrength);
        return false;
    }
    const auto ordered = [&u](std::uint32_t bit) { return (u.confirmedOrder.missionFlags & bit) != 0; };
    if (ordered(kOperationSabotage) && Sabotage(world, u, owner, victim, hex, roll)) Succeeded(world, u);
    if (ordered(kOperationTheft) && Theft(world, u, owner, victim, hex, hexWord, roll)) Succeeded(world, u);
    if (ordered(kOperationIncitement) && Incitement(world, u, owner, victim, hexWord, roll)) Succeeded(world, u);
    return true;
}

// Minutes since the order, 0 while the clock stands behind it (an order field from a file).
std::uint32_t MinutesSinceOrder(const World& world, const Unit& u) {
    const std::uint32_t minute = world.simulation.minute;
    return minute >= u.orderMinute ? minute - u.orderMinute : 0;
}

// An operation toward the unit's own home or its owner's ground (unless the order allows it), or
// from a hex it cannot stand on, is called off.
bool MustCancel(const World& world, const Unit& u, const Region& owner) {
    const UnitOrder& order = u.confirmedOrder;
    const std::uint32_t destination = order.destination.Packed();
    if (u.hexStepMinutes == 0 || destination == order.homeHex) return true;
    if (order.missionFlags & kOperationMayTargetOwnGround || destination == 0) return false;
    const Hex* target = HexAtPacked(world, destination);
    return target && target->ownerSlot == owner.slotIndex;
}

// The operation while it goes on. False when the update has ended.
bool RunOperation(MinuteUpdateContext& c, World& world, Region& owner, float operationStrength, float days) {
    Unit& u = *c.unit;
    u.unitFlags &= ~kUnitUpdatedThisMinute;
    if (!(u.confirmedOrder.orderFlags & kOperationStarted)) StartOperation(world, u, owner, operationStrength);
    if (std::uint64_t(world.simulation.minute) <= std::uint64_t(u.orderMinute) + kInfiltrationDelay) return true;

    // Infiltration: the unit appears at the target; nothing more in the minute of arrival.
    const std::uint32_t destination = u.confirmedOrder.destination.Packed();
    if (destination != 0 && destination != u.PackedPosition()) {
        LeaveHex(*c.ownHex, u);
        Hex* arrived = u.PlaceAtHex(destination, false, 0);
        if (!arrived || IsDestroyed(u)) {
            c.updateEnded = true;
            return false;
        }
        if (c.baseHex == c.ownHex) c.baseHex = arrived;
        c.ownHex = arrived;
        ReadOwnHex(world, c);
        return true;
    }

    Hex& hex = *c.ownHex;
    Region* victim = world.RegionAtSlot(hex.ownerSlot);
    if (victim && victim != &owner && !OperateOnForeignGround(c, world, owner, *victim, hex, operationStrength))
        return false;

    const float daysSinceOrder = float(MinutesSinceOrder(world, u) / kMinutesPerDay);
    if (daysSinceOrder > days) {
        if (u.confirmedOrder.missionFlags & kOperationKinds)
            TheNewsServices().Post(owner, owner.slotIndex, kNewsOperationGivenUp, hex.ownerSlot, owner.slotIndex,
                                   u.PackedPosition());
        EndOperation(u);
    }
    return true;
}

// A team of the unit's base and owner waiting at home, which takes the returning unit in.
Unit* WaitingTeam(const World& world, const Hex& home, const Unit& u) {
    for (Unit* at = FirstUnitOnHex(world, home); at; at = NextUnitOnHex(*at))
        if (at != &u && !IsDestroyed(*at) && (at->unitFlags & kUnitCovert) && at->facilitySlot == u.facilitySlot &&
            at->ownerSlot == u.ownerSlot && !(at->confirmedOrder.orderFlags & kOperationStarted))
            return at;
    return nullptr;
}

// The way home once no operation is under way. False when the update has ended.
bool ReturnHome(MinuteUpdateContext& c, World& world, Region& owner, bool hadOperation, float operationStrength) {
    Unit& u = *c.unit;
    if (hadOperation) CountBackIn(owner, operationStrength);
    const std::uint32_t home = u.confirmedOrder.homeHex;
    if (home != 0 && home != u.PackedPosition()) {
        LeaveHex(*c.ownHex, u);
        if (const Hex* homeHex = HexAtPacked(world, home); Unit* team = homeHex ? WaitingTeam(world, *homeHex, u) : nullptr) {
            team->strength += u.strength;
            team->targetSize += u.targetSize;
            team->equipment += u.equipment;
            ComputeCombatValues(*team);
            // Its place at the base passes to the team with its strength.
            u.confirmedOrder.homeHex = 0;
            u.Destroy(1);
            c.updateEnded = true;
            return false;
        }
        Hex* arrived = u.PlaceAtHex(home, false, 0);
        if (!arrived || IsDestroyed(u)) {
            c.updateEnded = true;
            return false;
        }
        if (c.baseHex == c.ownHex) c.baseHex = arrived;
        c.ownHex = arrived;
        ReadOwnHex(world, c);
    }
    ClearOperationOrdered(owner);
    return true;
}

}  // namespace

void RunCovertOperation(MinuteUpdateContext& c) {
    World& world = TheWorld();
    Unit& u = *c.unit;
    Region* owner = c.owner;
    const TrainingProgramme& programme = SpecialMissionOf(world, u.confirmedOrder);
    const float operationStrength = programme.OperationStrength();
    if (!owner || !c.ownHex || !HomeBase(world, u)) {
        DestroyCovertUnit(c, owner, operationStrength);
        return;
    }
    const bool hadOperation = (u.confirmedOrder.missionFlags & kOperationBits) != 0;
    if (hadOperation && MustCancel(world, u, *owner)) EndOperation(u);

    if (u.confirmedOrder.missionFlags & kOperationBits) {
        if (!RunOperation(c, world, *owner, operationStrength, programme.days)) return;
        if (u.confirmedOrder.missionFlags & kOperationBits) return;
    }
    ReturnHome(c, world, *owner, hadOperation, operationStrength);
}

}  // namespace vt
