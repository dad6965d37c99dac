// War, peace and treaty decisions of the strategy pass: peace offers to enemies, war targets and
// the call to arms, treaty offers to friendly neutrals and war on hostile ones, the break with an
// ally that became the common enemy, and a master joining its colony's wars.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ai/ai_activity.h"
#include "ai/strategy_pass.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/game_command.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

// Handles one partner per call and turns remainders of the pass draw r, relation figures and unit
// counts into offers, posted commands, targets or news. DecideWarAndTreaties picks the branch by
// the partner's relation class and then adds the wars of an own colony. The branches also act on
// each other through stored state: ChooseCommonEnemy sets a slot that ConsiderWar and
// BreakWithCommonEnemy read back, and pass.engaged makes the sale gates in strategy_sales.cpp turn
// away partners that are not allied. Wars and treaty cancels go out as commands, while targets and
// AI flags are set on the regions directly.
constexpr std::int32_t kOfferTemplate = 400;
constexpr std::uint32_t kBreakUpNews = 200;
constexpr std::int32_t kPeaceTreaty = 4;
constexpr std::int32_t kAllianceTreaty = 1;
constexpr std::int32_t kEnterTreaty = 1;   // the "set" sense of an offered or asked treaty
constexpr std::uint32_t kCancelForSelf = 0;
constexpr std::uint32_t kCancelForPartner = 1;

// Peace.
constexpr std::uint32_t kPeaceDraw = 191;
constexpr float kPeaceTension = 1.0f;
constexpr std::int64_t kPeaceMoneyUnit = 1'000'000;
constexpr std::int64_t kPeaceScoreUnit = 100'000'000;
constexpr std::uint32_t kPeaceMoneyDraw = 1000;

// The common enemy and the war targets.
constexpr std::uint32_t kEnemyDraw = 31;
constexpr std::uint32_t kEnemyDrawHit = 5;
constexpr std::uint32_t kCallToArmsDraw = 733;
constexpr std::int32_t kComputerCallToArms = 5;
constexpr std::uint8_t kCallToArmsLevel = 94;   // a human ally's land AI level must be above this
constexpr std::uint32_t kAlliesDraw = 3;
constexpr std::int32_t kNavalDrawStep = 14;

// The neutral branch.
constexpr std::uint32_t kNeutralDraw = 10;
constexpr std::uint32_t kNeutralDrawHit = 3;
constexpr std::uint32_t kRelationsEffectDraw = 60;
constexpr std::uint32_t kTreatyDraw = 23;
constexpr float kBorderBiasFactor = 1.5f;
constexpr float kSphereGap = 0.3f;
constexpr float kStrongSphere = 0.7f;
constexpr std::int32_t kWarLandUnits = 150;     // the war command needs more land units than this
constexpr float kWarChestPerCost = 1'000'000'000.0f;

// The alliance break-up.
constexpr float kHatred = 0.9f;
constexpr std::uint32_t kBreakUpDraw = 20;
constexpr std::uint32_t kBreakUpCancels = 4;    // draws 0..3 cancel, 4..7 send the news
constexpr std::uint32_t kBreakUpNewsEnd = 8;

// The treaty ladder for friendly neutrals, tried in order, and the bit that marks each offered to
// a human region.
struct LadderStep {
    // Also the index into pendingState.treatySets, where OfferFriendship looks up whether the
    // partner already has it.
    std::int32_t treaty;
    std::uint32_t offeredBit;
};
constexpr LadderStep kTreatyLadder[] = {
    {30, kAiOfferedTreaty30},
    {12, kAiOfferedTreaty12},
    {10, kAiOfferedTreaty10},
};

// Reserve units do not count, so a region with a large reserve and few active units still looks
// weak to OfferPeace and ConsiderWar.
std::int32_t LandUnits(const Region& region) { return region.activeUnitCounts[0]; }

