// The day of a reserve unit: a fifth of its active upkeep, readiness lost and morale slipping,
// and the training programme it follows, which costs a fee per unit of strength each day there
// is money for it and ends with a training grade and the unit's call to active service. Missiles
// in stock pay their full upkeep and are only counted.
#include <algorithm>

#include "platform/log.h"
#include "regions/region.h"
#include "units/combat_value.h"
#include "units/daily_upkeep.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/upkeep_rules.h"
#include "world/data_tables.h"
#include "world/float_convert.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kReserveUpkeepShare = 0.2f;
constexpr float kReserveMoraleSlip = 0.9f;
constexpr float kTrainingMoraleGain = 1.1f;
constexpr float kTrainingEfficiencyGain = 1.01f;
constexpr std::uint8_t kSkillTrainedUpTo = 200;  // a skill byte at this or above is not raised
constexpr std::uint32_t kTrainingGradeMask = 0x1E;
constexpr int kGradedProgrammes = 5;               // programmes 1 to 4 give grades 0x2 to 0x10

// The programme the unit's order names when the unit may follow it: an index of the table, open
// to the unit's branch, lasting 1 to 255 whole days. Null otherwise (orders from a peer's command,
// a scenario row or a game image can name anything).
const TrainingProgramme* UsableProgramme(const World& world, const Unit& unit) {
    const std::uint32_t p = unit.confirmedOrder.missionCount;
    if (p == 0 || p >= std::uint32_t(kTrainingProgrammes)) return nullptr;
    const TrainingProgramme& programme = world.trainingProgrammes[p];
    if (!(programme.branchMask & (1u << (unit.queueIndex & 31))) || programme.WholeDays() == 0) return nullptr;
    return &programme;
}

void DropTraining(Unit& unit) {
    unit.confirmedOrder.missionFlags &= ~kMissionTraining;
    unit.pendingOrder.missionFlags &= ~kMissionTraining;
    unit.trainingDaysLeft = 0;
}

// A skill byte raised by a day's share of the programme's gain, which stays within the byte.
std::uint8_t TrainedSkill(std::uint8_t skill, float gain, std::int32_t days) {
    if (skill >= kSkillTrainedUpTo) return skill;
    const std::int32_t step = TruncateToInt32(gain) / days;
    return std::uint8_t(std::clamp<std::int64_t>(std::int64_t(skill) + step, 0, 255));
}

// One day of the unit's training. The order is checked every day, since it can change while the
// programme runs.
void TrainingDay(World& world, Region& owner, Unit& unit) {
    const TrainingProgramme* programme = UsableProgramme(world, unit);
    if (!programme) {
        if (unit.trainingDaysLeft != 0)
            LogLine("Unit %u drops its training: programme %u is not one it can follow", unit.unitId,
                    unsigned(unit.confirmedOrder.missionCount));
        DropTraining(unit);
        return;
    }
    if (unit.trainingDaysLeft == 0) {  // the programme starts; the first day of it is tomorrow's
        unit.trainingDaysLeft = std::uint8_t(programme->WholeDays());
        return;
    }
    if (!(owner.treasury > 0.0f)) return;  // a day without money is put off, not lost
    const std::int32_t days = programme->WholeDays();
    unit.equipment += programme->experienceGain / programme->days * 0.01f;
    for (int k = 0; k < 4; ++k) unit.garrisonCount[k] = TrainedSkill(unit.garrisonCount[k], programme->skillGains[k], days);
    unit.trainingDaysLeft -= 1;
    const float fee = programme->costPerStrength * unit.strength;
    owner.trainingCost += fee;
    owner.treasury -= fee;
    unit.quality *= kTrainingMoraleGain;
    unit.readiness *= kTrainingEfficiencyGain;
    if (unit.trainingDaysLeft != 0) return;

    const std::uint32_t p = unit.confirmedOrder.missionCount;
    if (p < kGradedProgrammes) unit.unitFlags = (unit.unitFlags & ~kTrainingGradeMask) | (1u << p);
    for (UnitOrder* order : {&unit.confirmedOrder, &unit.pendingOrder}) {
        order->missionCount = 0;
        order->missionFlags &= ~kMissionTraining;
    }
    unit.ActivateFromReserve(false);
    unit.ActivateFromReserve(true);
}

}  // namespace

void ReserveUnitDailyUpkeep(UnitUpkeepDay& day, Unit& unit) {
    World& world = day.world;
    Region& region = day.region;
    UnitClass* c = CountedClassOf(world, unit);
    if (!c) return;
    const bool local = IsLocalRegion(world, region);
    if (c->IsMissile()) {
        region.unitUpkeepCost += UnitDayUpkeep(world, region, unit, *c);
        const std::int32_t strength = TruncateToInt32(unit.strength);
        DayMissileStrength(region, *c, true) += strength;
        if (local) c->localReserve = std::uint16_t(c->localReserve + strength);
        RecordUnitStatistics(world, region, unit);
        return;
    }
    DriftTowardTargets(world, region, unit);
    region.unitUpkeepCost += UnitDayUpkeep(world, region, unit, *c) * kReserveUpkeepShare;
    region.reserveUnitsByBranchToday[c->category & 3] += 1;
    region.unitsByBranch[c->category & 3] += 1;
    unit.quality *= kReserveMoraleSlip;
    unit.condition = 0.0f;
    if (unit.confirmedOrder.missionFlags & kMissionTraining) TrainingDay(world, region, unit);
    ComputeCombatValues(unit);
    if (const Hex* hex = HexAt(world, unit.x, unit.y)) {
        if (local) CountInTheatre(world, *hex, kUnitCountReserve, unit.movementType);
        MarkAreaUnitsPresent(world, *hex);
    }
    if (local) c->localReserve += 1;
    RecordUnitStatistics(world, region, unit);
}

}  // namespace vt
