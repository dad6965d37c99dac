// War and peace, attacks and claims. A declaration ends the treaties and trade with the target,
// makes the target answer, makes third regions take sides and moves world opinion by whether the
// war had a cause; peace ends the war on one side. Attacks and incursions fill the causes of war,
// and a region at war with the owner of a city it claims may raise an uprising there.
#include <cmath>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/relation_class.h"
#include "regions/two_copy.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/diplomacy.h"
#include "sim/region_lifecycle.h"
#include "units/combat_value.h"
#include "units/hex_chain.h"
#include "units/unit.h"
#include "units/unit_order.h"
#include "units/unit_queue.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

// The news numbers are picked by what the reader is to the two sides and by how the war began.
// This one serves two cases in DeclarationNews: a target that itself declared war without cause,
// and one that entered the region's land.
constexpr std::uint32_t kNewsWarUnprovokedOrInvaded = 54;
constexpr std::uint32_t kNewsWarAttacked = 53;
constexpr std::uint32_t kNewsWarOnAlly = 7;
constexpr std::uint32_t kNewsWarBreakingPeace = 8;
constexpr std::uint32_t kNewsWar = 2;
constexpr std::uint32_t kNewsWarLocalEmail = 930;
constexpr std::uint32_t kNewsAttackedDeclares = 169;
constexpr std::uint32_t kNewsFriendAttackedDeclares = 52;
constexpr std::uint32_t kNewsAllyAttackedDeclares = 50;
constexpr std::uint32_t kNewsWarAfterIncident = 4;
constexpr std::uint32_t kNewsWarDeclaredOnUs = 381;
constexpr std::uint32_t kNewsFriendAttacked = 6;
constexpr std::uint32_t kNewsAllyBetweenGrieved = 990;
constexpr std::uint32_t kNewsAllyBetween = 991;
constexpr std::uint32_t kNewsAllyAttacked = 3;
constexpr std::uint32_t kNewsProvokedWar = 51;

// The recall of units from the target's soil: the land and naval queues and the mark of a recalled
// unit's mission.
constexpr int kRecalledLandQueue = 0;
constexpr int kRecalledNavalQueue = 2;
constexpr std::uint32_t kMissionRecalled = 0x400000;

// Passed to PostNews as the reader's tie to the matter: a side of the war itself, a friend, or an
// ally. TellThirdRegion starts from the ally value and changes it for the other two.
constexpr std::uint8_t kExtraToTarget = 1;
constexpr std::uint8_t kExtraToFriend = 4;
constexpr std::uint8_t kExtraToAlly = 5;

// Claims: news and the classes of the claimant's units.
constexpr std::uint32_t kNewsUprisingAtHome = 281;
constexpr std::uint32_t kNewsUprising = 284;
constexpr std::uint32_t kNewsGarrisonRisesAtHome = 285;
constexpr std::uint32_t kNewsGarrisonRises = 286;
constexpr std::uint32_t kNewsFacilityRisesAtHome = 288;
constexpr std::uint32_t kNewsFacilityRises = 289;
constexpr std::uint32_t kClaimantUprisingClass = 353;
// Serves two cases in SpawnClaimantUnitAtHex: the rising against a lone garrison in a city and the
// one at a facility outside a city.
constexpr std::uint32_t kClaimantGarrisonClass = 354;

// The kinds ReactToAttack tells apart. Any other kind records no cause of war, has full weight and
// counts as new each time.
constexpr std::uint32_t kAttackByUnit = 2;
constexpr std::uint32_t kAttackByEntry = 3;
constexpr std::uint32_t kAnswerAttacksWithWar = 0x80000000u;
// Weight of an attack by the attacking unit's movement type (land, air, sea, other).
constexpr float kAttackWeights[4] = {1.0f, 0.02f, 0.2f, 0.0f};

bool ExtendedEmails() { return (TheOptions().miscFlags & Options::MiscFlag::bextemails) != 0; }

void DeclareWarWithoutCount(Region& self, bool confirmed, std::uint8_t t, bool mutual, bool silent);

