// The display codes of the state, defence and units departments that show the context region's
// status: its relation to the region of the context id, its DEFCON and initiative pictures, its
// policy and relation setting bits, a few product flags, the continent names, counts by unit
// category, the platform and automation levels of its forces and the published count tables.
// Settings are read from the pending copy, so that a change the player made shows at once.
//
// Every index a layout gives (context id, obUdef) is bounded to its table before it is read; a
// bit number of 32 or more names no bit. Outside, the object shows nothing.
#include <algorithm>
#include <cstdint>
#include <cmath>
#include <iterator>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/interface_state.h"
#include "world/checked_table.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

const RegionState& StateOf(const Region& region) { return region.pendingState; }

bool AtWarWithActiveRegion(const Region& region) {
    return StateOf(region).atWarSet.Intersects(TheWorld().activeRegions);
}

// Bit `bit` of `word`; a bit number outside 0..31 names none.
bool BitOf(std::uint32_t word, std::int32_t bit) { return bit >= 0 && bit < 32 && (word >> bit & 1u) != 0; }

// Products 0..10 exist; the twelfth record is unused.
const ProductRecord* ProductOf(const RefreshContext& c) {
    const int p = c.ContextProduct();
    return c.region && p >= 0 ? &c.region->productRecords[p] : nullptr;
}

void ShowProductCovered(RefreshContext& c) {
    c.StateOnly();
    if (const ProductRecord* product = ProductOf(c)) c.selected = product->production >= product->upkeepUse;
}

void ShowTradeBalance(RefreshContext& c) {
    const ProductRecord* product = ProductOf(c);
    if (!product) return c.ShowNothing();
    c.ShowFloat(std::fabs(product->netExport));
}

void ShowContinentName(RefreshContext& c) {
    const Continent* continent = CheckedEntry(TheWorld().continents, c.id);
    if (!continent) return c.ShowNothing();
    c.ShowText(continent->name ? StrGet(continent->name) : "");
}

// The object stands for relation code 4: visible only while the region is neutral to slot id.
void ShowIfNeutral(RefreshContext& c) {
    c.StateOnly();
    const Region* r = c.region;
    const RegionState* state = r ? &StateOf(*r) : nullptr;
    c.visible = r && SlotSet::IsValidSlot(c.id) && c.id != r->slotIndex && !state->atWarSet.Has(c.id) &&
                !state->alliedSet.Has(c.id);
}

void ShowIfOtherHumanRegion(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && c.region != TheWorld().localRegion && c.region->IsHuman();
}

void ShowCountTableEntry(RefreshContext& c) {
    const std::int32_t* count = CheckedEntry(TheInterface().countTable, c.id);
    if (!count) return c.ShowNothing();
    c.ShowInt(*count);
}

void ShowPanelGroupCount(RefreshContext& c) {
    const std::uint32_t* count = CheckedEntry(TheInterface().panelGroupCounts[c.panelIndex], c.id);
    if (!count) return c.ShowNothing();
    c.ShowInt(std::int32_t(*count));
}

void ShowDefconPicture(RefreshContext& c) {
    c.StateOnly();
    if (!c.region) return;
    const std::int32_t defcon = std::clamp(StateOf(*c.region).defcon, kMinDefcon, kMaxDefcon);
    c.SetBitmapFrame(defcon);
    c.object->SetValue(defcon, 0);
}

// Branch id's initiative as a level 0..4: 0, 1-33, 34-66, 67-99, 100 and more.
void ShowInitiativePicture(RefreshContext& c) {
    c.StateOnly();
    if (!c.region || c.id < 0 || c.id >= std::int32_t(std::size(kUnitInitLists))) return;
    const std::int32_t level = std::min((StateOf(*c.region).aiLevels[c.id] + 32) / 33, 4);
    c.SetBitmapFrame(level);
    c.object->SetValue(level, 0);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty(kUnitInitLists[c.id], level), 0);
}

void ShowIfAtWarWithActiveRegion(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && AtWarWithActiveRegion(*c.region);
}

void ShowPolicyBit(RefreshContext& c) {
    c.StateOnly();
    if (c.region) c.selected = BitOf(StateOf(*c.region).policyFlags, c.object->obUdef);
}

void ShowRelationSettingBit(RefreshContext& c) {
    c.StateOnly();
    if (c.region && SlotSet::IsValidSlot(c.id))
        c.selected = BitOf(StateOf(*c.region).regionSettings[c.id].flags, c.object->obUdef);
}

// The term's end date: a day number, hidden when there is none.
void ShowTermEnd(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    c.ShowInt(std::int32_t(c.region->termEndDate));
    c.visible = c.region->termEndDate != 0;
}

constexpr std::uint8_t kElectedGovernment = 1;

void ShowIfElected(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && c.region->govtype == kElectedGovernment;
}

