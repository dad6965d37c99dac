// The display codes of the state and diplomacy departments and the world overview: single region
// figures and ratings, the indicators that tell a spending rate is at its end, flags of a
// region's relation records and cabinet seats, parts of the offer editor, world statistics by
// sphere level and by theatre, the unit stack under the map pointer and the e-mail category tabs.
//
// The region is the context region R, its "state" the pending copy. Every number a layout gives
// that picks a word, a bit, a seat, a slot, a theatre or an array entry is bounded first: outside
// its table the object shows nothing (a bit of 32 or more is never shifted, a seat above 5 never
// read). Values the simulation thread writes while the window thread refreshes (the figures of
// other regions, the theatre bits) are read whole and only shown.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/word_list.h"
#include "mapview/map_view.h"
#include "regions/budget.h"
#include "regions/diplomacy_offer.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/interface_state.h"
#include "screens/mail_items.h"
#include "screens/panel_display.h"
#include "screens/research_status.h"
#include "screens/value_accessors.h"
#include "sim/world_statistics.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/checked_table.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }
RegionState& Pending(Region& region) { return region.pendingState; }

// ---- Bounds of what a layout names ----

constexpr std::int32_t kSocialCategories = 8;
constexpr std::int32_t kScoreFigures = 6;
constexpr std::int32_t kResearchRates = 3;
constexpr std::int32_t kFlagBits = 32;
constexpr std::int32_t kSeatIdStep = 100;  // code 2080: seat x 100 + bit
constexpr std::int32_t kSphereLevelCount = 5;
constexpr std::int32_t kTheatres = kTheatreCount;
// The offer editor's imbalance that earns a warning.
constexpr float kOfferImbalance = 100000.0f;
// The research rate that may reach 2.0 (the others end at 1.0), and the military rates' top.
constexpr std::int32_t kDoubleResearchRate = 2;
constexpr float kRateTop = 2.0f;
// Word list style of a region's alternative name; first style of the sphere sliders.
constexpr std::int32_t kAlternativeNameStyle = 73;
constexpr std::int32_t kFirstSphereSliderStyle = 105;
// The category tab's bitmap styles, with and without e-mails.
constexpr std::int32_t kEmptyCategoryStyle = 686;
constexpr std::int32_t kMailCategoryStyle = 502;
// The e-mail category list: every e-mail class and the category filter; fitted to 10 rows.
constexpr std::uint32_t kMailCategoryFilter = 0x10F;
constexpr std::int32_t kMailListRows = 10;
constexpr std::int32_t kMailListHeight = 200;
// The item kind of the missile units in the offer lists.
constexpr std::int32_t kMissileUnitItems = 66;
// The colours of the map stack rows by movement type.
constexpr std::uint32_t kStackRowColours[] = {0xff669966u, 0xff993333u, 0xff336699u, 0u};
// Bit of the screen's flag word that code 2143 shows.
constexpr std::uint32_t kScreenFlagBit7 = 0x80;

bool IsFlagBit(std::int32_t bit) { return bit >= 0 && bit < kFlagBits; }

// The live regions: slots 1 .. the highest in use whose type is not empty.
template <class Fn>
void ForEachLiveRegion(Fn fn) {
    World& world = W();
    const std::int32_t last = std::min(world.simulation.regionCount, kRegionSlots - 1);
    for (std::int32_t slot = 1; slot <= last; ++slot) {
        Region* region = world.RegionAtSlot(slot);
        if (region && region->regionType != kRegionEmpty) fn(*region);
    }
}

// The theatre of a region's confirmed capital, or -1 without a capital (or off the map).
std::int32_t CapitalTheatre(const Region& region) {
    const RegionState& confirmed = region.confirmedState;
    if (confirmed.capitalx == 0 && confirmed.capitaly == 0) return -1;
    const World& world = W();
    const std::int32_t width = world.hexes ? std::int32_t(world.mapHeader.width) : 0;
    if (width <= 0) return -1;
    const Hex* hex = HexAt(world, WrapHexColumn(confirmed.capitalx, width), confirmed.capitaly);
    return hex ? hex->Theatre() : -1;
}