// Colonies that share their master's treaties go to war with it.
void ColoniesJoinTheWar(Region& self, Region& target, bool confirmed) {
    // Without this rule a colony stays out of its master's war. With it, just the war marks are
    // set: the colony's war brings no news, no shift of opinion and no cancelled treaties of its
    // own.
    if (!Rule2(GameSetup::RuleFlag2::colonypartreat)) return;
    const StateCopy copy = StateCopyFromFlag(confirmed);
    ForEachLiveOther(self, [&](Region& colony) {
        // The target may itself be a colony of the declaring region; it must not be marked at war
        // with itself.
        if (&colony == &target || !colony.IsColonyOf(self)) return;
        // Both sides are marked in the same copy of the state, so a pending declaration leaves the
        // confirmed sets of colony and target alone.
        MarkAtWar(colony.State(copy), target.slotIndex);
        MarkAtWar(target.State(copy), colony.slotIndex);
    });
}

// The first match wins, so a region that was attacked and is also breaking an alliance is reported
// as attacked. The treaty tests read the confirmed state, so the call must come before the
// declaration cancels the treaties with the target.
std::uint32_t DeclarationNews(const Region& self, std::uint8_t t) {
    if (self.unprovokedWarBy.Has(t)) return kNewsWarUnprovokedOrInvaded;
    if (self.attackedBy.Has(t)) return kNewsWarAttacked;
    if (self.invadedBy.Has(t)) return kNewsWarUnprovokedOrInvaded;
    const RegionState& s = self.confirmedState;
    if (s.treatySets[kTreatyTypeAlliance].Has(t)) return kNewsWarOnAlly;
    if (s.treatySets[kTreatyTypePeace].Has(t) || s.treatySets[kTreatyTypeTruce].Has(t)) return kNewsWarBreakingPeace;
    return kNewsWar;
}

// The news a third region R (or the target itself) hears of the declaration.
void TellThirdRegion(Region& self, Region& target, Region& r, bool attacked, bool silent) {
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t t = target.slotIndex;
    const RegionState& rs = r.confirmedState;
    // Zero means that this region has nothing to hear.
    std::uint32_t news = 0;
    std::uint32_t p1 = s;
    std::uint32_t p2 = t;
    std::uint8_t extra = kExtraToAlly;
    if (&r == &target) {
        news = attacked ? kNewsAttackedDeclares
                        : target.incidentsYesterday.Has(s) ? kNewsWarAfterIncident : kNewsWarDeclaredOnUs;
        // The target needs no telling that it is the target, so both parameters name the declaring
        // region.
        p2 = s;
        extra = kExtraToTarget;
    } else if (attacked) {
        if (rs.treatySets[kTreatyTypeFriend].Has(s)) {
            news = kNewsFriendAttackedDeclares;
            extra = kExtraToFriend;
        } else if (rs.alliedSet.Has(s)) {
            news = kNewsAllyAttackedDeclares;
        }
    } else {
        // When the declaring region was not attacked first, the story is told from the target's
        // side: the target comes first and the reader's ties to the target decide the news.
        p1 = t;
        p2 = s;
        if (rs.treatySets[kTreatyTypeFriend].Has(t)) {
            news = kNewsFriendAttacked;
            extra = kExtraToFriend;
        } else if (rs.alliedSet.Has(t)) {
            // An ally of the target alone hears that its ally was attacked. An ally of both gets
            // one of two other messages, by whether its grievance against the target is above 0.8.
            news = !rs.alliedSet.Has(s) ? kNewsAllyAttacked
                   : r.grievance[t] > 0.8f ? kNewsAllyBetweenGrieved
                                           : kNewsAllyBetween;
        }
    }
    if (news == 0) return;
    // Marked even when silent, as long as the third region had news to hear. If the target later
    // declares war on this region without a cause, WeighTheDeclaration counts that at a tenth.
    if (&r != &target) target.warReportedFor.Add(s);
    if (!silent) TheNewsServices().PostNews(r, s, news, nullptr, p1, p2, 0, 0, extra, 0);
}

