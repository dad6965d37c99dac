// The daily strategy pass of a computer region without a master: its draws, the surrender test,
// the walk over every other region (war and treaties, gifts, product deals, sales) and what
// follows the walk (surrender, or posture and standing policies).
//
// The pass reads other regions' records without locks while the simulation changes them: the
// figures only guide commands and offers, which are checked again when they execute.
#include "ai/strategy_pass.h"

#include "ai/ai_activity.h"
#include "ai/ai_player.h"
#include "ai/build_planner.h"
#include "regions/region.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr int kDifficultyEntry0 = 0;
constexpr int kDifficultyEntry2 = 2;
constexpr float kBiasPerDifficulty = 0.05f;
constexpr float kOtherGovernmentBias = 0.05f;

// The surrender test's thresholds.
constexpr float kApprovalFloor = 1.0f;          // 4 x civil + military approval below this
constexpr float kHexLossFactor = 3.0f;          // hexes lost beyond gained, per hex held
constexpr std::int32_t kBeatenPressure = 60;
constexpr std::int32_t kCrushedPressure = 200;  // above this the region gives up whatever else holds
constexpr std::int32_t kFewLandUnits = 10;
constexpr std::int32_t kManyUnitsLost = 20;
constexpr std::int32_t kRoutedPressure = 80;
constexpr int kShownTally = 1;                  // the running tallies read by the screens and the AI

bool HoldsSphereLeader(const World& world, const SlotSet& allies) {
    const Simulation& sim = world.simulation;
    return (sim.alliesLeaderSlot != 0 && allies.Has(sim.alliesLeaderSlot)) ||
           (sim.axisLeaderSlot != 0 && allies.Has(sim.axisLeaderSlot));
}

// Allied with a sphere leader, a leader itself, or the colony of a region allied with one.
bool IsBlocMember(const World& world, const Region& partner) {
    if (partner.regionFlags & kRegionSphereLeader) return true;
    if (HoldsSphereLeader(world, partner.confirmedState.alliedSet)) return true;
    const Region* master = partner.FindMaster();
    return master && HoldsSphereLeader(world, master->confirmedState.alliedSet);
}

int RelationClassOf(const Region& region, std::uint8_t partnerSlot) {
    if (region.pendingState.alliedSet.Has(partnerSlot)) return kPartnerAllied;
    if (region.pendingState.atWarSet.Has(partnerSlot)) return kPartnerAtWar;
    return kPartnerNeutral;
}

static_assert(kStrategyCheatEventNow == Options::CheatFlag::eventnow);
static_assert(kStrategyCheatMoreOffers == Options::CheatFlag::moreoffers);

StrategyPartner MakePartner(const StrategyPass& pass, Region& partner) {
    StrategyPartner p{partner};
    p.slot = partner.slotIndex;
    p.computer = !partner.IsHuman();
    p.ownColony = partner.IsColonyOf(pass.region);
    p.blocMember = IsBlocMember(pass.world, partner);
    p.bias = StrategyBias(pass, partner);
    p.relationClass = RelationClassOf(pass.region, p.slot);
    p.rel = pass.region.relation[p.slot];
    return p;
}

// The decisions of one partner, in the walk's order; returns at the step that ends them.
void TakePartnerDecisions(StrategyPass& pass, StrategyPartner& partner) {
    if (partner.relationClass == kPartnerAllied) GiveAllyMoney(pass, partner);
    DecideWarAndTreaties(pass, partner);
    if (partner.ownColony) GiveColonyMoney(pass, partner);
    if (!PartnerTrades(pass, partner)) return;
    if (MakeProductDeals(pass, partner)) return;
    if (partner.ownColony) return;
    OfferUnitSale(pass, partner);
}

}  // namespace

StrategyPass::StrategyPass(World& w, Region& reg)
    : world(w), region(reg), slot(reg.slotIndex), tally(w.aiActivity[reg.slotIndex]) {
    const std::uint32_t tick = TickCountMs();
    r = TreasuryDrawTerm(reg.treasury) + (tick >> 2) + w.simulation.currentDate;
    r2 = tick >> 3;
    diff0 = w.gameSetup.effectiveDifficulty[kDifficultyEntry0];
    diff2 = w.gameSetup.effectiveDifficulty[kDifficultyEntry2];
}

bool PartnerTrades(const StrategyPass& pass, const StrategyPartner& partner) {
    // A war declared in this pass counts too: nobody sells to a region it has just attacked.
    if (partner.relationClass == kPartnerAtWar || pass.region.pendingState.atWarSet.Has(partner.slot)) return false;
    return partner.ownColony || !partner.region.FindMaster();
}

float StrategyBias(const StrategyPass& pass, const Region& partner) {
    float b = partner.IsHuman() ? 0.0f : kBiasPerDifficulty * float(pass.diff2);
    if (partner.govtype != pass.region.govtype) b -= kOtherGovernmentBias;
    return b;
}

bool StrategySurrenderDue(const Region& region, bool countLandUnits) {
    const std::int32_t pressure = region.threatLevel;
    const bool beaten = 4.0f * region.civapproval + region.milapproval < kApprovalFloor &&
                        float(region.hexesLost[kShownTally] - region.hexesGained[kShownTally]) >
                            kHexLossFactor * float(region.hexCount) &&
                        pressure > kBeatenPressure;
    if (beaten || pressure > kCrushedPressure) return true;
    if (!countLandUnits) return false;
    const std::int32_t landUnits = std::int32_t(region.reserveUnitCounts[0]) + region.activeUnitCounts[0];
    return landUnits < kFewLandUnits && region.unitsLost[kShownTally] > kManyUnitsLost && pressure > kRoutedPressure;
}

void PostStrategyCommand(std::uint8_t issuer, std::uint32_t code, std::uint32_t a0, std::uint32_t a1,
                         std::uint32_t a2) {
    PostPlannerCommand(code, issuer, HexCoord{}, a0, a1, a2);
}

bool StrategyCheat(std::uint32_t cheatFlag) { return (TheOptions().cheatFlags & cheatFlag) != 0; }

void SurrenderAfterPass(StrategyPass& pass) {
    // With no region named the region gives up the game: it is eliminated.
    PostStrategyCommand(pass.slot, CMD_SURRENDER, 0);
    pass.tally.surrendered = 1;
}

void AiPlayer::PlanStrategy(Region& region) {
    World& world = TheWorld();
    StrategyPass pass(world, region);
    pass.surrender = StrategySurrenderDue(region, true);
    const std::int32_t last = world.simulation.LastRegionSlot();
    for (std::int32_t i = 1; i <= last; ++i) {
        if (i == pass.slot) continue;
        Region* partner = world.RegionAtSlot(i);
        if (!partner || !partner->IsLive()) continue;
        pass.r += TreasuryDrawTerm(partner->treasury) + std::uint32_t(i);
        StrategyPartner p = MakePartner(pass, *partner);
        TakePartnerDecisions(pass, p);
    }
    if (pass.surrender) {
        SurrenderAfterPass(pass);
        return;
    }
    SetPostureAndPolicies(pass);
}

}  // namespace vt