const DiplomacyOffer* OfferOfOtherSlot(const RefreshContext& c) {
    const World& world = W();
    return world.offers && SlotSet::IsValidSlot(c.otherSlot) ? &world.offers[c.otherSlot] : nullptr;
}

// ---- Region figures and ratings ----

// The population in people: the region record holds it so already (the data file's millions are
// scaled at load), so it is not scaled a second time.
void ShowPopulation(RefreshContext& c) { c.ShowFloat(c.region->refpopulation); }

template <int Figure>
void ShowRegionFigure(RefreshContext& c) {
    float value = 0.0f;
    if (!c.region->ReadFigure(Figure, value)) return c.ShowNothing();
    c.ShowFloat(value);
}

void ShowYearlyUpkeep(RefreshContext& c) {
    float value = 0.0f;
    if (!c.region->ReadFigure(59, value)) return c.ShowNothing();
    c.ShowFloat(value * 365.0f / TheInterface().figureScale);
}

void ShowScoreFigure(RefreshContext& c) {
    const std::int32_t n = c.object->obUdef;
    if (n < 0 || n >= kScoreFigures) return c.ShowNothing();
    c.ShowFloat(ScoreFigure(*c.region, n));
}

// The share of social category i in all social spending; nothing when nothing is spent.
void ShowSocialShare(RefreshContext& c) {
    if (c.id < 0 || c.id >= kSocialCategories) return c.ShowNothing();
    const float total = GetSocialSpending(*c.region, -1, false);
    if (!(total != 0.0f) || !std::isfinite(total)) return c.ShowNothing();
    c.ShowFloat(GetSocialSpending(*c.region, c.id, false) / total);
}

template <float Region::*Approval>
void ShowApprovalSlider(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider) return;
    const float value = c.region->*Approval;
    c.SetSliderRange(1.0f, value);
    c.SetPercentToolTip(value);
}

void ShowGovernmentPicture(RefreshContext& c) {
    c.StateOnly();
    c.SetBitmapFrame(c.region->govtype);
}

void ShowCreditPicture(RefreshContext& c) {
    c.StateOnly();
    const float rating = c.region->creditrating * 4.0f;
    c.SetBitmapFrame(rating >= 4.0f ? 4 : rating > 0.0f ? std::int32_t(rating) : 0);
}

void ShowStandingWord(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty("regionoverview", c.region->GetStandingLevel(c.id)));
}

template <const char* List, int Offset>
void ShowWordOfId(RefreshContext& c) {
    const std::int64_t index = std::int64_t(c.id) + Offset;
    c.ShowText(index >= 0 && index < kMaxLocalizedEntries ? LocalizedTextOrEmpty(List, int(index)) : "");
}
constexpr char kLeadAss[] = "leadass";
constexpr char kGovType[] = "govtype";
constexpr char kPolitic[] = "politic";
constexpr char kPayFrequency[] = "payfrequency";

// The politic class of the local player's lobby choice.
std::int32_t LobbyPoliticClass() {
    World& world = W();
    const LobbyChoice* choice = CheckedEntry(world.lobbyChoices, world.simulation.localSlot);
    return choice ? PoliticClass(*choice) : 0;
}

void ShowLobbyPoliticPicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t politic = LobbyPoliticClass();
    c.object->SetValue(politic, 0);
    c.SetBitmapFrame(politic);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("politic", politic), 0);
}

void ShowLobbyPoliticWord(RefreshContext& c) { c.ShowText(LocalizedTextOrEmpty("politic", LobbyPoliticClass())); }

void ShowAlternativeName(RefreshContext& c) {
    c.StateOnly();
    if (!c.wordList) return;
    auto* words = static_cast<OBWORDLIST*>(c.wordList);
    words->listBox.defaultstyle = kAlternativeNameStyle;
    const RegionIdTexts* texts = CheckedEntry(W().regionIdTexts, c.region->regionId);
    const char* name = texts ? StrGet(texts->names[0]) : "";
    ShowWordListText(words, name);
}

// ---- Limit indicators ----

void MarkIf(RefreshContext& c, bool condition) {
    c.StateOnly();
    c.stateBit6 = condition;
}

