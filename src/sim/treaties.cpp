// Treaties: the one routine that sets or clears a treaty bit with everything that follows from it,
// and the cancellations built on it. A treaty is directed: every routine here changes this
// region's sets; callers that want it both ways call once for each side.
#include <cmath>

#include "regions/news_services.h"
#include "regions/region.h"
#include "regions/region_state.h"
#include "regions/treaty_type.h"
#include "regions/two_copy.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/diplomacy.h"
#include "sim/region_lifecycle.h"
#include "world/game_math.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

// The number in each name is the treaty type and the value is the news id that SetTreaty posts for
// it.
constexpr std::uint32_t kNewsTreaty18 = 218;
constexpr std::uint32_t kNewsTreaty21 = 212;
constexpr std::uint32_t kNewsTreaty24 = 210;

// Colonies that follow their master's alliances take these types with the master's ally.
constexpr std::uint32_t kColonyFollowTypes[] = {kTreatyTypeNonAggression, kTreatyTypeSharedSight,
                                                kTreatyTypeFriend};

// Null covers type 0, a type past the table, a missing table and an entry that isn't defined.
// SetTreaty does nothing for such a type.
const TreatyType* DefinedTreatyType(std::uint32_t type) {
    const World& world = TheWorld();
    if (type == 0 || type >= std::uint32_t(kTreatyTypes) || !world.treatyTypes) return nullptr;
    const TreatyType& treaty = world.treatyTypes[type];
    return treaty.IsDefined() ? &treaty : nullptr;
}

float TreatyWeight(std::uint32_t type) {
    const World& world = TheWorld();
    if (type >= std::uint32_t(kTreatyTypes) || !world.treatyTypes) return 0.0f;
    // A weight that isn't finite counts as 0, so it can't spread into the opinion values computed
    // from it.
    return FiniteOrZero(world.treatyTypes[type].weight);
}

// News for a region this machine may not lead is raised all the same (it travels to its player).
constexpr std::uint32_t kToAnyRegion = 1;

// Every live region other than `a` and `b` (slots 1..regionCount, in slot order).
template <class Visit>
void ForEachThirdRegion(const Region& a, const Region* b, Visit visit) {
    // The walk already leaves out `a`. `b` may be null, and then no other region is skipped.
    ForEachLiveOther(a, [&](Region& c) {
        if (&c != b) visit(c);
    });
}

// Access set k of the other region that treaty types 13..15 and 30 fill.
int AccessSetOfType(std::uint32_t type) {
    // Types 13, 14 and 15 give sets 0, 1 and 2, and type 30 gives set 3. Any other type gives -1,
    // which SetTreaty takes as no access to change.
    if (type >= kTreatyTypeLandAccess && type <= kTreatyTypeSeaAccess) return int(type - kTreatyTypeLandAccess);
    if (type == kTreatyTypeSharedSight) return 3;
    return -1;
}

// One view of a third region toward `toward` moves by its view toward `from` times k, less the
// nearer it already is to 1; a view at 1 or above stays.
void MoveViewToward(float* values, std::uint8_t toward, std::uint8_t from, float k) {
    const float value = FiniteOrZero(values[toward]);
    if (!(value < 1.0f)) return;
    // With a view of 0.6, a view of 0.5 toward the other party and k 0.01, f is 0.4 and the view
    // rises by 0.002 to 0.602. At 0 or below f stays 1. A negative view toward `from` pushes the
    // other way.
    const float f = value > 0.0f ? 1.0f - value : 1.0f;
    values[toward] = value + FiniteOrZero(values[from]) * k * f;
}