void MakeTreatyOffer(StrategyPass& pass, const StrategyPartner& partner, std::int32_t treaty, float moneyOffered,
                     float moneyAsked) {
    // The treaty fills both the offered and the asked place, so each side is to enter it. The
    // callers leave at least one of the two money amounts at zero.
    pass.region.ProposeOffer(0, partner.slot, kOfferTemplate, pass.slot, nullptr, 0, 0, treaty, kEnterTreaty, treaty,
                             kEnterTreaty, moneyOffered, moneyAsked, 0, 0.0f, 1, 0, 0.0f, nullptr, 0);
    pass.tally.offersMade += 1;
    pass.tally.treatyOffers += 1;
}

void DeclareWar(StrategyPass& pass, std::uint8_t target) {
    // The war sets are not written here, so code that reads them right after this call must not
    // count on the new war.
    PostStrategyCommand(pass.slot, CMD_DECLARE_WAR, target);
    pass.tally.wars += 1;
}

// Every region is given the same enemy, with no test for live or computer regions, which is why
// the callers guard this with their own draws and conditions.
void ChooseCommonEnemy(const World& world, std::uint8_t enemy) {
    const std::int32_t last = world.simulation.LastRegionSlot();
    for (std::int32_t k = 1; k <= last; ++k)
        if (Region* r = world.RegionAtSlot(k)) r->SetChosenEnemy(enemy);
}

// An ally of the region that would take up the fight against `enemy`: live, neither the enemy nor
// the region, at war with the enemy and not allied with it (its own pending sets).
Region* AllyAgainst(const StrategyPass& pass, std::int32_t k, std::uint8_t enemy) {
    if (k == enemy || k == pass.slot || !pass.region.pendingState.alliedSet.Has(k)) return nullptr;
    Region* ally = pass.world.RegionAtSlot(k);
    if (!ally || !ally->IsLive()) return nullptr;
    const RegionState& s = ally->pendingState;
    if (s.alliedSet.Has(enemy) || !s.atWarSet.Has(enemy)) return nullptr;
    return ally;
}

bool HasSeaForce(const Region& r) {
    // Reserve units or build points of branch 2 are enough, even with no active unit of branch 2
    // or 3.
    return std::int32_t(r.reserveUnitCounts[2]) + r.buildPoints[2] + r.activeUnitCounts[3] + r.activeUnitCounts[2] !=
           0;
}

// ---- Partner at war ----

bool OfferPeace(StrategyPass& pass, const StrategyPartner& partner) {
    Region& self = pass.region;
    const Region& other = partner.region;
    // The flag belongs to the region, not to a partner, and OfferFriendship shares it: while it is
    // set, no human gets a peace or friendship offer from this region.
    if ((self.AiFlags() & kAiOfferedToHuman) && !partner.computer) return false;
    if (pass.r % kPeaceDraw != 0 && !StrategyCheat(kStrategyCheatEventNow)) return false;
    // Only the side with fewer active land units sues for peace; equal counts do not pass.
    if (!(self.GetTensionWith(partner.slot) < kPeaceTension) || LandUnits(self) >= LandUnits(other)) return false;
    std::int64_t score = -3;
    if (std::int64_t(self.unitsLost[1]) <= 2 * std::int64_t(self.unitsKilled[1])) score += 2;
    score += other.treasury >= self.treasury ? 1 : -1;
    score += partner.computer ? 2 : pass.diff2;
    // The sign decides who pays. With r = 382 and score 2 it is 382 million + 200 million, so 582
    // million is asked; with r = 191 and score -2 it is 191 million - 200 million, so 9 million is
    // offered. The 64-bit type is needed because these sums exceed 32 bits.
    const std::int64_t v = std::int64_t(pass.r % kPeaceMoneyDraw) * kPeaceMoneyUnit + score * kPeaceScoreUnit;
    const float asked = v > 0 ? float(v) : 0.0f;
    const float offered = v < 0 ? float(-v) : 0.0f;
    MakeTreatyOffer(pass, partner, kPeaceTreaty, offered, asked);
    if (!partner.computer) self.SetAiFlags(kAiOfferedToHuman);
    return true;
}