void ShowIfElectionDue(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && c.region->termEndDate != 0 && c.region->govtype == kElectedGovernment;
}

void ShowIfOtherSlot(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.region && c.region->slotIndex != c.id;
}

// The DEFCON captions a region may choose: at war levels 2 to 4, at peace 0 to 3; the others
// read "localwords" entry 20.
void ShowDefconCaption(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const bool atWar = AtWarWithActiveRegion(*c.region);
    const bool offered = atWar ? c.id >= 2 : c.id <= 3;
    const char* word = offered && c.id >= 0 ? LocalizedText("defcons", c.id) : nullptr;
    c.ShowText(word ? word : LocalizedTextOrEmpty("localwords", 20));
}

void ShowIntelligencePanel(RefreshContext& c) {
    c.StateOnly();
    if (TheInterface().panelUnit != 0) {
        c.visible = false;
        return;
    }
    switch (c.object->obUdef) {
        case 0: c.visible = c.region && c.region->intelligenceCount == 0; break;
        case 2:
        case 3: c.visible = false; break;
        default: c.visible = true; break;
    }
}

constexpr std::int32_t kPlatformTypes = 5;

void ShowPlatformBit(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id >= 0 && c.id < kPlatformTypes;
    if (!c.visible || !c.region) return;
    c.selected = BitOf(StateOf(*c.region).orderModes[0], c.id);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("milplatformtype", c.id), 0);
}

void ShowMissileAttackTip(RefreshContext& c) {
    c.StateOnly();
    if (c.id >= 0) HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("missileattack", c.id), 0);
}

// The two automation levels by branch (the order percents 0..3 and 4..7 of the pending copy):
// stored values 0-33 are level 0, 34-67 level 1, 68 and more level 2.
void ShowAutomationLevel(RefreshContext& c) {
    c.StateOnly();
    constexpr std::int32_t kBranches = 4, kPerLevel = 34, kTopLevel = 2;
    if (!c.region || c.id < 0 || c.id >= kBranches) return;
    const bool second = c.object->obData == 1386;
    const std::int32_t stored = StateOf(*c.region).orderPercents[(second ? kBranches : 0) + c.id];
    const std::int32_t level = std::min(stored / kPerLevel, kTopLevel);
    c.SetBitmapFrame(level);
    c.object->SetValue(level, 0);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty(second ? "autobuild2" : "autobuild1", level), 0);
}

// Counts by unit category k (the context id, or the defence panel's category above 3): 0 and 1
// one counter each, 2 the sea counters 2 and 3 together, 3 the missiles of the four day tallies.
void ShowCategoryCount(RefreshContext& c) {
    if (!c.region) return c.ShowNothing();
    const Region& r = *c.region;
    const bool reserve = c.object->obData == 1388;
    const std::int32_t k = c.id > 3 ? TheInterface().defenceCategory : c.id;
    const std::uint16_t* counts = reserve ? r.reserveUnitCounts : r.activeUnitCounts;
    switch (k) {
        case 0:
        case 1: return c.ShowInt(counts[k]);
        case 2: return c.ShowInt(counts[2] + counts[3]);
        case 3: {
            std::int32_t sum = 0;
            for (std::int32_t j = 0; j < 4; ++j) {
                std::int32_t tally = 0;
                r.ReadDailyTally((reserve ? 4 : 0) + j, tally);
                sum += tally;
            }
            return c.ShowInt(sum);
        }
        default: return c.ShowNothing();
    }
}

}  // namespace

void RegisterRegionStatusCodes(DisplayCodeTable& table) {
    table.Register(814, ShowProductCovered);
    table.Register(825, ShowContinentName);
    table.Register(827, ShowIfNeutral);
    table.Register(860, ShowIfOtherHumanRegion);
    table.Register(876, ShowCountTableEntry);
    table.Register(878, ShowTradeBalance);
    table.Register(892, ShowPanelGroupCount);
    table.Register(914, ShowDefconPicture);
    table.Register(922, ShowInitiativePicture);
    table.Register(945, ShowIfAtWarWithActiveRegion);
    table.Register(1047, ShowPolicyBit);
    table.Register(1048, ShowRelationSettingBit);
    table.Register(1077, ShowTermEnd);
    table.Register(1078, ShowIfElected);
    table.Register(1081, ShowIfElectionDue);
    table.Register(1308, ShowIfOtherSlot);
    table.Register(1330, ShowDefconCaption);
    table.Register(1380, ShowIntelligencePanel);
    table.Register(1384, ShowPlatformBit);
    table.Register(1385, ShowMissileAttackTip);
    table.Register(1386, ShowAutomationLevel);
    table.Register(1387, ShowAutomationLevel);
    table.Register(1388, ShowCategoryCount);
    table.Register(1389, ShowCategoryCount);
}

}  // namespace vt
