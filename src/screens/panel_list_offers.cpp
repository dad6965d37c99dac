// The diplomacy pop-up's candidate lists: what could still be added to one half of an offer
// (treaties, trade items, technologies, designs, units, hex selections), one list per kind.
#include <algorithm>
#include <climits>
#include <iterator>
#include <string>

#include "gui/list_box.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/treaty_type.h"
#include "screens/panel_list_frame.h"
#include "screens/panel_list_services.h"
#include "sim/chat.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/tech.h"
#include "world/world.h"

namespace vt {

namespace {

// Added to the id of a treaty already in force, so treaty 3 is listed as 1003. The two ranges stay
// apart while treaty numbers are below 1000.
constexpr std::int32_t kCancelledTreatyId = 1000;
constexpr int kLastTechCategory = 6;  // categories 1..6; a larger one from data is left out
constexpr int kOfferClassLimit = 22000;
constexpr int kClassKindGroups = 22;
constexpr int kLaunchGroups = 5;
constexpr std::uint8_t kMissileClassKind = 8;
constexpr int kRefusalPhrase = 94;
constexpr int kHexSelectionPhrase = 30;
constexpr std::int32_t kTransferTreaty = 2;
constexpr std::int32_t kCooperationTreaty = 10;
constexpr const char* kNoName = "--";
// The trade item kinds in the order the list shows them (11 is never offered).
constexpr std::int32_t kTradeKinds[] = {12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};

// The offer lists' branch of a class: land 0, air 1, sea 2 (surface and submarine), missiles 3.
std::int32_t OfferCategoryOf(const UnitClass& cls) {
    // Tested before the category, so a missile class goes to the missile branch whatever its
    // category says.
    if (cls.kind == kMissileClassKind) return InterfaceState::kMissileDefenceCategory;
    return cls.category >= 2 ? 2 : cls.category;
}

// The relation as the giver's pending sets see the receiver, war on either side winning.
std::uint32_t OfferRelation(const Region& giver, const Region& receiver) {
    // The result is a bit to test against a treaty type's mask, not a rank. A region dealing with
    // itself returns before any set is read.
    if (&giver == &receiver) return kRelationSelf;
    std::uint32_t r = kRelationOther;
    if (giver.pendingState.atWarSet.Has(receiver.slotIndex)) r = kRelationAtWar;
    else if (giver.pendingState.alliedSet.Has(receiver.slotIndex)) r = kRelationAllied;
    // Runs last so that the receiver's war replaces an alliance found on the giver's side. An
    // alliance held by the receiver alone is not looked at and leaves the relation as other.
    if (receiver.pendingState.atWarSet.Has(giver.slotIndex)) r = kRelationAtWar;
    return r;
}

const Tech* ValidTech(const World& world, std::int32_t index) {
    // Index 0 stands for no technology, and the count is an exclusive bound: with a techCount of
    // 50, valid indices are 1 to 49.
    if (index <= 0 || index >= world.simulation.techCount || !world.techs) return nullptr;
    const Tech& tech = world.techs[index];
    return tech.defined ? &tech : nullptr;
}

// A prerequisite of 0, outside the table or undefined counts as known.
bool KnowsPrerequisite(const World& world, std::int32_t index, std::uint8_t slot) {
    const Tech* tech = ValidTech(world, index);
    return !tech || tech->knownBy.Has(slot);
}

bool CanUseClass(const World& world, const UnitClass& cls, std::uint8_t slot) {
    // Knowing the class is not enough: a slot that lacks either prerequisite cannot use it.
    return KnowsPrerequisite(world, cls.prerequisites[0], slot) && KnowsPrerequisite(world, cls.prerequisites[1], slot) &&
           cls.knownBy.Has(slot);
}

// The receiver may learn each prerequisite it lacks through the offer: tradeable, and its own
// prerequisites known.
bool PrerequisitesTradeable(const World& world, const UnitClass& cls, std::uint8_t receiver) {
    for (const std::int32_t p : cls.prerequisites) {
        const Tech* tech = ValidTech(world, p);
        // Absent or already known prerequisites are no obstacle. For the others the check goes one
        // level down and no further: the receiver must already know what that technology itself
        // requires.
        if (!tech || tech->knownBy.Has(receiver)) continue;
        if (!(tech->techFlags & Tech::TechFlag::tradeable)) return false;
        if (!KnowsPrerequisite(world, tech->prerequisites[0], receiver) ||
            !KnowsPrerequisite(world, tech->prerequisites[1], receiver))
            return false;
    }
    return true;
}

// Puts a class (or a unit of it, `item`) into its groups by the list's order.
void InsertByClass(GroupBuckets& buckets, const UnitClass& cls, std::uint32_t classIndex, std::uint32_t item,
                   std::uint32_t mode, const World& world, int group) {
    // Buckets ascend, so numeric keys are negated to put the largest first: years 1990 and 2005
    // become -1990 and -2005, and 2005 leads. Units of the same class get equal keys and keep the
    // order they were added in. The score is taken for the local slot whichever side is giving.
    switch (mode) {
        case 0: buckets.Insert(group, -cls.WeightedScore(world.simulation.localSlot), item); break;
        case 2: buckets.Insert(group, -float(cls.introYear), item); break;
        case 3: buckets.InsertText(group, StrEmpty(cls.name) ? kNoName : StrGet(cls.name), item); break;
        default: buckets.Insert(group, -float(classIndex), item); break;
    }
    // Keeps the count in step with the insert; the final pass shows a header just for groups whose
    // count is above zero.
    buckets.Count(group);
}

// Missiles go into each launch group their carrier bits name, other classes into their kind's.
template <class Each>
void ForEachOfferGroup(const UnitClass& cls, bool byLaunchGroup, Each each) {
    if (!byLaunchGroup) {
        // A kind of 22 or more has no group and is left out, which also keeps the bucket index in
        // range.
        if (cls.kind < kClassKindGroups) each(int(cls.kind));
        return;
    }
    for (int i = 0; i < kLaunchGroups; ++i)
        if (cls.carrierMask & (1u << i)) each(i);
}

// Whether the giver lets units go to the receiver.
bool UnitsMayGo(const World& world, const Region& giver, const Region& receiver) {
    // Reads the confirmed state, whereas OfferRelation reads the pending one: a treaty that is
    // only pending does not let units go.
    const RegionState& state = giver.confirmedState;
    const std::uint8_t r = receiver.slotIndex;
    if (&giver != &receiver && state.alliedSet.Has(r)) return true;
    if (state.treatySets[kCooperationTreaty].Has(r)) return true;
    // The transferLimit setting restricts this treaty alone; an alliance or the cooperation treaty
    // has already returned true above.
    return state.treatySets[kTransferTreaty].Has(r) && world.gameSetup.transferLimit < 2;
}

}  // namespace

void InterfaceState::FillOfferCandidateList(OBLISTBOX* list, std::int32_t itemKind, std::int32_t regionSlot,
                                            std::int32_t fromOther, const OfferHalf* offerHalf,
                                            std::int32_t showRefusal) {
    // The item kind picks which candidates are gathered. Most kinds fill the buckets and leave the
    // rows to the loop at the end; refusals and hex selections add their rows directly and set
    // groups to 0. If a region or the offer half is missing, the switch is skipped, and the loop
    // finds one empty bucket and adds nothing.
    if (!list) return;
    World& world = TheWorld();
    // Clears 32 counters because the class kinds use 22 groups. The fill is ungrouped, so every
    // bucket is filled even when its group is closed, and the closing is applied in the last loop.
    PanelListFill fill(*list, 32, false);
    GroupBuckets& buckets = fill.buckets();
    Region* local = world.RegionAtSlot(world.simulation.localSlot);
    Region* other = world.RegionAtSlot(regionSlot);
    // The local region gives unless fromOther is set, when the two sides swap. The tests below
    // speak of giver and receiver so that they serve both halves.
    Region* giver = fromOther ? other : local;
    Region* receiver = fromOther ? local : other;
    const std::uint32_t mode = list->listMode;
    int groups = 1;
    bool headers = false;
    // Rows of their own (the refusal, the hex selections) come instead of the grouped items.
    if (giver && receiver && offerHalf) {
        const std::uint8_t g = giver->slotIndex;
        const std::uint8_t r = receiver->slotIndex;
        switch (itemKind) {
            case 1: {
                const std::uint32_t relation = OfferRelation(*giver, *receiver);
                for (int t = 1; t < kTreatyTypeCount && world.treatyTypes; ++t) {
                    const TreatyType& type = world.treatyTypes[t];
                    if (!type.IsDefined()) continue;
                    // The shift lines the type's mask up with the relation bits: a column2 of 0x1
                    // becomes 0x2 and matches a relation with bit 1 set.
                    if (!((std::uint32_t(type.column2) << 1) & relation)) continue;
                    if (HasTreatyOrAncestor(offerHalf->treaties, t)) continue;
                    // A treaty the giver already has pending with the receiver is still listed,
                    // but under its cancellation id.
                    const bool inForce = giver->pendingState.treatySets[t].Has(r);
                    const std::uint32_t id = std::uint32_t(inForce ? t + kCancelledTreatyId : t);
                    if (mode == 0) buckets.InsertText(0, StrGet(type.name), id);
                    else buckets.Insert(0, -float(t), id);
                    buckets.Count(0);
                }
                break;
            }
            // Nothing is counted here: headers stays false, so the last loop does not consult the
            // counters.
            case 3:
                // Shown in this order: the keys ascend with the order of the table.
                for (std::size_t i = 0; i < std::size(kTradeKinds); ++i)
                    buckets.Insert(0, float(i), std::uint32_t(kTradeKinds[i]));
                break;
            case 4:
                // The category itself serves as the group number, hence one more than the last
                // category. Group 0 stays empty and so gets no header.
                groups = kLastTechCategory + 1;
                headers = true;
                for (std::int32_t t = 1; t < world.simulation.techCount && world.techs; ++t) {
                    const Tech& tech = world.techs[t];
                    // The defined field doubles as the category, with 0 for an unused entry.
                    if (tech.defined == 0 || tech.defined > kLastTechCategory) continue;
                    if (!(tech.techFlags & Tech::TechFlag::tradeable)) continue;
                    // Only what the giver knows and the receiver lacks is a candidate. The
                    // receiver must also know both prerequisites already; unlike for designs, they
                    // cannot be left to the same offer.
                    if (!tech.knownBy.Has(g) || tech.knownBy.Has(r)) continue;
                    if (!KnowsPrerequisite(world, tech.prerequisites[0], r) ||
                        !KnowsPrerequisite(world, tech.prerequisites[1], r))
                        continue;
                    if (offerHalf->techs.Contains(std::uint32_t(t))) continue;
                    const int group = tech.defined;
                    if (mode == 0) buckets.InsertText(group, StrEmpty(tech.name) ? kNoName : StrGet(tech.name), t);
                    else if (mode == 1) buckets.Insert(group, -float(tech.introYear), std::uint32_t(t));
                    else buckets.Insert(group, -float(t), std::uint32_t(t));
                    buckets.Count(group);
                }
                break;
            case 5: {
                const bool byLaunchGroup = defenceCategory == InterfaceState::kMissileDefenceCategory;
                // The group count has to match how the classes are spread below: five launch
                // groups for the missile category, 22 kinds for the others.
                groups = byLaunchGroup ? kLaunchGroups : kClassKindGroups;
                headers = true;
                // An exclusive bound: with 30,000 classes the scan stops after index 21,999. These
                // indices are small enough for the float sort keys to hold exactly.
                const int last = std::min(world.simulation.unitClassCount, kOfferClassLimit);
                for (int c = 1; c < last; ++c) {
                    const UnitClass* cls = UnitClassAt(world, std::uint32_t(c));
                    if (!cls || !cls->InUse() || cls->baseQuantity == 0 || cls->IsFacility()) continue;
                    if (cls->classFlags2 & UnitClass::ClassFlag2::notOrderable) continue;
                    if (OfferCategoryOf(*cls) != defenceCategory) continue;
                    // A receiver that knows the class but lacks one of its prerequisites counts as
                    // unable to use it, so the design can still be listed.
                    if (!CanUseClass(world, *cls, g) || CanUseClass(world, *cls, r)) continue;
                    if (offerHalf->unitClasses.Contains(std::uint32_t(c))) continue;
                    if (!PrerequisitesTradeable(world, *cls, r)) continue;
                    ForEachOfferGroup(*cls, cls->IsMissile(), [&](int group) {
                        InsertByClass(buckets, *cls, std::uint32_t(c), std::uint32_t(c), mode, world, group);
                    });
                }
                break;
            }
            case 6:
            case 66: {
                const bool missiles = itemKind == 66;
                groups = missiles ? kLaunchGroups : kClassKindGroups;
                headers = true;
                if (!UnitsMayGo(world, *giver, *receiver)) {
                    // The explanation is added only on request. Without it the buckets are still
                    // empty, so the list gets no rows.
                    if (showRefusal) {
                        list->AddTextRowCopy(LocalizedText("localphrases", kRefusalPhrase), -1, 0, 0, false, false,
                                             false, nullptr);
                        groups = 0;
                    }
                    break;
                }
                IntrusiveList<SortItem> units;
                // This temporary list is freed by hand after the loop, so a new early exit from
                // the loop must not skip FreeAll. The buckets make nodes of their own from the
                // item words and do not depend on it.
                ThePanelListServices().SelectUnitsByFilter(units, -1, missiles ? 1 : 0, g);
                for (const SortItem* n = units.Head(); n; n = IntrusiveList<SortItem>::Next(n)) {
                    const Unit* unit = ResolveUnitWord(n->item);
                    const UnitClass* cls = unit ? UnitClassAt(world, unit->classId) : nullptr;
                    // A null unit also gives a null class, so the first test guards the read of
                    // tableWord in the second.
                    if (!cls || offerHalf->units.Contains(unit->tableWord)) continue;
                    if (!missiles && OfferCategoryOf(*cls) != defenceCategory) continue;
                    ForEachOfferGroup(*cls, missiles, [&](int group) {
                        InsertByClass(buckets, *cls, unit->classId, n->item, mode, world, group);
                    });
                }
                units.FreeAll();
                break;
            }
            case 8: {
                const std::int64_t scale = world.mapHeader.hexScale;
                for (int k = 1; k <= kHexSelections; ++k) {
                    const auto n = std::int64_t(hexSelections[k - 1].hexes.size());
                    // Selections are numbered from 1 but stored and masked from 0: number 3 is
                    // element 2 and bit 0x4. Those already in the offer and empty ones are left
                    // out.
                    if ((offerHalf->hexListMask & (1u << (k - 1))) || n <= 0) continue;
                    // The area of n hexes, held within the text's range.
                    const std::int64_t area = std::min<std::int64_t>(n * scale * scale, INT_MAX);
                    const std::string text =
                        FormatPhraseWithValues(LocalizedText("localphrases", kHexSelectionPhrase), {k, area, n}, {});
                    list->AddTextRowCopy(text.c_str(), k, 0, 0, false, false, true, nullptr);
                }
                // The rows are already in the list, so the bucket pass must add none.
                groups = 0;
                break;
            }
            default: groups = 0; break;
        }
    }
    // The same array the buckets counted into, since the fill took it from this call when it was
    // constructed.
    const std::uint32_t(&counts)[kPanelGroups] = CurrentGroupCounts();
    for (int group = 0; group < groups; ++group) {
        // A group with records gets a header, and its rows follow only if it is open. Without a
        // header layout the test fails for all groups, and their rows appear one group after
        // another as a flat list.
        if (headers && list->headerScreen && counts[group] > 0) {
            AddPanelHeaderRow(*list, list->headerScreen, group);
            if (!fill.IsOpen(group)) continue;
        }
        fill.AddBucketRows(group, list->rowScreen, true);
    }
    fill.Finish();
}

}  // namespace vt