// A third region bound to both sides breaks with the side it likes less.
void TakeSides(Region& self, Region& target, Region& r, bool colonyWar, bool silent) {
    // In an ordinary war a human player is left to choose for himself, and a silent declaration
    // moves nobody. A war on one's own colony overrides both.
    if (!colonyWar && (r.IsHuman() || silent)) return;
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t t = target.slotIndex;
    // x is the side to be dropped. In a war on a colony it is the colony. Otherwise liking is
    // relation less grievance: 0.5 - 0.2 = 0.3 for the declaring region against 0.6 - 0.1 = 0.5
    // for the target drops the declaring region; a tie drops the target.
    Region* x = &target;
    if (!colonyWar && r.relation[s] - r.grievance[s] < r.relation[t] - r.grievance[t]) x = &self;
    const RegionState& rs = r.confirmedState;
    // The tie must be of the same kind to both sides. A region allied with one and merely a friend
    // of the other keeps both ties.
    if (rs.alliedSet.Has(s) && rs.alliedSet.Has(t)) {
        CancelAllTreatiesWithoutCount(r, true, x->slotIndex, 1, 0);
        CancelTradeItemsWithoutCount(r, true, x->slotIndex);
        // The break is entered for both partners, since each region's state holds its own treaty
        // sets.
        CancelAllTreatiesWithoutCount(*x, true, r.slotIndex, 1, 0);
        CancelTradeItemsWithoutCount(*x, true, r.slotIndex);
        if (!silent) TheNewsServices().PostAlikeToAll(r, kNewsTreatyCancelled, r.slotIndex, kTreatyTypeAlliance, x->slotIndex);
    } else if (rs.treatySets[kTreatyTypeFriend].Has(s) && rs.treatySets[kTreatyTypeFriend].Has(t)) {
        CancelTreatyWithoutCount(r, true, x->slotIndex, kTreatyTypeFriend, 1);
        CancelTreatyWithoutCount(*x, true, r.slotIndex, kTreatyTypeFriend, 1);
        if (!silent) TheNewsServices().PostAlikeToAll(r, kNewsTreatyCancelled, r.slotIndex, kTreatyTypeFriend, x->slotIndex);
    } else {
        return;
    }
    RefreshPendingStateIfSettled(r);
}

// World opinion of the declaration, by whether it had a cause.
void WeighTheDeclaration(Region& self, Region& target, bool provoked, bool attacked, bool colonyWar, bool silent) {
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t t = target.slotIndex;
    // A sphere of exactly 0 belongs to neither side, so it gives -0.8 even when both regions have
    // 0. The party that gains opinion gets 1 - sf instead: 0.5 within one sphere, 1.8 otherwise.
    const bool sameSphere =
        (self.sphere > 0.0f && target.sphere > 0.0f) || (self.sphere < 0.0f && target.sphere < 0.0f);
    const float sf = sameSphere ? 0.5f : -0.8f;
    if (provoked) {
        if (!silent) {
            const std::uint32_t news = attacked                         ? kNewsProvokedWar
                                       : self.incidentsYesterday.Has(t) ? kNewsWarAfterIncident
                                                                        : kNewsWarDeclaredOnUs;
            TheNewsServices().PostNews(self, s, news, nullptr, t, t, 0, 0, kExtraToTarget, 0);
        }
        // With a cause, the target pays and the declaring region gains. The more the target
        // already resented the declaring region, the less it pays: grievance 0.4 gives x = -0.6,
        // so -0.6 for the target and +0.6 for the other; from 1.0 up nothing moves.
        // MoveViewsOfTheAggressor adds 1 to this same grievance, so it has to run afterwards.
        const float x = target.grievance[s] - 1.0f;
        if (x < 0.0f) {
            target.SpreadWorldOpinion(x, 0.8f, 0.8f, 0.5f, 0.0f, 0.4f, sf);
            self.SpreadWorldOpinion(-x, 0.4f, 0.3f, 0.1f, 0.2f, 0.2f, 1.0f - sf);
        }
    } else if (self.warReportedFor.Has(t)) {
        // The target's earlier war on this region was already reported to others, so declaring now
        // costs a tenth, and the target gains nothing from it.
        const float x = (self.grievance[t] - 1.0f) * 0.1f;
        if (x < 0.0f) self.SpreadWorldOpinion(x, 0.8f, 0.8f, 0.5f, 0.0f, 0.4f, sf);
    } else {
        // Without a cause the declaring region pays, less so the greater its own grievance.
        // Grievance 0.2 gives -0.8, or -0.2 when the target was its colony.
        const float x = (self.grievance[t] - 1.0f) * (colonyWar ? 0.25f : 1.0f);
        if (x < 0.0f) {
            self.SpreadWorldOpinion(x, 0.8f, 0.8f, 0.5f, 0.0f, colonyWar ? 0.05f : 0.4f, sf);
            target.SpreadWorldOpinion(-x, 0.4f, 0.3f, 0.1f, 0.2f, 0.2f, 1.0f - sf);
        }
    }
}