void CallToArms(StrategyPass& pass, const StrategyPartner& partner) {
    const Region& self = pass.region;
    if (!partner.computer && pass.diff0 <= 1) return;
    // The odds are the number of remainders of 733 that pass: 0 to 4 against a computer partner, 0
    // to diff0 - 1 against a human one.
    const std::uint32_t odds = std::uint32_t(partner.computer ? kComputerCallToArms : pass.diff0);
    if (partner.region.continentnum != self.continentnum || pass.r % kCallToArmsDraw >= odds) return;
    pass.region.SetWarTarget(partner.slot);
    // The region's own target stands even when this second draw fails; only the call to the allies
    // is dropped.
    if ((pass.world.simulation.minute + pass.r) % kAlliesDraw != 0) return;
    const std::int32_t last = pass.world.simulation.LastRegionSlot();
    for (std::int32_t k = 1; k <= last; ++k) {
        Region* ally = AllyAgainst(pass, k, partner.slot);
        if (!ally || !ally->contactSet.Has(partner.slot)) continue;
        if (ally->IsHuman() && ally->confirmedState.aiLevels[0] <= kCallToArmsLevel) continue;
        ally->SetWarTarget(partner.slot);
    }
}

void ChooseNavalTarget(StrategyPass& pass, const StrategyPartner& partner) {
    if (!(pass.region.AiFlags() & kAiPostureResting)) return;
    // Against a computer partner a higher diff0 makes the draw rarer: diff0 = 2 gives one
    // remainder in 30, a human partner one in 16. The 2 added below keeps the divisor above zero
    // when diff0 is 0.
    const std::uint32_t n = std::uint32_t(partner.computer ? kNavalDrawStep * pass.diff0 : kNavalDrawStep);
    if (pass.r % (n + 2) != 0 || !HasSeaForce(partner.region)) return;
    pass.region.SetNavalTarget(partner.slot);
    if (pass.diff0 <= 1 || (pass.world.simulation.minute + pass.r) % kAlliesDraw != 0) return;
    const std::int32_t last = pass.world.simulation.LastRegionSlot();
    for (std::int32_t k = 1; k <= last; ++k) {
        Region* ally = AllyAgainst(pass, k, partner.slot);
        if (!ally || ally->IsHuman()) continue;
        // An ally in contact with the enemy gets it as a war target, the others as a naval target.
        if (ally->contactSet.Has(partner.slot)) ally->SetWarTarget(partner.slot);
        else ally->SetNavalTarget(partner.slot);
    }
}

void DecideAtWar(StrategyPass& pass, const StrategyPartner& partner) {
    // A peace offer ends the turn for this partner, so no target is set against a region that has
    // just been offered peace.
    if (OfferPeace(pass, partner)) return;
    pass.engaged = true;
    if (pass.region.contactSet.Has(partner.slot)) {
        if (pass.diff2 > 1 && pass.r % kEnemyDraw == kEnemyDrawHit) ChooseCommonEnemy(pass.world, partner.slot);
        CallToArms(pass, partner);
    }
    ChooseNavalTarget(pass, partner);
}

// ---- Neutral partner ----

