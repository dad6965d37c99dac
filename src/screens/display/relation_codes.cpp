// The display codes of the state (diplomacy) department and the relation parts of the region
// panels: the relation of a region to the context region or to the local region, counts of
// allies, enemies and dependents, sphere levels and names, the world DEFCON, the master of a
// colony, the tech-effect pips, standing, the predicted reply to an offer and the selected
// region's name and flag.
//
// The codes that classify a relation read the pending sets, the counts the confirmed ones. Slots
// and table entries a layout names are bounded before they are read: a slot outside 0..255, an
// alliance name past its list or a tech effect past the 128 of a slot shows nothing.
#include <algorithm>
#include <cstdint>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/slider.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/transport.h"
#include "sim/world_statistics.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

World& TheW() { return TheWorld(); }

// Relation class of `slot` to `region` by its pending sets: 1 own, 2 allied, 8 at war (and not
// allied), 4 otherwise; 0 for a slot outside 0..255.
std::uint32_t ClassOf(const Region& region, std::int32_t slot) {
    // The bound test comes first, so a bad slot gives 0, a value none of the four classes uses;
    // callers that must hide such an object test for it.
    if (!SlotSet::IsValidSlot(slot)) return 0;
    if (slot == region.slotIndex) return kRelationSelf;
    const RegionState& state = region.pendingState;
    // The allied set is asked before the war set, so a slot found in both reads as allied.
    if (state.alliedSet.Has(slot)) return kRelationAllied;
    if (state.atWarSet.Has(slot)) return kRelationAtWar;
    return kRelationOther;
}

// 0 own, 1 allied, 2 neutral, 3 at war: a frame, a `stance` word, an `optioncolors` step.
std::int32_t StepOf(std::uint32_t relationClass) {
    // Class 0 falls into the default and gives 2, the same as neutral. A caller that must tell an
    // invalid slot from a neutral one has to test the class before it comes here.
    switch (relationClass) {
        case kRelationSelf: return 0;
        case kRelationAllied: return 1;
        case kRelationAtWar: return 3;
        default: return 2;
    }
}

bool NoSphereRule() { return (TheW().gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere) != 0; }

// ---- Counts (confirmed copy) ----

std::int32_t ActiveAllies(const Region& r) { return r.confirmedState.alliedSet.CountCommon(TheW().activeRegions); }
// Only set members that are also in the world's active regions count; a war with an inactive slot
// adds nothing.
std::int32_t ActiveEnemies(const Region& r) { return r.confirmedState.atWarSet.CountCommon(TheW().activeRegions); }

// The slots 1..regionCount of `set` whose region is live and has no master.
std::int32_t LiveMasterless(const SlotSet& set) {
    World& world = TheW();
    const std::int32_t last = world.simulation.LastRegionSlot();
    std::int32_t count = 0;
    // The loop starts at 1 and includes the last slot, so slot 0 is left out even when the set
    // holds it.
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        if (!set.Has(slot)) continue;
        const Region* region = world.RegionAtSlot(slot);
        // The set may name a slot without a region, hence the null test. Unlike the active counts
        // above, this one does not consult the active region set but asks each region whether it
        // is live.
        if (region && region->IsLive() && region->parentregion == 0) ++count;
    }
    return count;
}

void ShowAllyCount(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    switch (c.id) {
        // Id 1 takes the dependents out of the ally total: 7 active allies and 2 dependents show
        // 5. Id 2 shows those 2, and other ids show the full 7.
        case 1: return c.ShowInt(ActiveAllies(r) - r.CountDependents());
        case 2: return c.ShowInt(r.CountDependents());
        default: return c.ShowInt(ActiveAllies(r));
    }
}

void ShowEnemyCount(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowInt(ActiveEnemies(*c.region));
}

// A count as one of four pictures: 0 none (or fewer than none), 1 up to 2, 2 up to 5, 3 more.
void ShowCountPicture(RefreshContext& c) {
    c.StateOnly();
    if (!c.region) return;
    const Region& r = *c.region;
    std::int32_t count = 0;
    switch (c.id) {
        case 0: count = ActiveAllies(r) - r.CountDependents(); break;
        case 1: count = ActiveEnemies(r); break;
        case 2: count = r.CountDependents(); break;
        default: break;
    }
    // The tests run from the highest limit down, so each limit belongs to the lower picture: 6
    // gives frame 3, 5 and 3 give 2, 2 and 1 give 1. An id outside 0..2 leaves the count at 0 and
    // shows frame 0.
    c.SetBitmapFrame(count > 5 ? 3 : count > 2 ? 2 : count > 0 ? 1 : 0);
}

