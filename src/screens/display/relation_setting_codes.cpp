// The display codes of what the context region has set towards one other region (its relation
// record for the slot of the context id: three level choices, a standing operation, a tension
// level and flag switches), a few flags of the context region, its political parties, the payment
// choices of the trade line the offer editor edits, and the markers of the tech-effect scale that
// compare the two sphere leaders with the local region. Nothing here writes to the World.
//
// Numbers from relation records, layouts and the region's data that pick a word, an order, a
// party or a table entry are bounded first: the players' commands set a record's operation and
// tension bytes to any value, so an order outside the orders table or a tension level outside its
// words shows nothing; a party outside the four and a name variant outside the six have no name.
#include <atomic>
#include <cstdint>
#include <cstdio>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// The region flags these codes read.
constexpr std::uint32_t kFlags2Bit15 = 0x8000;
constexpr std::uint32_t kFlags2Bit16 = 0x10000;
// The tension levels that have a word (`hotrelations`).
constexpr std::int32_t kTensionWords = 5;
// The government that holds elections, and how far ahead an election counts as near.
constexpr std::uint8_t kElectedGovernment = 1;
constexpr std::uint32_t kElectionNearDays = 365;
// The parties and the name variants of each.
constexpr std::int32_t kParties = 4;
constexpr std::int32_t kPartyNameVariants = 6;
constexpr int kRulingPartyPhrase = 86;
// The payment choices of a trade line: its numbers of payments, labelled by `paydays`.
constexpr std::int32_t kPaymentCounts[] = {1, 7, 30, 60, 90};
constexpr std::uint32_t kTradeLineFlagBit4 = 0x10;
// The tech-effect scale: a multiplier of 1.6 reaches its end.
constexpr float kEffectScale = 1.6666666f;
// How far left of its parent a marker may go (an effect from data may be any number).
constexpr float kFarLeft = -1.0e6f;

// The relation record of the context id's slot in the context region's pending state; null for
// an id outside the slots.
const TargetPolicy* RecordOf(const RefreshContext& c) {
    return CheckedEntry(c.region->pendingState.regionSettings, c.id);
}

// ---- Relation-record settings ----

template <std::uint8_t TargetPolicy::*Level>
void ShowLevelChoice(RefreshContext& c) {
    c.StateOnly();
    if (const TargetPolicy* record = RecordOf(c)) c.object->SetValue(record->*Level, 1);
}

// Selected by a bit of the record's flag word: `OtherBit` when obUdef is `OtherUdef`, else `Bit`.
template <int Bit, int OtherBit, bool AnyNonZero>
void SelectByRecordFlag(RefreshContext& c) {
    c.StateOnly();
    const TargetPolicy* record = RecordOf(c);
    const bool other = AnyNonZero ? c.object->obUdef != 0 : c.object->obUdef == 1;
    c.selected = record && (record->flags >> (other ? OtherBit : Bit) & 1u) != 0;
}

// Byte 10 of the confirmed record of the selected region.
template <std::uint8_t Bit>
void MarkBySelectedRecordByte(RefreshContext& c) {
    c.StateOnly();
    const TargetPolicy* record =
        CheckedEntry(c.region->confirmedState.regionSettings, TheInterface().selectedRegionSlot);
    c.stateBit6 = record && (record->flagByte10 & Bit) != 0;
}

void ShowOperationName(RefreshContext& c) {
    const TargetPolicy* record = RecordOf(c);
    const char* name = record ? OrderNameOf(W(), record->operationRow) : nullptr;
    c.ShowText(name ? name : "");
}

// The picture of the standing operation; its tip is the order's name, and a group's value the
// order's id.
void ShowOperationPicture(RefreshContext& c) {
    c.StateOnly();
    const TargetPolicy* record = RecordOf(c);
    if (!record) return;
    const std::int32_t order = record->operationRow;
    const char* name = OrderNameOf(W(), order);
    c.SetBitmapFrame(order);
    HapObject::SetToolTip(c.object, name ? name : "", 0);
    c.object->value = order;
}

const char* TensionWord(const TargetPolicy* record) {
    return record && record->operationLevel < kTensionWords ? LocalizedTextOrEmpty("hotrelations", record->operationLevel)
                                                             : "";
}