void OfferFriendship(StrategyPass& pass, const StrategyPartner& partner, float b, float rel, float rel2,
                     float griev) {
    Region& self = pass.region;
    if ((self.AiFlags() & kAiOfferedToHuman) && !partner.computer) return;
    // DecideNeutral has already required r % 10 == 3, so both draws together pass once in 230
    // values: r = 23, 253 and so on.
    if (pass.r % kTreatyDraw != 0 || partner.region.FindMaster()) return;
    const bool noSphere = (pass.world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere) != 0;
    // Stricter than the test in DecideNeutral by 0.05 on both relations. As the spheres were found
    // less than 0.3 apart there, an own sphere beyond 0.7 puts the partner's beyond 0.4 on the
    // same side.
    if (rel > 0.95f - b && rel2 > 0.85f - b && griev < b + 0.15f && (noSphere || std::fabs(self.sphere) > kStrongSphere)) {
        MakeTreatyOffer(pass, partner, kAllianceTreaty, 0.0f, 0.0f);
        if (!partner.computer) self.SetAiFlags(kAiOfferedToHuman);
        return;
    }
    for (const LadderStep& step : kTreatyLadder) {
        if (self.pendingState.treatySets[step.treaty].Has(partner.slot)) continue;
        // A human region is offered each treaty of the ladder once.
        if (partner.computer || !(self.AiFlags() & step.offeredBit)) MakeTreatyOffer(pass, partner, step.treaty, 0.0f, 0.0f);
        self.SetAiFlags(step.offeredBit);
        // One step per call: the loop moves on only past treaties the partner already has, so 12
        // comes up after 30 is in force, and 10 after both.
        return;
    }
}

void ConsiderWar(StrategyPass& pass, const StrategyPartner& partner, float b) {
    Region& self = pass.region;
    const Region& other = partner.region;
    const std::uint8_t enemy = self.ChosenEnemy();
    // A human partner that is the chosen enemy is attacked at a lower tension: with b = 0.1 above
    // 0.75 instead of 0.9.
    const float z = enemy == partner.slot && !partner.computer ? 0.15f : 0.0f;
    const float tension = self.GetTensionWith(partner.slot);
    const float own = self.sphere;
    const float theirs = other.sphere;
    // False just when both spheres are at 0.3 or above, or both at -0.3 or below. Two regions near
    // zero therefore count as apart.
    const bool spheresApart = (own < kSphereGap && theirs > -kSphereGap) || (own > -kSphereGap && theirs < kSphereGap);
    const bool reachable = self.contactSet.Has(partner.slot) ||
                           (tension > 2.0f * b + 1.1f && other.continentnum == self.continentnum);
    if (!(b + 0.8f - z < tension) || !spheresApart || !(self.wealthFactor * kWarChestPerCost < self.treasury) ||
        partner.blocMember || !reachable)
        return;
    const std::int32_t ownLand = LandUnits(self);
    const std::int32_t theirLand = LandUnits(other);
    bool declare = false;
    if (ownLand > theirLand && ownLand > kWarLandUnits) declare = true;
    else if (enemy == partner.slot || ownLand > theirLand / 2) declare = ownLand > kWarLandUnits;
    else return;
    const std::uint32_t defence = self.pendingState.cabinetSeats[kDefencePost].postRequests;
    // Without the war bits of the defence post no command is posted, but the partner still becomes
    // the common enemy. That choice then eases the land test above on a later pass.
    if (declare && (defence & kDefenceWarBits)) {
        DeclareWar(pass, partner.slot);
        self.SetAiFlags(kAiDeclaredWar);
        self.SetWarTarget(partner.slot);
    }
    pass.engaged = true;
    ChooseCommonEnemy(pass.world, partner.slot);
}