// How the target, its master and the rest of the world now see the aggressor.
void MoveViewsOfTheAggressor(Region& self, Region& target, bool colonyWar) {
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t t = target.slotIndex;
    // Civilian feeling moves by the target's civilian approval, while the government's relation
    // and grievance move by fixed steps.
    const float approval = target.civapproval;
    target.civilianRelation[s] -= approval;
    target.relation[s] -= 1.0f;
    target.grievance[s] += 1.0f;
    target.ShiftSphere(s, -1.0f, -approval);
    // The master of an attacked colony takes offence too, at a reduced rate. In a war on one's own
    // colony, parentregion has already been set to 0 by now.
    if (Region* master = target.FindMaster()) {
        master->civilianRelation[s] -= 0.25f * approval;
        master->relation[s] -= 0.5f;
        master->grievance[s] += 0.75f;
        master->ShiftSphere(s, -0.5f, -0.25f * approval);
    }
    // The rest of the world does not judge a war between a master and its colony here.
    if (colonyWar) return;
    const RegionState& ts = target.confirmedState;
    ForEachLiveOther(self, [&](Region& w) {
        if (&w == &target) return;
        // The first matching tie decides, so a region at war with the target warms to the
        // aggressor even if it also has access treaties with the target. Its grievance shrinks to
        // 70 percent, for instance from 1.0 to 0.7.
        if (w.confirmedState.atWarSet.Has(t)) {
            w.civilianRelation[s] += 0.2f;
            w.relation[s] += 0.3f;
            w.grievance[s] *= 0.7f;
            w.ShiftSphere(s, 0.2f, 0.1f);
        } else if (w.confirmedState.alliedSet.Has(t)) {
            w.civilianRelation[s] -= 0.1f;
            w.relation[s] -= 0.3f;
            w.grievance[s] += 0.5f;
            w.ShiftSphere(s, -0.1f, 0.05f);
        } else if (ts.accessSets[0].Has(w.slotIndex)) {
            w.civilianRelation[s] -= 0.02f;
            w.relation[s] -= 0.1f;
            w.grievance[s] += 0.15f;
        } else if (ts.accessSets[3].Has(w.slotIndex)) {
            w.civilianRelation[s] -= 0.02f;
            w.relation[s] -= 0.1f;
            w.grievance[s] += 0.1f;
        }
    });
}

// An unprovoked aggressor's land and naval units standing on the target's soil fall back, shaken
// and without supplies. Going home may move entries of the queue being walked (a new block when
// one fills up), so the block is read again for every entry; entries added meanwhile wait for the
// next walk.
void RecallUnitsFrom(Region& self, std::uint8_t t) {
    World& world = TheWorld();
    for (const int queue : {kRecalledLandQueue, kRecalledNavalQueue}) {
        const std::uint32_t count = QueueBlockCount(QueueBlock(world, UnitQueueSet::kActive, self.slotIndex, queue));
        // Entries start at index 1. The count is taken once, before the walk.
        for (std::uint32_t i = 1; i < count; ++i) {
            const UnitQueueEntry* block = QueueBlock(world, UnitQueueSet::kActive, self.slotIndex, queue);
            Unit* unit = block ? block[i].unit.get() : nullptr;
            // Covert units stay where they are, as do entries without a unit and units not placed
            // on the map.
            if (!unit || !unit->IsPlaced() || (unit->unitFlags & kUnitCovert)) continue;
            const Hex* hex = HexAt(world, unit->x, unit->y);
            if (!hex || hex->ownerSlot != t) continue;
            unit->unitFlags &= ~kUnitIgnoresAccess;
            unit->quality *= 0.5f;
            unit->readiness *= 0.5f;
            // Runs after both halvings so that the combat values are worked out from the reduced
            // quality and readiness.
            ComputeCombatValues(*unit);
            unit->supply = 0.0f;
            unit->ReturnToBase(false, true, 0, kAnyRelation);
            unit->confirmedOrder.missionFlags |= kMissionRecalled;
        }
    }
}

// Causes are used up by a declaration: left in place, they would make the next war on the same
// region count as provoked as well. Call it after the news and the weighing of opinion, which
// still read these sets.
void ForgetCausesOfWar(Region& self, std::uint8_t t) {
    for (SlotSet* set : {&self.attackedBy, &self.invadedBy, &self.unprovokedWarBy, &self.warReportedFor})
        set->Remove(t);
}