void ShowTensionLevelWord(RefreshContext& c) { c.ShowText(TensionWord(RecordOf(c))); }

void ShowTensionLevelPicture(RefreshContext& c) {
    c.StateOnly();
    const TargetPolicy* record = RecordOf(c);
    if (!record) return;
    c.SetBitmapFrame(record->operationLevel);
    HapObject::SetToolTip(c.object, TensionWord(record), 0);
    c.object->value = record->operationLevel;
}

// ---- The context region's flags and settings ----

void ShowIfSphereLeader(RefreshContext& c) {
    c.StateOnly();
    c.visible = (c.region->regionFlags & kRegionSphereLeader) != 0;
}

void MarkUnlessSphereLeader(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = (c.region->regionFlags & kRegionSphereLeader) == 0;
}

void ShowIfCommandUnit(RefreshContext& c) {
    c.StateOnly();
    c.visible = (c.region->regionFlags & kRegionOwnsCommandUnit) != 0;
}

void SelectBySecondFlags(RefreshContext& c) {
    c.StateOnly();
    c.selected = (c.region->regionFlags2 & (c.object->obUdef == 0 ? kFlags2Bit15 : kFlags2Bit16)) != 0;
}

void ShowDeploymentChoice(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(c.region->pendingState.mobilisationLevel, 1);
}

// The share of units deployed: 25, 50, 75 or 100 % by the low two bits.
void ShowDeploymentShare(RefreshContext& c) {
    c.ShowFloat(float((c.region->pendingState.mobilisationLevel & 3) + 1) * 0.25f);
}

// Shown while an election is due within the year (a past date wraps to a large difference).
void ShowIfElectionNear(RefreshContext& c) {
    c.StateOnly();
    const std::uint32_t ahead = c.region->termEndDate - W().simulation.currentDate;
    c.visible = c.region->govtype == kElectedGovernment && ahead < kElectionNearDays;
}

// ---- Parties ----

bool IsParty(std::int32_t party) { return party >= 0 && party < kParties; }

void ShowPartyLine(RefreshContext& c) {
    if (!IsParty(c.id)) return c.ShowEmptyText();
    const std::int32_t variant = c.region->partyNameVariant[c.id];
    const char* name =
        variant < kPartyNameVariants ? LocalizedFamilyText(kPartyNameLists, kPartyNameVariants * c.id + variant) : nullptr;
    const char* suffix = c.region->rulingParty == c.id ? LocalizedTextOrEmpty("localphrases", kRulingPartyPhrase) : "";
    char line[192];
    std::snprintf(line, sizeof line, "%s %s\n", name ? name : "", suffix);
    c.ShowOwnedText(line);
}

void ShowPartyShare(RefreshContext& c) {
    if (!IsParty(c.id)) return c.ShowNothing();
    c.ShowFloat(std::atomic_ref<float>(c.region->partyShares[c.id]).load(std::memory_order_relaxed));
}

// ---- Payment choices of the edited trade line ----

void ShowPaymentChoicePicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t count = EditedTradeLine().count;
    std::int32_t frame = 0;
    for (std::int32_t k = 1; k < std::int32_t(std::size(kPaymentCounts)); ++k)
        if (kPaymentCounts[k] == count) frame = k;
    c.SetBitmapFrame(frame);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("paydays", frame), 0);
}

void SelectIfTradeLineFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = (EditedTradeLine().itemFlags & kTradeLineFlagBit4) != 0;
}

void ShowPaymentChoiceWord(RefreshContext& c) {
    c.ShowText(c.id >= 0 && c.id < std::int32_t(std::size(kPaymentCounts)) ? LocalizedTextOrEmpty("paydays", c.id) : "");
}

// ---- The tech-effect scale ----

// The slot a marker shows: obUdef 0 the leader of the upper sphere levels, 1 that of the lower
// ones, 2 the local region; -1 for none.
std::int32_t MarkerSlot(std::int32_t which) {
    const Simulation& sim = W().simulation;
    switch (which) {
        case 0: return sim.alliesLeaderSlot;
        case 1: return sim.axisLeaderSlot;
        case 2: return sim.localSlot;
        default: return -1;
    }
}