void ShowBlocCount(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    const std::int32_t form = c.object->obUdef;
    // The object's obUdef picks the way of counting. Form 2 takes the plain counts, form 1 takes
    // them only while the interface flag is clear, and other forms walk the slots for live regions
    // without a master. Id 8 below ignores the choice.
    const bool plainAllies =
        (form == 1 && !(TheInterface().stateWord & kInterfaceRegionsWithoutMaster)) || form == 2;
    switch (c.id) {
        case 7:
            return c.ShowInt(plainAllies ? ActiveAllies(r) - r.CountDependents()
                                         : LiveMasterless(r.confirmedState.alliedSet));
        case 6: return c.ShowInt(plainAllies ? ActiveEnemies(r) : LiveMasterless(r.confirmedState.atWarSet));
        case 8: return c.ShowInt(r.CountDependents());
        default: return c.ShowNothing();
    }
}

void ShowIfDependents(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && c.region->CountDependents() > 0;
}

// Treaty types 1..127 whose set in the local region's pending copy holds the other slot.
void ShowTreatyCount(RefreshContext& c) {
    const Region* local = TheW().localRegion;
    if (!local) return c.ShowNothing();
    std::int32_t count = 0;
    // Each set that holds the slot adds one, so a slot found in the sets of types 3 and 9 shows 2.
    for (int type = 1; type < kTreatyTypes; ++type) count += local->pendingState.treatySets[type].Has(c.otherSlot);
    c.ShowInt(count);
}

// ---- Spheres ----

std::int32_t SphereLevelOf(const Region& region) { return GetSphereLevel(region, false); }

// Sets a text and not a colour: the region's sphere level is the index into the "spherecolors"
// entries.
void ShowSphereColour(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("spherecolors", SphereLevelOf(*c.region)));
}

void ShowSpherePicture(RefreshContext& c) {
    c.StateOnly();
    // The rule and the region are tested before the level is read. When both tests pass,
    // visibility is left as it was on entry; only the frame and the tooltip change.
    if (NoSphereRule() || !c.region) {
        c.visible = false;
        return;
    }
    const std::int32_t level = SphereLevelOf(*c.region);
    c.SetBitmapFrame(level);
    HapObject::SetToolTip(c.object, FormatSphereLevelName(level), 0);
}

// Unlike the picture, the name does not depend on the sphere rule and shows while that rule is on.
void ShowSphereName(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(FormatSphereLevelName(SphereLevelOf(*c.region)));
}

// Here the id is itself the sphere level, so no region is needed.
void ShowSphereNameOfId(RefreshContext& c) { c.ShowText(FormatSphereLevelName(c.id)); }

void ShowSphereTipOfId(RefreshContext& c) {
    c.StateOnly();
    HapObject::SetToolTip(c.object, FormatSphereLevelName(c.id), 0);
}

void ShowUnlessNoSphere(RefreshContext& c) {
    c.StateOnly();
    c.visible = !NoSphereRule();
}

// ---- Relations (pending copy) ----

void ShowIfAlliedOrNeutral(RefreshContext& c) {
    c.StateOnly();
    // A missing region takes the same value as an invalid slot, 0, which matches neither class
    // below, so both cases hide the object.
    const std::uint32_t relation = c.region ? ClassOf(*c.region, c.id) : 0;
    c.visible = relation == kRelationAllied || relation == kRelationOther;
}

void ShowIfFriend(RefreshContext& c) {
    c.StateOnly();
    const Region* r = c.region;
    // The treaty set counts on its own: a slot that ClassOf calls neutral or at war still shows
    // when the friend treaty set holds it.
    c.visible = r && (ClassOf(*r, c.id) == kRelationAllied || r->pendingState.treatySets[kTreatyFriend].Has(c.id));
}

void ShowRelationPicture(RefreshContext& c) {
    c.StateOnly();
    const std::uint32_t relation = c.region ? ClassOf(*c.region, c.id) : 0;
    // Class 0 has to be caught before StepOf, which would turn it into the neutral step.
    if (!relation) {
        c.visible = false;
        return;
    }
    const std::int32_t step = StepOf(relation);
    c.SetBitmapFrame(step);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("stance", step), 0);
    // Frame and tooltip are set for every valid class, but only allied (1) and at war (3) become
    // visible. A neutral slot gets frame 2 and its word and stays hidden.
    c.visible = step == 1 || step == 3;
}