// The work shared by Region::DeclareWar and the target's immediate answer; the counting of changes
// is left to the caller. A pending declaration changes just the pending books, while a confirmed
// one also moves news, opinion, units and the other regions.
void DeclareWarWithoutCount(Region& self, bool confirmed, std::uint8_t t, bool mutual, bool silent) {
    Region* target = RegionInPlayAt(t);
    if (t == self.slotIndex || self.regionType == kRegionEmpty || !target) return;
    const StateCopy copy = StateCopyFromFlag(confirmed);
    RegionState& state = self.State(copy);
    // Already at war in this copy: nothing happens twice.
    if (state.atWarSet.Has(t)) return;
    // Marked before anything else, because a mutual answer calls this function for the target
    // while this call is still running. That inner call finds the mark and skips the part meant
    // for the side that declared first.
    MarkAtWar(state, t);
    if (state.defcon < 2) state.defcon = 2;
    // Must be read before ForgetCausesOfWar. A war merely reported by others is no cause in
    // itself, though it softens the loss of opinion.
    const bool provoked = self.attackedBy.Has(t) || self.invadedBy.Has(t) || self.unprovokedWarBy.Has(t);

    if (!confirmed) {
        CancelAllTreatiesWithoutCount(self, false, t, provoked, 0);
        ColoniesJoinTheWar(self, *target, false);
        RefreshScreens();
        return;
    }

    DiplomacyServices& services = TheDiplomacyServices();
    if (self.regionFlags & kRegionSphereLeader) {
        services.UpdateWorldDefcon(2);
        // A target that leads no sphere is pushed away from the leader's: 0.3 against a leader at
        // 0.5 becomes -0.2.
        if (!(target->regionFlags & kRegionSphereLeader)) target->sphere -= self.sphere;
    }
    // Chosen now, while the treaties being broken are still on record, and posted further down.
    const std::uint32_t news = DeclarationNews(self, t);
    CancelAllTreatiesWithoutCount(self, true, t, provoked || silent, 0);
    CancelTradeItemsWithoutCount(self, true, t);

    // Passed by the side that declares first. When the target answers, the other is already marked
    // at war, so the third regions and world opinion are not stirred a second time.
    if (!target->confirmedState.atWarSet.Has(self.slotIndex)) {
        // Has to be asked before parentregion is cleared on the next line, or the war would pass
        // for an ordinary one.
        const bool colonyWar = target->IsColonyOf(self);
        if (colonyWar) target->parentregion = 0;
        // Gives the target its cause, so that its answer counts as provoked and does not recall
        // its units.
        if (!provoked) target->unprovokedWarBy.Add(self.slotIndex);
        // A mutual war is answered at once inside this call. Otherwise the answer is posted as a
        // declaration of its own, and just by the machine that runs the target.
        if (mutual) DeclareWarWithoutCount(*target, true, self.slotIndex, true, silent);
        else if (services.RunsHere(t)) services.PostDeclareWar(t, self.slotIndex);

        const bool attacked = self.attackedBy.Has(t);
        ForEachLiveOther(self, [&](Region& r) {
            TellThirdRegion(self, *target, r, attacked, silent);
            if (&r != target) TakeSides(self, *target, r, colonyWar, silent);
        });
        WeighTheDeclaration(self, *target, provoked, attacked, colonyWar, silent);
        MoveViewsOfTheAggressor(self, *target, colonyWar);
        if (!silent) {
            TheNewsServices().PostAlikeToAll(self, news, self.slotIndex, t, 0, 0);
            const World& world = TheWorld();
            if (ExtendedEmails())
                if (Region* local = world.RegionAtSlot(world.simulation.localSlot))
                    TheNewsServices().Post(*local, self.slotIndex, kNewsWarLocalEmail, self.slotIndex, t, 0, 0);
        }
    }
    // Outside the block above, so it also holds for an answering side that has no cause of its
    // own.
    if (!silent && !provoked) RecallUnitsFrom(self, t);
    ForgetCausesOfWar(self, t);
    ColoniesJoinTheWar(self, *target, true);
    RefreshScreens();
    RefreshPendingStateIfSettled(*target);
}

}  // namespace