// Third regions move their three views of each party toward their view of the other party.
void BringThirdRegionsCloser(Region& self, Region& other, std::uint32_t type, bool on) {
    const float weight = TreatyWeight(type);
    // Strength grows with the root of the weight: weight 4 gives 0.01 for a new treaty and -0.01
    // for one that ends.
    float k = (on ? 0.005f : -0.005f) * RootOrZero(weight);
    if (self.IsHuman() || other.IsHuman())
        k *= float(2 - int(TheWorld().gameSetup.effectiveDifficulty[2])) * 0.3f + 1.0f;
    const std::uint8_t s = self.slotIndex;
    const std::uint8_t o = other.slotIndex;
    ForEachThirdRegion(self, &other, [&](Region& c) {
        // Each array is used only with itself. The views toward `s` move first, so the second pass
        // already works from the moved values; swapping the two changes the results slightly.
        for (float* values : {c.relation, c.civilianRelation, c.grievance}) MoveViewToward(values, s, o, k);
        for (float* values : {c.relation, c.civilianRelation, c.grievance}) MoveViewToward(values, o, s, k);
    });
}

void AllianceStep(Region& self, Region* other, bool confirmed, bool on, std::uint8_t otherSlot, bool opinion,
                  bool silent) {
    RegionState& state = self.State(StateCopyFromFlag(confirmed));
    // A mutual alliance arrives as one call for each side. The first finds this region missing
    // from the other's allied set and posts the news; the second finds it there and stays quiet.
    if (confirmed && on && other && !other->confirmedState.alliedSet.Has(self.slotIndex) && !silent) {
        const World& world = TheWorld();
        if (TheOptions().miscFlags & Options::MiscFlag::bextemails)
            if (Region* local = world.RegionAtSlot(world.simulation.localSlot))
                TheNewsServices().Post(*local, self.slotIndex, kNewsAllianceLocalEmail, self.slotIndex, otherSlot);
        TheNewsServices().PostAlikeToAll(self, kNewsAllianceSigned, self.slotIndex, otherSlot, 0, 0);
    }
    // Without the rule, colonies follow only in the listed types, and this step does it. With the
    // rule on, SetTreaty itself carries each type over to the colonies, so doing it here too would
    // repeat the work.
    if (confirmed && !Rule2(GameSetup::RuleFlag2::colonypartreat)) {
        ForEachThirdRegion(self, other, [&](Region& colony) {
            if (!colony.IsColonyOf(self)) return;
            for (std::uint32_t type : kColonyFollowTypes) {
                colony.SetTreaty(false, type, on, otherSlot, 1, 0, 0);
                colony.SetTreaty(true, type, on, otherSlot, 1, 0, 0);
            }
            if (on) colony.confirmedState.atWarSet.Remove(otherSlot);
        });
    }
    // Signing an alliance takes the other region out of the war set. Ending one doesn't put it
    // back.
    if (on) {
        state.alliedSet.Add(otherSlot);
        state.atWarSet.Remove(otherSlot);
    } else {
        state.alliedSet.Remove(otherSlot);
    }
    // A pending pass stops here: opinion and the copy into the pending sets belong to the
    // confirmed pass alone.
    if (!confirmed) return;
    if (opinion && other) {
        // Signing takes 1.2 off the other's grievance toward this region, and ending the alliance
        // adds 0.4.
        other->AddGrievance(self.slotIndex, on ? -1.2f : 0.4f);
        self.SpreadWorldOpinion(on ? 0.05f : -0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    // The sets are copied whole, so pending differences about other regions in these two sets are
    // replaced as well.
    self.pendingState.alliedSet = self.confirmedState.alliedSet;
    self.pendingState.atWarSet = self.confirmedState.atWarSet;
}

void TruceStep(Region& self, Region* other, bool confirmed, bool on, std::uint8_t otherSlot, bool opinion,
               bool silent) {
    RegionState& state = self.State(StateCopyFromFlag(confirmed));
    if (on) {
        state.peaceSet.Add(otherSlot);
        // With an ally there is no war to end, since AllianceStep already took it out of the war
        // set.
        if (!state.alliedSet.Has(otherSlot)) self.EndWarWith(confirmed, otherSlot, silent);
    } else {
        state.peaceSet.Remove(otherSlot);
        // Ending a truce puts the two back at war unless they are allied. Ending a peace treaty in
        // PeaceStep doesn't.
        if (!state.alliedSet.Has(otherSlot)) state.atWarSet.Add(otherSlot);
    }
    if (!confirmed) return;
    if (opinion && other) {
        other->AddGrievance(self.slotIndex, on ? -0.7f : 0.6f);
        self.SpreadWorldOpinion(on ? 0.05f : -0.3f, 1.0f, 0.0f, 0.1f, 0.1f, 0.0f, 0.0f);
    }
    self.pendingState.peaceSet = self.confirmedState.peaceSet;
}

void PeaceStep(Region& self, Region* other, bool confirmed, bool on, std::uint8_t otherSlot, bool opinion,
               bool silent) {
    RegionState& state = self.State(StateCopyFromFlag(confirmed));
    // Only signing touches the war set. When the peace treaty ends, the treaty bit is cleared and
    // opinion may move, but no war begins.
    if (on && !state.alliedSet.Has(otherSlot)) self.EndWarWith(confirmed, otherSlot, silent);
    if (!confirmed) return;
    if (opinion && other) {
        other->AddGrievance(self.slotIndex, on ? -0.9f : 0.6f);
        self.SpreadWorldOpinion(on ? 0.05f : -0.3f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    self.pendingState.atWarSet = self.confirmedState.atWarSet;
}

// The right is stored with the region that receives it: this region's bit goes into the other's
// access set. There is no pending counterpart, so SetTreaty calls this in the confirmed pass only.
void AccessStep(Region& self, Region* other, bool on, int accessSet, bool opinion) {
    if (!other) return;
    if (opinion) {
        other->AddGrievance(self.slotIndex, on ? -0.01f : 0.05f);
        self.SpreadWorldOpinion(on ? 0.05f : -0.3f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    }
    other->confirmedState.accessSets[accessSet].Set(self.slotIndex, on);
}

}  // namespace

void EaseDefconWithoutWar(Region& self, bool confirmed, bool mirrorPending) {
    World& world = TheWorld();
    RegionState& state = self.State(StateCopyFromFlag(confirmed));
    // Only regions still active count as enemies. A war bit left for an inactive one doesn't hold
    // the level up.
    if (world.activeRegions.Intersects(state.atWarSet)) return;
    // A level of 5 drops to 3, while 1, 2 or 3 stays as it is.
    if (state.defcon > 3) state.defcon = 3;
    if (!confirmed) return;
    if (mirrorPending) self.pendingState.defcon = self.confirmedState.defcon;
    if (self.regionFlags & kRegionSphereLeader) TheDiplomacyServices().UpdateWorldDefcon(self.confirmedState.defcon);
}

void Region::SetTreaty(bool confirmed, std::uint32_t type, std::uint32_t set, std::uint8_t otherSlot,
                       std::uint32_t cascade, std::uint32_t opinion, std::uint32_t silent) {
    World& world = TheWorld();
    Region* other = world.RegionAtSlot(otherSlot);
    const bool on = set != 0;
    // Setting needs both regions in play. Clearing is allowed even when the other is gone, so
    // `other` can be null in the steps below.
    if (on && (regionType == kRegionEmpty || !other || other->regionType == kRegionEmpty)) return;
    const TreatyType* treaty = DefinedTreatyType(type);
    if (!treaty) return;
    RegionState& state = State(StateCopyFromFlag(confirmed));
    // A bit that already has the wanted value ends the call before any news or opinion. This is
    // also what stops the recursion through colonies and child types from going round, because the
    // bit is written before those calls.
    if (state.treatySets[type].Has(otherSlot) == on) return;

    state.treatySets[type].Set(otherSlot, on);
    // The confirmed set replaces the pending set of this type as a whole, not just the one bit.
    if (confirmed) pendingState.treatySets[type] = confirmedState.treatySets[type];

    switch (type) {
        case kTreatyTypeAlliance:
            AllianceStep(*this, other, confirmed, on, otherSlot, opinion != 0, silent != 0);
            break;
        case kTreatyTypeTruce:
            TruceStep(*this, other, confirmed, on, otherSlot, opinion != 0, silent != 0);
            break;
        case kTreatyTypePeace:
            PeaceStep(*this, other, confirmed, on, otherSlot, opinion != 0, silent != 0);
            break;
        case 18:
        case 21:
        case 24:
            // These three types have no effect of their own beyond the bit and this item, which is
            // posted both on setting and on clearing.
            if (confirmed && !silent) {
                const std::uint32_t news = type == 18 ? kNewsTreaty18 : type == 21 ? kNewsTreaty21 : kNewsTreaty24;
                TheNewsServices().Post(*this, slotIndex, news, 0, 0, 0, 0);
            }
            break;
        default:
            if (const int k = AccessSetOfType(type); k >= 0 && confirmed) AccessStep(*this, other, on, k, opinion != 0);
            break;
    }

    EaseDefconWithoutWar(*this, confirmed, true);

    if (Rule2(GameSetup::RuleFlag2::colonypartreat) && other) {
        // A colony of this region takes the treaty with the other, and this region takes it with
        // the other's colonies. These calls are silent and move no opinion, so only the treaty
        // between the masters does.
        ForEachThirdRegion(*this, other, [&](Region& c) {
            if (c.IsColonyOf(*this)) c.SetTreaty(confirmed, type, set, otherSlot, 1, 0, 1);
            else if (c.IsColonyOf(*other)) SetTreaty(confirmed, type, set, c.slotIndex, 1, 0, 1);
        });
    }

    if (cascade) {
        // Child types follow their parent both ways, and through the recursion so do the
        // children's own children. An undefined child is refused inside the call.
        for (std::uint32_t child = 1; child < std::uint32_t(kTreatyTypes); ++child)
            if (world.treatyTypes[child].parent == type)
                SetTreaty(confirmed, child, set, otherSlot, 1, opinion, silent);
    }

    // Cascaded types pass opinion on, so a parent with two children that change moves the third
    // regions three times, each time by that type's own weight.
    if (confirmed && opinion && other && Rule2(GameSetup::RuleFlag2::thirdpartyrel))
        BringThirdRegionsCloser(*this, *other, type, on);

    if (!silent) RefreshScreens();
}

void Region::SetAllianceTreaty(bool confirmed, std::uint8_t otherSlot) {
    SetTreaty(confirmed, kTreatyTypeAlliance, 1, otherSlot, 1, 1, 0);
    // SetTreaty returns without a refresh when the alliance already stands; the screens are
    // refreshed here in that case too.
    RefreshScreens();
}

// ---- Cancellations ----

void CancelTreatyWithoutCount(Region& region, bool confirmed, std::uint8_t otherSlot, std::uint32_t type,
                              std::uint32_t byOther) {
    if (type == 0 || type >= std::uint32_t(kTreatyTypes)) return;
    // A treaty that isn't in force gives no news and costs no opinion.
    if (!region.State(StateCopyFromFlag(confirmed)).treatySets[type].Has(otherSlot)) return;
    Region* other = TheWorld().RegionAtSlot(otherSlot);
    // The news and the world opinion come before the bit is cleared, and only in the confirmed
    // pass.
    if (confirmed && other) {
        NewsServices& news = TheNewsServices();
        const std::uint32_t id = byOther ? kNewsTreatyCancelledByOther : kNewsTreatyCancelledOwn;
        news.PostNews(*other, otherSlot, id, nullptr, region.slotIndex, type, 0, 0, 0, kToAnyRegion);
        news.PostAlikeToAll(region, kNewsTreatyCancelled, region.slotIndex, type, otherSlot);
        // World opinion moves here only when this region cancels by its own choice: it loses
        // standing and the other gains a little, both scaled by the treaty's weight.
        if (!byOther) {
            const float w = TreatyWeight(type);
            region.SpreadWorldOpinion(-0.3f, w, w, 0.0f, 0.0f, 0.5f * w, -0.5f);
            other->SpreadWorldOpinion(0.05f, w, w, 0.5f * w, 0.0f, 0.1f * w, 0.0f);
        }
    }
    region.SetTreaty(confirmed, type, 0, otherSlot, 1, 1, 0);
}

void CancelAllTreatiesWithoutCount(Region& region, bool confirmed, std::uint8_t otherSlot, std::uint32_t announce,
                                   std::uint32_t newsTemplateId) {
    // This refers to the live state, not a copy. Child types that a parent's cascade has already
    // cleared are found clear when the loop reaches them, so they aren't counted or charged again.
    const RegionState& state = region.State(StateCopyFromFlag(confirmed));
    int cancelled = 0;
    for (std::uint32_t type = 1; type < std::uint32_t(kTreatyTypes); ++type) {
        if (!state.treatySets[type].Has(otherSlot)) continue;
        // Cancelling costs either opinion or an announcement: with `announce` set, neither this
        // call nor SetTreaty moves opinion.
        if (confirmed && !announce) {
            const float w = TreatyWeight(type);
            region.SpreadWorldOpinion(-0.2f, w, w, 0.0f, 0.0f, 0.5f * w, -0.5f);
        }
        region.SetTreaty(confirmed, type, 0, otherSlot, 1, announce == 0, 0);
        ++cancelled;
    }
    if (!confirmed) return;
    Region* other = TheWorld().RegionAtSlot(otherSlot);
    if (!other || other->parentregion != 0) return;
    NewsServices& news = TheNewsServices();
    // This notice goes out even when no treaty was cancelled and whatever `announce` says. Other
    // templates need at least one cancelled treaty, `announce` set and a nonzero id.
    if (newsTemplateId == kNewsTiesCutNotice) {
        news.PostNews(*other, otherSlot, kNewsTiesCutNotice, nullptr, region.slotIndex, otherSlot, 0, 0, 0, kToAnyRegion);
    } else if (cancelled > 0 && announce && newsTemplateId != 0) {
        news.PostNews(*other, otherSlot, newsTemplateId, nullptr, region.slotIndex, 0, 0, 0, 0, kToAnyRegion);
        news.PostAlikeToAll(region, kNewsTiesCut, region.slotIndex, otherSlot);
    }
}

// The command handlers count once in each pass, whatever the pass finds to do, so that a
// cancellation the confirmed copy no longer needs still lowers what the pending pass raised.
// A slot that names no region in play, or a type outside 1..127, does nothing else.
void Region::CancelTreaty(bool confirmed, std::uint32_t otherSlot, std::uint32_t type, std::uint32_t byOther) {
    if (!confirmed) CountPendingChange(*this);
    // The slot is tested before the cast to eight bits, under which 261 would turn into 5.
    if (RegionInPlayAt(otherSlot) && type >= 1 && type < std::uint32_t(kTreatyTypes))
        CancelTreatyWithoutCount(*this, confirmed, std::uint8_t(otherSlot), type, byOther);
    // The confirmed count and refresh come last, so the screens show the state after the
    // cancellation.
    if (confirmed) CountConfirmedChangeAndRefresh(*this);
}

void Region::CancelAllTreatiesWith(bool confirmed, std::uint32_t otherSlot, std::uint32_t announce,
                                   std::uint32_t newsTemplateId) {
    if (!confirmed) CountPendingChange(*this);
    if (RegionInPlayAt(otherSlot))
        CancelAllTreatiesWithoutCount(*this, confirmed, std::uint8_t(otherSlot), announce, newsTemplateId);
    if (confirmed) CountConfirmedChangeAndRefresh(*this);
}

}  // namespace vt