void ShowRelationColour(RefreshContext& c) {
    c.StateOnly();
    const Region* local = TheW().localRegion;
    if (!local || !c.region) return;
    // The local region's sets decide here, asked about the context region's slot, not the other
    // way round. The steps select optioncolors 20 to 23: an ally takes entry 21, an enemy entry
    // 23.
    const std::int32_t step = StepOf(ClassOf(*local, c.region->slotIndex));
    c.SetOwnColour(TheOptions().optioncolors[20 + step]);
}

// The given region is asked for its level towards the local slot; the word and the picture below
// both use this direction.
std::int32_t RelationLevelToLocal(const Region& region) {
    return region.GetRelationLevel(std::uint8_t(TheW().simulation.localSlot));
}

void ShowRelationLevelWord(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("staterel", RelationLevelToLocal(*c.region)));
}

void ShowRelationLevelPicture(RefreshContext& c) {
    c.StateOnly();
    // The local region has no relation to itself to show, so its own object is hidden along with
    // one that has no region.
    if (!c.region || c.region->slotIndex == TheW().simulation.localSlot) {
        c.visible = false;
        return;
    }
    const std::int32_t level = RelationLevelToLocal(*c.region);
    c.SetBitmapFrame(level);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("staterel", level), 0);
}

void ShowRelationGaugeOfRegion(RefreshContext& c) {
    c.StateOnly();
    if (c.region) ShowRelationGauge(c.slider, 0, c.region->slotIndex);
}

void ShowStandingBar(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider || !c.region) return;
    c.slider->SetMaxValue(1.0f);
    // Standing above 1 is cut to the bar's maximum, so 1.3 draws the same as 1.0. No lower limit
    // is applied here.
    c.slider->SetValue(std::min(c.region->GetStanding(c.id), 1.0f));
}

// The reply the other region would give to the offer held for it, as the local region predicts.
void ShowPredictedReply(RefreshContext& c) {
    const std::int32_t reply = PredictedOfferReply(c.otherSlot);
    // Reply 0 is a real entry of "tradeaccept"; only a negative value means that no prediction
    // could be made.
    if (reply < 0) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("tradeaccept", reply));
}

void ShowAllianceName(RefreshContext& c) {
    // Each name set starts two entries after the one before: set 3 with id 1 reads entry 7. The
    // sum is made in 64 bits so that a large id cannot overflow before it is compared with the
    // limit.
    const std::int64_t word = std::int64_t(c.id) + 2 * std::int64_t(TheW().simulation.allianceNameSet);
    const char* name = c.id >= 0 && word < kMaxLocalizedEntries ? LocalizedText("cwalliance", int(word)) : nullptr;
    if (!name) return c.ShowNothing();
    c.ShowText(name);
}

void ShowTrendPicture(RefreshContext& c) {
    c.StateOnly();
    const std::int16_t trend = TheW().simulation.trendValue;
    // A trend of zero hides the object, so frame 0 is only seen for a negative trend and frame 1
    // for a positive one.
    c.visible = trend != 0;
    c.SetBitmapFrame(trend > 0 ? 1 : 0);
}

void ShowWorldDefcon(RefreshContext& c) {
    c.StateOnly();
    // The scale is turned round: a stored kMaxDefcon sets 1, and each step down in the stored
    // level raises the value by one.
    c.object->SetValue(kMaxDefcon + 1 - std::int32_t(TheW().simulation.worldDefcon[0]), 1);
}

// ---- Masters, colonies and marks ----

void ShowByMaster(RefreshContext& c) {
    c.StateOnly();
    const Region* r = c.region;
    // Id 0 selects regions without a master, and any other id those with one. A region that is not
    // live shows for neither.
    c.visible = r && r->IsLive() && ((r->parentregion == 0) == (c.id == 0));
}