// A pending change is counted before it is made, a confirmed one after. The slot is checked while
// still 32 bits wide, since 256 cut down to a byte would name slot 0.
void Region::DeclareWar(bool confirmed, std::uint32_t targetSlot, std::uint32_t mutual, std::uint32_t silent) {
    if (!confirmed) CountPendingChange(*this);
    if (targetSlot < std::uint32_t(kSlotSetSlots))
        DeclareWarWithoutCount(*this, confirmed, std::uint8_t(targetSlot), mutual != 0, silent != 0);
    if (confirmed) CountConfirmedChangeAndRefresh(*this);
}

// Clears this region's own mark; the other side stays at war until it ends the war too.
void Region::EndWarWith(bool confirmed, std::uint8_t otherSlot, std::uint32_t silent) {
    State(StateCopyFromFlag(confirmed)).atWarSet.Remove(otherSlot);
    EaseDefconWithoutWar(*this, confirmed, false);
    for (std::uint32_t type : {kTreatyTypeAlliance, kTreatyTypeSharedSight, kTreatyTypeNonAggression})
        SetTreaty(confirmed, type, 0, otherSlot, 1, silent == 0, silent);
    if (confirmed) {
        Region* other = TheWorld().RegionAtSlot(otherSlot);
        // Peace is announced by the side that ends the war first. When the second follows, the
        // other no longer has it marked and no further news goes out.
        if (other && other->confirmedState.atWarSet.Has(slotIndex) && !silent)
            TheNewsServices().PostAlikeToAll(*this, kNewsPeace, slotIndex, otherSlot, 0, 0);
        ForEachLiveOther(*this, [&](Region& i) {
            if (&i == other) return;
            // For colonies both marks go at once, the colony's and the other side's, unlike the
            // region's own war.
            if (other && i.IsColonyOf(*this)) {
                i.confirmedState.atWarSet.Remove(otherSlot);
                other->confirmedState.atWarSet.Remove(i.slotIndex);
            }
            if (regionFlags & kRegionUniversalTreaty) SetTreaty(true, kTreatyTypeSeaAccess, 1, i.slotIndex, 0, 0, 1);
        });
    }
    if (!silent) RefreshScreens();
}

// ---- Attacks and claims ----

std::int32_t Region::ReactToAttack(std::uint8_t attackerSlot, std::uint32_t kind, std::uint32_t moveType) {
    // Returns 1 when this region answers the attack with war and 0 otherwise. A world organisation
    // records nothing and does not answer.
    if (regionType == kRegionWorldOrganisation) return 0;
    float w = 1.0f;
    bool isNew = true;
    if (kind == kAttackByUnit) {
        // The weight scales opinion and grievance, not the record: an air attack adds 0.4 x 0.02 =
        // 0.008 grievance yet is a full cause of war. A movement type of 4 or more weighs 0 and is
        // recorded as well.
        w = moveType < 4 ? kAttackWeights[moveType] : 0.0f;
        // Tested before the slot is added, or no attack would ever count as new.
        isNew = !attackedBy.Has(attackerSlot);
        attackedBy.Add(attackerSlot);
    } else if (kind == kAttackByEntry) {
        isNew = !invadedBy.Has(attackerSlot);
        invadedBy.Add(attackerSlot);
    }
    Region* attacker = TheWorld().RegionAtSlot(attackerSlot);
    // Repeated attacks of a kind cost the attacker nothing more until the record is cleared, and
    // attacks by a region already at war with this one cost nothing here.
    if (attacker && isNew && !attacker->confirmedState.atWarSet.Has(slotIndex)) {
        SpreadWorldOpinion(0.05f * w, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f);
        AddGrievance(attackerSlot, 0.4f * w);
        attacker->SpreadWorldOpinion(-0.1f * w, 1.0f, 1.0f, 0.0f, 0.0f, 0.1f, -0.5f);
    }
    const RegionState& s = confirmedState;
    const bool neutral =
        attackerSlot != slotIndex && !s.atWarSet.Has(attackerSlot) && !s.alliedSet.Has(attackerSlot);
    if (!neutral || !(s.regionSettings[attackerSlot].flags & kAnswerAttacksWithWar)) return 0;
    // The answer is the same on every machine; only the machine that runs the region posts it.
    DiplomacyServices& services = TheDiplomacyServices();
    // The pending state already shows a declaration that waits to be confirmed, which keeps a
    // second attack from posting another.
    if (services.RunsHere(slotIndex) && !pendingState.atWarSet.Has(attackerSlot))
        services.PostDeclareWar(slotIndex, attackerSlot);
    return 1;
}