void DecideNeutral(StrategyPass& pass, const StrategyPartner& partner) {
    if (pass.r % kNeutralDraw != kNeutralDrawHit) return;
    const Region& self = pass.region;
    const std::uint8_t i = partner.slot;
    float b = partner.bias;
    const std::uint8_t effect = pass.world.gameSetup.relationseffect;
    if (effect != 0) {
        // The swing runs from -0.3 to 0.29 and is divided by 5 - effect, at least 1. With effect 3
        // and a remainder of 50 it is 0.2 / 2, so b rises by 0.1.
        const float swing = float((std::uint32_t(pass.slot) + pass.r) % kRelationsEffectDraw) * 0.01f - 0.3f;
        b += swing / float(std::max(5 - int(effect), 1));
    }
    // Contact strengthens the bias in either direction: 0.2 becomes 0.3, so friendship needs a
    // relation above 0.6 instead of 0.7, while -0.2 becomes -0.3 and makes war easier.
    if (self.contactSet.Has(i)) b = kBorderBiasFactor * b;
    const float rel = self.relation[i];
    const float rel2 = self.civilianRelation[i];
    const float griev = self.grievance[i];
    if (rel > 0.9f - b && rel2 > 0.8f - b && griev < b + 0.15f && std::fabs(self.sphere - partner.region.sphere) < kSphereGap) {
        OfferFriendship(pass, partner, b, rel, rel2, griev);
        return;
    }
    // Partners that are neither friendly enough nor disliked fall through, and nothing happens.
    if (rel <= 0.0f || griev >= b + 0.2f) ConsiderWar(pass, partner, b);
}

// ---- Allied partner ----

void BreakWithCommonEnemy(StrategyPass& pass, const StrategyPartner& partner) {
    if (pass.diff2 <= 1 || partner.ownColony) return;
    const Region& self = pass.region;
    const std::uint8_t i = partner.slot;
    if (self.ChosenEnemy() != i || !(self.relation[i] < -kHatred) || !(self.civilianRelation[i] < -kHatred) ||
        !(self.grievance[i] > kHatred))
        return;
    // Of the 20 remainders 4 cancel the alliance, 4 only raise the news, and the other 12 do
    // nothing.
    const std::uint32_t draw = pass.r % kBreakUpDraw;
    if (draw < kBreakUpCancels) {
        PostStrategyCommand(pass.slot, CMD_CANCEL_TREATY, i, std::uint32_t(kAllianceTreaty), kCancelForSelf);
        // In the partner's name: the post drops it where this machine does not run the partner.
        PostStrategyCommand(i, CMD_CANCEL_TREATY, pass.slot, std::uint32_t(kAllianceTreaty), kCancelForPartner);
    } else if (draw < kBreakUpNewsEnd) {
        TheNewsServices().CreateNewsItem(partner.region, 0, kBreakUpNews, pass.slot, nullptr, 0, 0, 0, 0, 0, 0, 0);
    }
}

// ---- Own colony ----

// The master takes up every war of its colony against a region without a master.
void JoinColonyWars(StrategyPass& pass, const StrategyPartner& colony) {
    // Confirmed states are compared here, whereas AllyAgainst goes by the pending ones.
    const RegionState& theirs = colony.region.confirmedState;
    const RegionState& ours = pass.region.confirmedState;
    const std::int32_t last = pass.world.simulation.LastRegionSlot();
    for (std::int32_t k = 1; k <= last; ++k) {
        if (k == pass.slot || k == colony.slot) continue;
        const Region* other = pass.world.RegionAtSlot(k);
        if (!other || !other->IsLive() || other->FindMaster()) continue;
        // Skipping the wars the master already has keeps it from declaring them again on each
        // pass.
        if (theirs.alliedSet.Has(k) || !theirs.atWarSet.Has(k) || ours.atWarSet.Has(k)) continue;
        DeclareWar(pass, std::uint8_t(k));
    }
}

}  // namespace

void DecideWarAndTreaties(StrategyPass& pass, StrategyPartner& partner) {
    switch (partner.relationClass) {
    case kPartnerAtWar:
        DecideAtWar(pass, partner);
        break;
    case kPartnerNeutral:
        DecideNeutral(pass, partner);
        break;
    default:
        BreakWithCommonEnemy(pass, partner);
        break;
    }
    // Runs after the switch whatever the relation class, so a colony's wars are joined even though
    // BreakWithCommonEnemy returns at once for an own colony.
    if (partner.ownColony) JoinColonyWars(pass, partner);
}

}  // namespace vt
