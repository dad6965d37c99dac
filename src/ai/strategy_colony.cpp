// The daily strategy pass of a computer region that is a colony. A colony leaves its forces to its
// master: it keeps its own AI builds off, gives money to, trades with and sells units to its
// master only, joins the master's wars against its own neighbours, and can surrender. It makes no
// treaty offer and no peace of its own.
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/build_planner.h"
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

void PostColonyCommand(const StrategyPass& pass, std::uint32_t code, std::uint32_t a0, std::uint32_t a1 = 0) {
    PostPlannerCommand(code, pass.slot, HexCoord(), a0, a1);
}

// The colony gives up when it is losing the land and the will to fight, or under heavy pressure.
bool ColonySurrenders(const Region& colony) {
    const std::int64_t lost = std::int64_t(colony.hexesLost[0]) - colony.hexesGained[0];
    return (4.0f * colony.civapproval + colony.milapproval < 1.0f && float(lost) > 3.0f * float(colony.hexCount) &&
            colony.threatLevel > 60) ||
           colony.threatLevel > 200;
}

// War on every live neighbour of the colony that the master fights and is not allied with, unless
// the colony is at war with it already (and not allied with it too).
void JoinMastersWars(StrategyPass& pass, const Region& master) {
    const Region& colony = pass.region;
    const RegionState& theirs = master.confirmedState;
    const RegionState& ours = colony.confirmedState;
    const std::int32_t last = pass.world.simulation.LastRegionSlot();
    for (std::int32_t k = 1; k <= last; ++k) {
        if (k == pass.slot || k == master.slotIndex || !colony.contactSet.Has(k)) continue;
        const Region* other = pass.world.RegionAtSlot(k);
        if (!other || !other->IsLive()) continue;
        if (theirs.alliedSet.Has(k) || !theirs.atWarSet.Has(k)) continue;
        if (ours.alliedSet.Has(k) || !ours.atWarSet.Has(k)) {
            PostColonyCommand(pass, CMD_DECLARE_WAR, std::uint32_t(k));
            pass.tally.wars += 1;
        }
    }
}

}  // namespace

void PlanColonyStrategy(StrategyPass& pass) {
    Region& colony = pass.region;
    Region* master = colony.FindMaster();
    // Without a master in play (or a record that names itself) the colony keeps only its missiles.
    if (!master || !master->IsLive() || master == &colony) {
        PostColonyCommand(pass, CMD_SET_BUILD_SWITCH, kMissileSwitch, 1);
        return;
    }
    for (int k = 0; k < kBuildSwitches; ++k)
        if (colony.pendingState.stateFlags & (kFirstBuildSwitch << k)) PostColonyCommand(pass, CMD_SET_BUILD_SWITCH, std::uint32_t(k), 0);

    const std::uint8_t m = master->slotIndex;
    pass.rm = TreasuryDrawTerm(master->treasury) + pass.r + m;
    pass.surrender = ColonySurrenders(colony);

    StrategyPartner partner{*master};
    partner.slot = m;
    partner.computer = master->regionType != kRegionHuman;
    partner.rel = colony.relation[m];
    GiveMasterMoney(pass, partner);
    const std::uint32_t toward = master->pendingState.regionSettings[pass.slot].flags;
    if (!(toward & kNoProductDeals)) MakeColonyProductDeals(pass, partner);
    if (!(toward & kNoUnitSales)) OfferColonyUnitSale(pass, partner);

    if (pass.surrender) {
        PostColonyCommand(pass, CMD_SURRENDER, 0);
        pass.tally.surrendered = 1;
        return;
    }
    if (pass.diff2 > 1 && !(colony.relation[m] < kHatred && colony.civilianRelation[m] < kHatred))
        JoinMastersWars(pass, *master);
}

void AiPlayer::PlanStrategyAsColony(Region& region) {
    StrategyPass pass(TheWorld(), region);
    PlanColonyStrategy(pass);
}

}  // namespace vt