namespace {

// Queue 0 is the land queue, the same one RecallUnitsFrom walks first.
bool IsActiveLandUnit(const Unit& unit) {
    return !(unit.unitFlags & (kUnitFacility | kUnitDestroyed | kUnitCovert)) && unit.classId != 0 &&
           !(unit.confirmedOrder.orderState & kOrderStateInactive) && unit.queueIndex == 0;
}

int CountActiveLandUnits(const World& world, const Hex& hex) {
    // A clear presence bit saves walking the chain of units.
    if (!(hex.presenceBits & 0x1)) return 0;
    int n = 0;
    for (const Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit))
        if (IsActiveLandUnit(*unit)) ++n;
    return n;
}

}  // namespace

// Raises a unit for the claimant on a hex this region owns. All conditions are tested here on the
// confirmed state, and if one fails the call does nothing.
void Region::SpawnClaimantUnitAtHex(bool confirmed, std::uint32_t hexWord, std::uint32_t claimantSlot) {
    if (!confirmed) return;
    World& world = TheWorld();
    std::uint32_t packed = hexWord;
    Hex* hex = HexAtPacked(packed);
    Region* claimant = RegionInPlayAt(claimantSlot);
    if (!hex || !claimant || claimant == this) return;
    if (hex->ownerSlot != slotIndex || hex->claimSlot != claimantSlot || hex->claimSlot == hex->ownerSlot) return;
    // The claimant must itself be at war with this region; a war marked on this region's side
    // alone is not enough.
    if (claimant->confirmedState.alliedSet.Has(slotIndex) || !claimant->confirmedState.atWarSet.Has(slotIndex)) return;

    DiplomacyServices& services = TheDiplomacyServices();
    const std::uint8_t c = claimant->slotIndex;
    // Counts active land units of every owner, so foreign troops on the hex hold an uprising down
    // too.
    const int n = CountActiveLandUnits(world, *hex);
    const Unit* first = FirstUnitOnHex(world, *hex);
    if (hex->hexFlags & Hex::kUrban) {
        // An empty city rises with the uprising class. With one land unit, the first unit in the
        // hex's chain must be this region's own, active and not carried, and the garrison class
        // appears. Two or more keep the city quiet.
        if (n == 0) {
            TheNewsServices().Post(*this, slotIndex, kNewsUprisingAtHome, c, packed, 0, 0);
            TheNewsServices().PostAlikeToAll(*this, kNewsUprising, c, slotIndex, packed, 0);
            services.BuildClaimantUnit(*claimant, kClaimantUprisingClass, packed);
        } else if (n == 1 && first && first->ownerSlot == slotIndex && !(first->unitFlags & kUnitDestroyed) &&
                   first->classId != 0 && !(first->confirmedOrder.orderState & kOrderStateInactive) &&
                   first->carrier.IsNone() && first->queueIndex == 0) {
            TheNewsServices().Post(*this, slotIndex, kNewsGarrisonRisesAtHome, first->unitId, packed, 0, 0);
            TheNewsServices().PostAlikeToAll(*this, kNewsGarrisonRises, slotIndex, first->unitId, packed, 0);
            services.BuildClaimantUnit(*claimant, kClaimantGarrisonClass, packed);
        }
        // A city does not go on to the facility case, whatever was decided above.
        return;
    }
    // Outside a city a single active land unit is enough to prevent the rising, and there must be
    // a live facility in the complex slot to rise at.
    if (n != 0) return;
    const Unit* facility = LiveFacilityInSlot(world, *hex, kComplexSlot);
    if (!facility) return;
    TheNewsServices().Post(*this, slotIndex, kNewsFacilityRisesAtHome, facility->classId, packed, 0, 0);
    TheNewsServices().PostAlikeToAll(*this, kNewsFacilityRises, slotIndex, facility->classId, packed, 0);
    services.BuildClaimantUnit(*claimant, kClaimantGarrisonClass, packed);
}

// Changes one side in one copy; callers mark the other side themselves. It keeps a slot from being
// in the war set and the peace set at once. EndWarWith removes the war mark but does not put the
// slot back into the other two sets itself.
void MarkAtWar(RegionState& state, std::uint8_t slot) {
    state.atWarSet.Add(slot);
    state.peaceSet.Remove(slot);
    state.slotFlagSet.Remove(slot);
}

}  // namespace vt