void MarkTaxAtTop(RefreshContext& c) { MarkIf(c, GetOverallTaxRate(*c.region, false) >= 1.0f); }
void MarkTaxAtBottom(RefreshContext& c) { MarkIf(c, GetOverallTaxRate(*c.region, false) <= 0.0f); }

void MarkResearchAtTop(RefreshContext& c) {
    const float* rate = CheckedEntry(Pending(*c.region).researchSpending, c.id);
    MarkIf(c, rate && *rate >= (c.id == kDoubleResearchRate ? kRateTop : 1.0f));
}

void MarkResearchAtBottom(RefreshContext& c) {
    const float* rate = CheckedEntry(Pending(*c.region).researchSpending, c.id);
    MarkIf(c, rate && *rate <= 0.0f);
}

// Id 0 marks the rate at its bottom, any other id at its top.
template <float RegionState::*Rate>
void MarkMilitaryRateAtEnd(RefreshContext& c) {
    const float rate = Pending(*c.region).*Rate;
    MarkIf(c, c.id != 0 ? rate >= kRateTop : rate <= 0.0f);
}

// ---- Relations, treaties and cabinet flags ----

void SelectIfSecondAttackSet(RefreshContext& c) {
    c.StateOnly();
    c.selected = Pending(*c.region).slotFlagSet.Has(c.id);
}

template <std::uint32_t Bit>
void SelectIfRelationFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = SlotSet::IsValidSlot(c.id) && (Pending(*c.region).regionSettings[c.id].flags & Bit) != 0;
}

void ShowTensionGaugeOfId(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id != c.region->slotIndex;
    if (c.slider && SlotSet::IsValidSlot(c.id)) ShowTensionGauge(c.slider, c.region->slotIndex, c.id);
}

// Relation class of R to slot i: 0 own, 1 allied, 3 at war, 2 otherwise; the grievance gauge shows
// only for the others.
void ShowGrievanceGaugeOfId(RefreshContext& c) {
    c.StateOnly();
    if (!SlotSet::IsValidSlot(c.id)) {
        c.visible = false;
        return;
    }
    const RegionState& state = Pending(*c.region);
    const std::int32_t k = c.id == c.region->slotIndex ? 0
                           : state.alliedSet.Has(c.id) ? 1
                           : state.atWarSet.Has(c.id)  ? 3
                                                       : 2;
    c.visible = k == 2;
    if (c.visible && c.slider) ShowGrievanceGauge(c.slider, c.id, c.region->slotIndex);
}

void MarkIfNoTreaties(RefreshContext& c) {
    c.StateOnly();
    const Region* local = W().localRegion;
    const std::int32_t other = TheInterface().selectedRegionSlot;
    c.stateBit6 = local && SlotSet::IsValidSlot(other) && local->CountTreatiesWith(std::uint8_t(other)) == 0;
}

void SelectIfSeatZeroFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = IsFlagBit(c.id) && (Pending(*c.region).cabinetSeats[0].postLocks >> c.id & 1u) != 0;
}

// Id = seat x 100 + bit: a bit of the seat's second flag word.
void SelectIfSeatRequestFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = false;
    if (c.id < 0) return;
    const CabinetSeat* seat = CheckedEntry(Pending(*c.region).cabinetSeats, c.id / kSeatIdStep);
    const std::int32_t bit = c.id % kSeatIdStep;
    c.selected = seat && IsFlagBit(bit) && (seat->postRequests >> bit & 1u) != 0;
}

// ---- The offer editor ----

void ShowIfOfferUnbalanced(RefreshContext& c) {
    c.StateOnly();
    const DiplomacyOffer* offer = OfferOfOtherSlot(c);
    if (!offer) {
        c.visible = false;
        return;
    }
    float d = offer->requested.value - offer->offered.value;
    if (c.screen && c.screen->mode != 0) d = -d;
    c.visible = d > kOfferImbalance;
}

void ShowPaymentFrequencyPicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t frequency = EditedTradeLine().frequency;
    c.SetBitmapFrame(frequency);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("payfrequency", frequency), 0);
}

void FillMissileOfferList(RefreshContext& c) {
    c.StateOnly();
    InterfaceState& ui = TheInterface();
    c.visible = ui.defenceCategory == InterfaceState::kMissileDefenceCategory;
    if (c.visible && c.list)
        ui.FillOfferCandidateList(c.list, kMissileUnitItems, c.otherSlot, ui.contextMode, c.offerHalf, 0);
}