// Tech-effect pips: the level of a multiplier is (m - 1) x 10, truncated; a pip shows from its
// obUdef on and is lit above it.
void ShowTechEffectPip(RefreshContext& c) {
    c.StateOnly();
    // The bounds are checked in two stages, first the region's row and then the effect within it;
    // a miss in either leaves a null multiplier and hides the pip.
    const auto* row = c.region ? CheckedEntry(TheW().techEffects, c.region->slotIndex) : nullptr;
    const float* multiplier = row ? CheckedEntry(*row, c.id) : nullptr;
    if (!multiplier) {
        c.visible = false;
        return;
    }
    // A multiplier of 1.35 gives 3.5 and so level 3: pips 0 to 2 are lit, pip 3 shows unlit and
    // pip 4 is hidden. The conversion truncates towards zero, so 0.95 still gives level 0.
    const std::int32_t level = std::int32_t((*multiplier - 1.0f) * 10.0f);
    c.visible = level >= c.object->obUdef;
    c.selected = level > c.object->obUdef;
}

// The parentregion field holds a region id and not a slot, with 0 for no master, hence the search
// by id. A null region is accepted, so callers may pass the context region untested, but they must
// test the result.
Region* MasterOf(const Region* region) {
    return region && region->parentregion != 0 ? TheW().FindRegionById(region->parentregion) : nullptr;
}

void ShowMasterFlag(RefreshContext& c) {
    c.StateOnly();
    const Region* master = MasterOf(c.region);
    c.visible = master != nullptr;
    if (master) ShowRegionFlagAndName(c.object, master->slotIndex, 1, LocalizedText("cwwords", 5));
}

void ShowInSlotSetA(RefreshContext& c) {
    c.StateOnly();
    c.selected = c.region && c.region->slotSetA.Has(c.id);
}

// The emblem of the region's id range, with the scenario's splash picture off.
void ShowRegionEmblem(RefreshContext& c) {
    c.StateOnly();
    // Visibility is settled before the early return, so it follows the scenario setting even when
    // there is no region or bitmap to draw.
    c.visible = TheW().gameSetup.mapsplash == 0;
    if (!c.region || !c.bitmap) return;
    struct Range {
        std::int32_t below, style, frame;
    };
    // The first row whose limit lies above the id wins, so the rows must stay in ascending order.
    // Id 850 passes 700 and stops at 1000, taking style 0x20D, frame 0; id 2300 is not below 2300
    // and takes the 2400 row.
    constexpr Range kRanges[] = {{700, 0x20F, 1}, {1000, 0x20D, 0}, {1900, 0x20F, 2}, {2300, 0x20F, 3},
                                 {2400, 0x20F, 0}, {0x10000, 0x20E, 0}};
    for (const Range& range : kRanges) {
        if (c.region->regionId >= range.below) continue;
        c.bitmap->bitmap.bitmapstyles[0] = range.style;
        c.SetBitmapFrame(range.frame);
        return;
    }
}

// The slot comes from the interface's selection, so the name and flag codes below ignore the
// context region.
Region* SelectedRegion() { return TheW().RegionAtSlot(TheInterface().selectedRegionSlot); }

void ShowSelectedRegionName(RefreshContext& c) {
    Region* region = SelectedRegion();
    if (!region) return c.ShowNothing();
    c.ShowText(region->GetDisplayName(0));
}

void ShowSelectedRegionFlag(RefreshContext& c) {
    c.StateOnly();
    if (const Region* region = SelectedRegion()) ShowRegionFlagAndName(c.object, region->slotIndex, 1, nullptr);
}

constexpr std::uint32_t kFlags2Marked = 0x2000, kFlags2Unlinked = 0x8000;

void MarkIfUnthreatened(RefreshContext& c) {
    c.StateOnly();
    const Region* r = c.region;
    if (!r) return;
    // The order decides. The marked flag wins over everything, then a linked slot clears the mark.
    // A region with neither is marked unless it carries kFlags2Unlinked and is also at war with an
    // active region in the confirmed copy; without that flag a war makes no difference.
    if (r->regionFlags2 & kFlags2Marked) c.stateBit6 = true;
    else if (r->linkedSlot != 0) c.stateBit6 = false;
    else c.stateBit6 = !(r->regionFlags2 & kFlags2Unlinked) || !r->confirmedState.atWarSet.Intersects(TheW().activeRegions);
}

// The null test keeps a missing region from matching a local region that is itself null.
bool IsLocal(const Region* region) { return region && region == TheW().localRegion; }
bool MasterIsLocal(const Region* region) {
    const Region* master = MasterOf(region);
    return master && IsLocal(master);
}