void PlaceTechEffectMarker(RefreshContext& c) {
    c.StateOnly();
    World& world = W();
    const std::int32_t which = c.object->obUdef;
    const std::int32_t slot = MarkerSlot(which);
    Region* region = which == 2 ? world.localRegion : slot > 0 ? world.RegionAtSlot(slot) : nullptr;
    c.visible = region != nullptr;
    if (!region) return;
    const auto* row = CheckedEntry(world.techEffects, region->slotIndex);
    const float* effect = row ? CheckedEntry(*row, c.id) : nullptr;
    if (!effect) {
        c.visible = false;
        return;
    }
    const float e = std::atomic_ref<float>(const_cast<float&>(*effect)).load(std::memory_order_relaxed);
    if (!(c.region->regionFlags & kRegionSphereLeader) && e == 1.0f) {
        c.visible = false;
        return;
    }
    const float v = (e - 1.0f) * kEffectScale;
    HapObject* marker = c.object;
    if (marker->parent) {
        Rect parentRect{}, ownRect{};
        marker->parent->GetScreenRect(parentRect);
        marker->GetScreenRect(ownRect);
        const std::int32_t span = parentRect.Width() - ownRect.Width();
        const float wanted = float(span) * v;
        // No lower bound: a multiplier below 1.0 moves the marker left of its parent.
        const std::int32_t x = wanted >= float(span) || !(wanted == wanted) ? span
                               : std::int32_t(wanted < kFarLeft ? kFarLeft : wanted);
        if (x != marker->obRect.x0) {
            marker->obRect.Offset(x - marker->obRect.x0, 0);
            marker->Invalidate();
        }
    }
    c.selected = region->slotIndex == world.simulation.localSlot;
    if (which != 2) return;
    const Region* local = world.localRegion;
    if (local->regionFlags & kRegionSphereLeader) {
        c.visible = false;
        return;
    }
    ShowRegionFlagAndName(c.object, local->slotIndex, 1, nullptr);
}

}  // namespace

void RegisterRelationSettingCodes(DisplayCodeTable& table) {
    table.Register(2321, NeedsRegion<ShowLevelChoice<&TargetPolicy::covertLevel>>);
    table.Register(2325, NeedsRegion<ShowLevelChoice<&TargetPolicy::levelByte8>>);
    table.Register(2326, NeedsRegion<ShowLevelChoice<&TargetPolicy::levelByte9>>);
    table.Register(2322, NeedsRegion<SelectByRecordFlag<5, 5, false>>);
    table.Register(2323, NeedsRegion<SelectByRecordFlag<20, 21, false>>);
    table.Register(2324, NeedsRegion<SelectByRecordFlag<22, 23, false>>);
    table.Register(2597, NeedsRegion<SelectByRecordFlag<7, 6, true>>);
    table.Register(2410, NeedsRegion<MarkBySelectedRecordByte<0x1>>);
    table.Register(2411, NeedsRegion<MarkBySelectedRecordByte<0x2>>);
    table.Register(2412, NeedsRegion<MarkBySelectedRecordByte<0x4>>);
    table.Register(2577, NeedsRegion<ShowOperationName>);
    table.Register(2587, NeedsRegion<ShowOperationPicture>);
    table.Register(2586, NeedsRegion<ShowTensionLevelWord>);
    table.Register(2588, NeedsRegion<ShowTensionLevelPicture>);
    for (std::int32_t code : {2397, 2418}) table.Register(code, NeedsRegion<ShowIfSphereLeader>);
    table.Register(2419, NeedsRegion<MarkUnlessSphereLeader>);
    table.Register(2581, NeedsRegion<ShowIfCommandUnit>);
    table.Register(2678, NeedsRegion<SelectBySecondFlags>);
    table.Register(2393, NeedsRegion<ShowDeploymentChoice>);
    table.Register(2394, NeedsRegion<ShowDeploymentShare>);
    table.Register(2501, NeedsRegion<ShowIfElectionNear>);
    table.Register(2502, NeedsRegion<ShowPartyLine>);
    table.Register(2503, NeedsRegion<ShowPartyShare>);
    table.Register(2535, ShowPaymentChoicePicture);
    table.Register(2570, SelectIfTradeLineFlag);
    table.Register(2571, ShowPaymentChoiceWord);
    table.Register(2334, NeedsRegion<PlaceTechEffectMarker>);
}

}  // namespace vt