void ShowPredictedAcceptance(RefreshContext& c) {
    c.StateOnly();
    World& world = W();
    DiplomacyOffer* offer = world.offers && SlotSet::IsValidSlot(c.otherSlot) ? &world.offers[c.otherSlot] : nullptr;
    Region* local = world.localRegion;
    if (!offer || !local) {
        c.visible = false;
        return;
    }
    const std::int32_t reply = local->PredictOfferReply(*offer, std::uint8_t(c.otherSlot));
    if (c.screen && c.screen->mode != 0) {
        c.visible = reply == 2 && !c.region->IsHuman();
    } else {
        const Region* other = world.RegionAtSlot(c.otherSlot);
        c.visible = reply == 1 && !(other && other->IsHuman());
    }
}

// ---- World statistics ----

void ShowRegionsAtSphereLevel(RefreshContext& c) { c.ShowInt(CountRegionsAtSphereLevel(c.id)); }

// Slider i of five: the share of independent regions at sphere level i or above.
void ShowSphereGauge(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider || c.id < 0 || c.id >= kSphereLevelCount) return;
    std::int32_t counts[kSphereLevelCount] = {};
    std::int32_t total = 0;
    ForEachLiveRegion([&](const Region& region) {
        if (region.regionType == kRegionDefunct || region.parentregion != 0) return;
        ++counts[std::clamp(GetSphereLevel(region, false), 0, kSphereLevelCount - 1)];
        ++total;
    });
    OBSLIDEBAR& slider = *c.slider;
    slider.slideBar.imax = total == 0 ? 1 : total;
    if (total != 0) slider.ScaleMaximum();
    std::int32_t above = 0;
    for (std::int32_t level = c.id; level < kSphereLevelCount; ++level) above += counts[level];
    slider.SetPositionFromInt(above);
    slider.SetTabSizeFromInt(above);
    slider.obStyle = kFirstSphereSliderStyle + c.id;
}

// Figures of every region that the simulation thread rewrites each day, loaded whole.
template <class T>
T Loaded(const T& value) {
    return std::atomic_ref<T>(const_cast<T&>(value)).load(std::memory_order_relaxed);
}

bool InTheatre(const Region& region, std::int32_t theatre) {
    return (Loaded(region.theatresPresent) >> theatre & 1u) != 0;
}

// obUdef 0 counts regions without a master, 1 those with one, 2 all; other values none.
void ShowRegionsInTheatre(RefreshContext& c) {
    if (c.id < 0 || c.id >= kTheatres) return c.ShowNothing();
    const std::int32_t which = c.object->obUdef;
    std::int32_t count = 0;
    ForEachLiveRegion([&](const Region& region) {
        const bool dependent = region.parentregion != 0;
        if (InTheatre(region, c.id) && (which == 2 || (which == 0 && !dependent) || (which == 1 && dependent)))
            ++count;
    });
    c.ShowInt(count);
}

// The mean pull of the spheres of the regions whose capital lies in theatre i: obUdef 0 the
// negative ones, 1 the positive ones.
void ShowMeanSpherePull(RefreshContext& c) {
    if (c.id < 0 || c.id >= kTheatres) return c.ShowNothing();
    const std::int32_t which = c.object->obUdef;
    std::int32_t regions = 0;
    float sum = 0.0f;
    ForEachLiveRegion([&](const Region& region) {
        if (CapitalTheatre(region) != c.id) return;
        ++regions;
        const float sphere = Loaded(region.sphere);
        if ((which == 0 && sphere < 0.0f) || (which == 1 && sphere > 0.0f)) sum += sphere;
    });
    c.ShowFloat(regions == 0 ? 0.0f : std::fabs(sum / float(regions)));
}

void ShowWarInTheatre(RefreshContext& c) {
    if (c.id < 0 || c.id >= kTheatres) return c.ShowNothing();
    bool war = false;
    ForEachLiveRegion([&](const Region& a) {
        if (war || !InTheatre(a, c.id)) return;
        ForEachLiveRegion([&](const Region& b) {
            if (&a != &b && InTheatre(b, c.id) && a.confirmedState.atWarSet.Has(b.slotIndex)) war = true;
        });
    });
    c.ShowText(LocalizedTextOrEmpty("yesnocap", war ? 0 : 1));
}

