// The daily strategy pass of a computer region that is a colony. A colony leaves its forces to its
// master: it keeps its own AI builds off, gives money to, trades with and sells units to its
// master only, joins the master's wars against its own neighbours, and can surrender. It makes no
// treaty offer and no peace of its own.
//
// The simulation changes both regions' records as the pass reads them: each figure the pass judges
// is read by a small reader that writes nothing shared (MasterInPlay, SwitchesOn, StrategySurrenderDue,
// ColonyPartner, MasterDraw, StanceOfMaster, HatesMaster, JoinsMasterAgainst).
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/strategy_pass.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kMissileSwitch = 3;
constexpr int kBuildSwitches = 4;
constexpr std::uint32_t kFirstBuildSwitch = 0x100;      // stateFlags: 0x100 << switch
constexpr std::uint32_t kNoProductDeals = 0x80;         // the master's TargetPolicy::flags toward the colony
constexpr std::uint32_t kNoUnitSales = 0x40;
constexpr float kHatred = -0.9f;                        // both relations below: no wars for the master

// The colony's master while it is in play; null without one (or for a record that names itself).
Region* MasterInPlay(const Region& colony) {
    Region* master = colony.FindMaster();
    return master && master->IsLive() && master != &colony ? master : nullptr;
}

std::uint32_t SwitchesOn(const Region& colony) { return colony.pendingState.stateFlags; }

// The master as the colony's deals and sales see it.
StrategyPartner ColonyPartner(const Region& colony, Region& master) {
    StrategyPartner partner{master};
    partner.slot = master.slotIndex;
    partner.computer = master.regionType != kRegionHuman;
    partner.rel = colony.relation[master.slotIndex];
    return partner;
}

// Rm: the master's treasury term, the colony's R and the master's slot.
std::uint32_t MasterDraw(const Region& master, std::uint32_t r) {
    return TreasuryDrawTerm(master.treasury) + r + master.slotIndex;
}

std::uint32_t StanceOfMaster(const Region& master, std::uint8_t colonySlot) {
    return master.pendingState.regionSettings[colonySlot].flags;
}

bool HatesMaster(const Region& colony, std::uint8_t m) {
    return colony.relation[m] < kHatred && colony.civilianRelation[m] < kHatred;
}

// Whether the colony joins its master's war on region k: a live neighbour that the master fights
// and is not allied with, unless the colony is at war with it already (and not allied with it too).
bool JoinsMasterAgainst(const World& world, const Region& colony, const Region& master, std::int32_t k) {
    if (k == colony.slotIndex || k == master.slotIndex || !colony.contactSet.Has(k)) return false;
    const Region* other = world.RegionAtSlot(k);
    if (!other || !other->IsLive()) return false;
    const RegionState& theirs = master.confirmedState;
    const RegionState& ours = colony.confirmedState;
    if (theirs.alliedSet.Has(k) || !theirs.atWarSet.Has(k)) return false;
    return ours.alliedSet.Has(k) || !ours.atWarSet.Has(k);
}

void JoinMastersWars(StrategyPass& pass, const Region& master) {
    const std::int32_t last = pass.world.simulation.LastRegionSlot();
    for (std::int32_t k = 1; k <= last; ++k) {
        if (!JoinsMasterAgainst(pass.world, pass.region, master, k)) continue;
        PostStrategyCommand(pass.slot, CMD_DECLARE_WAR, std::uint32_t(k));
        pass.tally.wars += 1;
    }
}

}  // namespace

void PlanColonyStrategy(StrategyPass& pass) {
    Region& colony = pass.region;
    Region* master = MasterInPlay(colony);
    // Without a master in play the colony keeps only its missile builds going.
    if (!master) {
        PostStrategyCommand(pass.slot, CMD_SET_BUILD_SWITCH, kMissileSwitch, 1);
        return;
    }
    // Each switch is read again after the last one's command has changed the pending copy.
    for (int k = 0; k < kBuildSwitches; ++k)
        if (SwitchesOn(colony) & (kFirstBuildSwitch << k))
            PostStrategyCommand(pass.slot, CMD_SET_BUILD_SWITCH, std::uint32_t(k), 0);

    pass.rm = MasterDraw(*master, pass.r);
    pass.surrender = StrategySurrenderDue(colony, false);  // no land-unit condition for a colony

    StrategyPartner partner = ColonyPartner(colony, *master);
    GiveMasterMoney(pass, partner);
    const std::uint32_t stance = StanceOfMaster(*master, pass.slot);
    if (!(stance & kNoProductDeals)) MakeColonyProductDeals(pass, partner);
    if (!(stance & kNoUnitSales)) OfferColonyUnitSale(pass, partner);

    if (pass.surrender) {
        SurrenderAfterPass(pass);
        return;
    }
    if (pass.diff2 > 1 && !HatesMaster(colony, master->slotIndex)) JoinMastersWars(pass, *master);
}

void AiPlayer::PlanStrategyAsColony(Region& region) {
    StrategyPass pass(TheWorld(), region);
    PlanColonyStrategy(pass);
}

}  // namespace vt