void MarkLocal(RefreshContext& c) {
    c.StateOnly();
    const Region* r = c.region;
    // One handler serves three codes and tells them apart by the object's obData. 2452 marks the
    // local region alone; 2453 adds its colonies and slot 0; 2454 also adds slot 0, but the
    // colonies only in a network game.
    switch (c.object->obData) {
        case 2452: c.stateBit6 = IsLocal(r); break;
        case 2453: c.stateBit6 = IsLocal(r) || MasterIsLocal(r) || (r && r->slotIndex == 0); break;
        default:  // 2454
            c.stateBit6 = IsLocal(r) || (r && r->slotIndex == 0) || (IsNetworkGame() && MasterIsLocal(r));
            break;
    }
}

void ShowIfCovertSetting(RefreshContext& c) {
    c.StateOnly();
    constexpr std::uint32_t kCovertFlag = 0x20;
    const TargetPolicy* setting =
        c.region ? CheckedEntry(c.region->confirmedState.regionSettings, c.id) : nullptr;
    // Either a nonzero covert level or the flag is enough. The setting is read from the confirmed
    // copy, so a pending change does not show here yet.
    c.visible = setting && (setting->covertLevel != 0 || (setting->flags & kCovertFlag));
}

void ShowByLocalMaster(RefreshContext& c) {
    c.StateOnly();
    const bool colonyOfLocal = MasterIsLocal(c.region);
    // A nonzero obUdef shows colonies of the local region, and 0 shows everything else, including
    // an object without a region.
    c.visible = c.object->obUdef != 0 ? colonyOfLocal : !colonyOfLocal;
}

void ShowLinkedRegionName(RefreshContext& c) {
    // A linked slot of 0 means no link and is never looked up. That case, a missing region and an
    // empty slot all fall back to the same "localwords" entry.
    Region* linked = c.region && c.region->linkedSlot ? TheW().RegionAtSlot(c.region->linkedSlot) : nullptr;
    c.ShowText(linked ? linked->GetDisplayName(0) : LocalizedTextOrEmpty("localwords", 21));
}

}  // namespace

std::int32_t PredictedOfferReply(std::int32_t otherSlot) {
    World& world = TheW();
    Region* local = world.localRegion;
    // The slot must be checked before it indexes the offers and is narrowed to a byte: 256 would
    // otherwise become slot 0. Callers read -1 as no prediction.
    if (!local || !world.offers || !SlotSet::IsValidSlot(otherSlot)) return -1;
    return local->PredictOfferReply(world.offers[otherSlot], std::uint8_t(otherSlot));
}

void RegisterRelationCodes(DisplayCodeTable& table) {
    table.Register(2152, ShowSphereColour);
    table.Register(2153, ShowSpherePicture);
    table.Register(2201, ShowAllyCount);
    table.Register(2202, ShowEnemyCount);
    table.Register(2206, ShowTrendPicture);
    table.Register(2218, ShowRelationColour);
    table.Register(2219, ShowSphereName);
    table.Register(2223, ShowSphereNameOfId);
    table.Register(2262, ShowWorldDefcon);
    table.Register(2309, ShowByMaster);
    table.Register(2310, ShowTechEffectPip);
    table.Register(2342, ShowIfAlliedOrNeutral);
    table.Register(2348, ShowMasterFlag);
    table.Register(2349, ShowInSlotSetA);
    table.Register(2352, ShowRegionEmblem);
    table.Register(2356, ShowIfFriend);
    table.Register(2371, ShowSphereTipOfId);
    table.Register(2413, ShowSelectedRegionName);
    table.Register(2414, ShowSelectedRegionFlag);
    table.Register(2437, MarkIfUnthreatened);
    // These codes share MarkLocal, whose switch sends any value other than 2452 and 2453 to the
    // 2454 rule; a further code added here would need its own case there.
    for (std::int32_t code : {2452, 2453, 2454}) table.Register(code, MarkLocal);
    table.Register(2474, ShowIfCovertSetting);
    table.Register(2475, ShowByLocalMaster);
    table.Register(2519, ShowStandingBar);
    table.Register(2523, ShowCountPicture);
    table.Register(2537, ShowRelationLevelWord);
    table.Register(2538, ShowRelationLevelPicture);
    table.Register(2541, ShowBlocCount);
    table.Register(2542, ShowPredictedReply);
    table.Register(2547, ShowAllianceName);
    table.Register(2595, ShowIfDependents);
    table.Register(2625, ShowRelationGaugeOfRegion);
    table.Register(2628, ShowTreatyCount);
    table.Register(2638, ShowRelationPicture);
    table.Register(2680, ShowLinkedRegionName);
    table.Register(2689, ShowUnlessNoSphere);
}

}  // namespace vt