void ShowCapitalsInTheatre(RefreshContext& c) {
    if (c.id < 0 || c.id >= kTheatres) return c.ShowNothing();
    std::int32_t count = 0;
    ForEachLiveRegion([&](const Region& region) { count += CapitalTheatre(region) == c.id; });
    c.ShowInt(count);
}

void ShowTheatreName(RefreshContext& c) {
    const Theatre* theatre = CheckedEntry(W().theatres, c.id);
    c.ShowText(theatre ? StrGet(theatre->name) : "");
}

void ShowMapZoom(RefreshContext& c) { c.ShowFloat(MapView::Zoom()); }

// ---- The map unit stack and the e-mail categories ----

void ShowStackRowColour(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = MapStackUnit(c.id);
    c.visible = unit != nullptr;
    const UnitClass* unitClass = unit ? UnitClassOf(*unit) : nullptr;
    if (unitClass) c.SetOwnColour(CheckedValue(kStackRowColours, MovementTypeOfClass(*unitClass), 0u));
}

void ShowStackOwnerFlag(RefreshContext& c) {
    c.StateOnly();
    const InterfaceState& ui = TheInterface();
    if (ui.mapStackOwner >= 0) ShowRegionFlagAndName(c.object, ui.mapStackOwner, 1, nullptr);
    else ShowFlagIcon(c.object, ui.mapStackRelation, -1);
}

const std::int32_t* MailCount(std::int32_t category) { return CheckedEntry(TheInterface().mailCounts, category); }

void ShowMailCategoryTab(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t* count = MailCount(c.id);
    if (!count) {
        c.visible = false;
        return;
    }
    c.stateBit3 = *count == 0;
    c.selected = *count != 0 && c.id == TheInterface().mailCategory;
    if (c.bitmap) c.bitmap->bitmap.bitmapstyles[0] = *count == 0 ? kEmptyCategoryStyle : kMailCategoryStyle;
}

void ShowMailCountOfCategory(RefreshContext& c) {
    const std::int32_t* count = MailCount(c.id);
    if (!count) {
        c.visible = false;
        return c.ShowNothing();
    }
    c.visible = *count > 0;
    c.ShowInt(*count);
}

void FillMailCategoryList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listFilter = kMailCategoryFilter;
    ui.newsCategory = c.id;
    ui.mailCategory = c.id;
    ui.FillNewsList(c.list);
    FitListToRows(c.screen ? c.screen->root : nullptr, c.list, kMailListRows, kMailListHeight);
    ui.mailCategoryRows = c.list->GetRowCount();
}

void ShowItemOrIdCategory(RefreshContext& c) {
    const NewsTemplate* newsTemplate = c.item ? c.item->Template() : nullptr;
    c.ShowText(MailCategoryWord(newsTemplate ? newsTemplate->category : c.id));
}

void ShowItemCategory(RefreshContext& c) {
    const NewsTemplate* newsTemplate = c.item ? c.item->Template() : nullptr;
    c.visible = newsTemplate != nullptr;
    c.ShowText(newsTemplate ? MailCategoryWord(newsTemplate->category) : "");
}

void ShowIfTickerItem(RefreshContext& c) {
    c.StateOnly();
    c.visible = PickTickerNewsItem();
}

void ShowSubjectFlag(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.item && c.item->sender != 0;
    if (c.visible) ShowRegionFlagAndName(c.object, c.item->sender, 1, nullptr);
}

// ---- Others ----

void ShowIfPanelSelection(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().panelSelection[c.panelIndex] != 0;
}

void SelectIfScreenFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = c.screen && (c.screen->screenFlags & kScreenFlagBit7) != 0;
}

}  // namespace

const TradeItem& EditedTradeLine() { return W().scratchTradeItems[TheInterface().contextMode != 0 ? 1 : 0]; }

void RegisterStatePanelCodes(DisplayCodeTable& table) {
    // Region figures and ratings.
    table.Register(1742, NeedsRegion<ShowPopulation>);
    table.Register(1743, NeedsRegion<ShowRegionFigure<87>>);
    table.Register(1744, NeedsRegion<ShowRegionFigure<86>>);
    table.Register(1745, NeedsRegion<ShowRegionFigure<97>>);
    table.Register(1746, NeedsRegion<ShowRegionFigure<96>>);
    table.Register(2059, NeedsRegion<ShowYearlyUpkeep>);
    table.Register(1864, NeedsRegion<ShowScoreFigure>);
    table.Register(2034, NeedsRegion<ShowSocialShare>);
    table.Register(2036, NeedsRegion<ShowApprovalSlider<&Region::civapproval>>);
    table.Register(2037, NeedsRegion<ShowApprovalSlider<&Region::milapproval>>);
    table.Register(2038, NeedsRegion<ShowGovernmentPicture>);
    table.Register(2072, NeedsRegion<ShowCreditPicture>);
    table.Register(1643, NeedsRegion<ShowStandingWord>);
    table.Register(1646, ShowWordOfId<kLeadAss, 0>);
    table.Register(1508, ShowWordOfId<kGovType, 1>);
    table.Register(1459, ShowWordOfId<kPolitic, 0>);
    table.Register(1461, ShowLobbyPoliticPicture);
    table.Register(1878, ShowLobbyPoliticWord);
    table.Register(1741, NeedsRegion<ShowAlternativeName>);
    // Limit indicators.
    table.Register(2028, NeedsRegion<MarkTaxAtTop>);
    table.Register(2029, NeedsRegion<MarkTaxAtBottom>);
    table.Register(2085, NeedsRegion<MarkResearchAtTop>);
    table.Register(2086, NeedsRegion<MarkResearchAtBottom>);
    table.Register(2091, NeedsRegion<MarkMilitaryRateAtEnd<&RegionState::milspendsalary>>);
    table.Register(2093, NeedsRegion<MarkMilitaryRateAtEnd<&RegionState::milspendmaint>>);
    // Relations, treaties and cabinet flags.
    table.Register(1655, NeedsRegion<SelectIfSecondAttackSet>);
    table.Register(1656, NeedsRegion<SelectIfRelationFlag<0x80000000u>>);
    table.Register(1657, NeedsRegion<SelectIfRelationFlag<0x80000u>>);
    table.Register(1732, NeedsRegion<ShowTensionGaugeOfId>);
    table.Register(1928, NeedsRegion<ShowGrievanceGaugeOfId>);
    table.Register(1946, MarkIfNoTreaties);
    table.Register(1749, NeedsRegion<SelectIfSeatZeroFlag>);
    table.Register(2080, NeedsRegion<SelectIfSeatRequestFlag>);
    // The offer editor.
    table.Register(1440, ShowIfOfferUnbalanced);
    table.Register(1490, ShowWordOfId<kPayFrequency, 0>);
    table.Register(1491, ShowPaymentFrequencyPicture);
    table.Register(1963, FillMissileOfferList);
    table.Register(1995, NeedsRegion<ShowPredictedAcceptance>);
    // World statistics.
    table.Register(2097, ShowRegionsAtSphereLevel);
    table.Register(2098, ShowSphereGauge);
    table.Register(2142, ShowRegionsInTheatre);
    table.Register(2145, ShowMeanSpherePull);
    table.Register(2147, ShowWarInTheatre);
    table.Register(2148, ShowCapitalsInTheatre);
    for (std::int32_t code : {2149, 2163}) table.Register(code, ShowTheatreName);
    table.Register(2116, ShowMapZoom);
    // The map unit stack and the e-mail categories.
    table.Register(2107, ShowStackRowColour);
    table.Register(2115, ShowStackOwnerFlag);
    table.Register(2106, ShowMailCategoryTab);
    table.Register(2110, ShowMailCountOfCategory);
    table.Register(2112, FillMailCategoryList);
    table.Register(2114, ShowItemOrIdCategory);
    table.Register(2119, ShowItemCategory);
    table.Register(2095, ShowIfTickerItem);
    table.Register(1470, ShowSubjectFlag);
    // Others.
    table.Register(1999, ShowIfPanelSelection);
    table.Register(2143, SelectIfScreenFlag);
}

}  // namespace vt
