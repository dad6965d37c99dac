// The display codes of the diplomacy offer editor (the offer pop-up and its item pages): the lists
// of what can be offered or requested, the page of the chosen item kind, the trade line being
// edited, the treaty texts, the territory zones, the offer's expiry, the flags and value of each
// half and the predicted answer of the other region.
//
// The screen's mode chooses the half being edited: 0 what the local region offers, any other
// mode what it requests; the edited trade line is World::scratchTradeItems of that side
// (OfferSideOfMode), never indexed by the mode itself. The other slot is the region the offer
// goes to. A treaty id of 1000 or more names type (id modulo 1000) with a cancel meaning; a
// negative id or a type of 128 or more shows nothing. Page, product, zone and expiry indexes from
// the layout outside their tables show nothing.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/list_box_seams.h"
#include "gui/slider.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "regions/trade_item_list.h"
#include "regions/treaty_type.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/interface_state.h"
#include "sim/chat.h"
#include "units/interface_handle.h"
#include "world/checked_table.h"
#include "world/data_tables.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kCancelTreatyIds = 1000;  // id - 1000 is the type, to be cancelled
constexpr std::int32_t kProducts = 11;           // ids 0..10 are products, 11 and above money
constexpr std::array<std::int32_t, kOfferValidityChoices> kExpiryDays = {7, 15, 30};
constexpr std::int32_t kCancelWord = 6;           // `localwords`: the cancel prefix
constexpr std::int32_t kZonePhrase = 38;          // `localphrases`: zone number, area, hexes
constexpr std::int32_t kOfferButtonPanel = 15;    // panelSelection entry of the kind the add button adds
constexpr float kAmountSliderExponent = 2.0f;

// The item pages, one set per side; page 7 has none.
constexpr std::int32_t kOfferPages = 10;
constexpr std::array<const char*, kOfferPages> kOfferPageNames = {
    "POP_DIP_A0", "POP_DIP_A1", "POP_DIP_A2", "POP_DIP_A3", "POP_DIP_A4",
    "POP_DIP_A5", "POP_DIP_A6", nullptr,      "POP_DIP_A8", "POP_DIP_A9"};
// The kind of item each page's add button puts on the table (OfferHalf::AddItem): money and
// goods the composed trade line, then technologies, units, missiles (a design), treaties,
// territory and designs; the ties page adds by its own lists only.
constexpr std::array<std::int32_t, kOfferPages> kOfferPageKinds = {
    OfferHalf::kItemTradeLine, OfferHalf::kItemTradeLine, OfferHalf::kItemTech, OfferHalf::kItemUnit,
    OfferHalf::kItemUnitClass, OfferHalf::kItemTreaty,    OfferHalf::kItemHexList, 0,
    OfferHalf::kItemUnitClass, 0};

World& TheW() { return TheWorld(); }
InterfaceState& Ui() { return TheInterface(); }

std::int32_t Side(const RefreshContext& c) { return OfferSideOfMode(c.screen->mode); }
const TradeItem& EditedLine(const RefreshContext& c) { return TheW().scratchTradeItems[Side(c)]; }

// The offer held for the other slot, or null.
DiplomacyOffer* OtherOffer(const RefreshContext& c) {
    World& world = TheW();
    return world.offers && SlotSet::IsValidSlot(c.otherSlot) ? &world.offers[c.otherSlot] : nullptr;
}

// The treaty type an id names (id modulo 1000), or null for a negative id or a type outside the
// table.
const TreatyType* TreatyOfId(std::int32_t id) {
    const TreatyType* types = TheW().treatyTypes;
    if (id < 0 || !types) return nullptr;
    const std::int32_t type = id % kCancelTreatyIds;
    return type < kWorldTreaties ? &types[type] : nullptr;
}

// The local region's product record of a product id 0..10, or null.
const ProductRecord* ProductOf(const Region* region, std::int32_t id) {
    return region && id >= 0 && id < kProducts ? &region->productRecords[id] : nullptr;
}

// ---- Item lists and pages ----

template <std::int32_t Kind>
void FillCandidates(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    Ui().FillOfferCandidateList(c.list, Kind, c.otherSlot, Side(c), c.offerHalf, 0);
}

// Kinds 5 and 6 outside the missile category, kind 5 in it (the missile list of 1246).
template <std::int32_t Kind, bool Missiles>
void FillDefenceCandidates(RefreshContext& c) {
    c.StateOnly();
    const bool missiles = Ui().defenceCategory == InterfaceState::kMissileDefenceCategory;
    if (missiles != Missiles) {
        c.visible = false;
        return;
    }
    FillCandidates<Kind>(c);
}

// The two page sets, loaded once per run; each page is kept as its root object's word, so that a
// page freed since (the layouts reloaded) is shown no more.
std::array<std::array<std::uint32_t, kOfferPages>, 2> g_pageRoots = {};
bool g_pagesLoaded = false;

void LoadOfferPages() {
    g_pagesLoaded = true;
    for (auto& set : g_pageRoots) {
        for (std::int32_t page = 0; page < kOfferPages; ++page) {
            HapScreen* screen = kOfferPageNames[std::size_t(page)] ? LoadHap(kOfferPageNames[std::size_t(page)]) : nullptr;
            set[std::size_t(page)] =
                screen && screen->root ? InterfaceObjectWord(InterfaceHandleKind::kHapObject, screen->root) : 0;
        }
    }
}

// The page of the chosen kind; the kind its add button adds is kept in context slot 15, where the
// button reads it (the page's list keeps the entry chosen in the slot it shares with the button).
void ShowOfferPage(RefreshContext& c) {
    c.StateOnly();
    if (const std::int32_t* kind = CheckedEntry(kOfferPageKinds, c.id)) Ui().panelSelection[kOfferButtonPanel] = *kind;
    if (!g_pagesLoaded) LoadOfferPages();
    const std::uint32_t* word = CheckedEntry(g_pageRoots[std::size_t(Side(c))], c.id);
    HapObject* root = word && *word ? static_cast<HapObject*>(ResolveInterfaceObjectWord(
                                           InterfaceHandleKind::kHapObject, *word))
                                     : nullptr;
    if (root && root->owner) root->owner->Show(c.screen->mode, c.object);
}

void FillHalfItems(RefreshContext& c) {
    c.StateOnly();
    DiplomacyOffer* offer = OtherOffer(c);
    if (!offer) return;
    OfferHalf& half = Side(c) != 0 ? offer->requested : offer->offered;
    if (!c.list) return half.RecalcAndFillList(nullptr);
    ListBoxTradeItems rows(*c.list);
    half.RecalcAndFillList(&rows);
}

void FillTradeLinesOfSide(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t local = TheW().simulation.localSlot;
    if (!c.list || !SlotSet::IsValidSlot(local) || !SlotSet::IsValidSlot(c.otherSlot)) return;
    ListBoxTradeItems rows(*c.list);
    const bool localPays = Side(c) == 0;
    FillTradeItemList(rows, std::uint8_t(localPays ? local : c.otherSlot), std::uint8_t(localPays ? c.otherSlot : local),
                      true);
    std::uint32_t& word = Ui().stateWord;
    word = c.list->IsEmpty() ? word | kInterfaceTradeListEmpty : word & ~std::uint32_t(kInterfaceTradeListEmpty);
}

// ---- The offer button and the halves ----

void ShowOfferButton(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t selected = Ui().selectedRegionSlot, local = TheW().simulation.localSlot;
    c.visible = c.object->obUdef != 0 ? (selected == 0 || selected == local) : (selected > 0 && selected != local);
    const DiplomacyOffer* offer = OtherOffer(c);
    if (!offer) return;
    const std::uint32_t a = offer->offered.halfFlags, b = offer->requested.halfFlags;
    const bool a0 = a & 1u, a1 = a & 2u, b0 = b & 1u, b1 = b & 2u;
    c.stateBit6 = (a1 && (!a0 || b1)) || (!a1 && b1 && !b0);
}

template <std::uint32_t Bit, bool Set>
void ShowIfHalfFlag(RefreshContext& c) {
    c.StateOnly();
    if (!c.offerHalf) return;
    c.visible = ((c.offerHalf->halfFlags & Bit) != 0) == Set;
}

void SelectIfHalfCleared(RefreshContext& c) {
    c.StateOnly();
    if (c.offerHalf) c.selected = (c.offerHalf->halfFlags & OfferHalf::clearedFlag) != 0;
}

void ShowHalfValue(RefreshContext& c) {
    const DiplomacyOffer* offer = OtherOffer(c);
    if (!offer) return c.ShowNothing();
    c.ShowFloat((c.object->obUdef != 0 ? offer->requested : offer->offered).value);
}

void ShowPredictedReplyPicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t reply = PredictedOfferReply(c.otherSlot);
    if (reply < 0) return;
    const std::int32_t shown = std::clamp(reply, 0, 2);
    c.SetBitmapFrame(shown);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("tradeaccept", shown), 0);
}

// ---- Expiry ----

std::int32_t StoredExpiry(const RefreshContext& c) {
    const DiplomacyOffer* offer = OtherOffer(c);
    return offer ? std::min<std::int32_t>(offer->expiryChoice, kOfferValidityChoices - 1) : -1;
}

void ShowExpiryPicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t choice = StoredExpiry(c);
    if (choice >= 0) c.SetBitmapFrame(choice);
}

void ShowExpiryDays(RefreshContext& c) {
    const std::int32_t choice = StoredExpiry(c);
    if (choice < 0) return c.ShowNothing();
    c.ShowInt(kExpiryDays[std::size_t(choice)]);
}

void ShowExpiryChoiceDays(RefreshContext& c) {
    const std::int32_t* days = CheckedEntry(kExpiryDays, c.id);
    if (!days) return c.ShowNothing();
    c.ShowInt(*days);
}

// ---- The edited trade line ----
// Its amount is the payment the amount slider writes (what each payment hands over, the figure an
// offer half copies); the line's `amount` field is a live contract's outstanding sum, not edited here.

void ShowItemKindWord(RefreshContext& c) { c.ShowText(LocalizedTextOrEmpty("tradeitems", c.id)); }

void SelectIfRequesting(RefreshContext& c) {
    c.StateOnly();
    c.selected = c.screen->mode != 0;
}

void ShowEditedCount(RefreshContext& c) { c.ShowInt(EditedLine(c).count); }

void ShowIfRepeated(RefreshContext& c) {
    c.StateOnly();
    c.visible = EditedLine(c).frequency != 0;
}

void ShowEditedLineValue(RefreshContext& c) {
    const TradeItem& line = EditedLine(c);
    const ProductRecord* product = ProductOf(TheW().localRegion, c.id);
    const float price = product ? product->unitCost : 1.0f;
    c.ShowFloat(price * line.payment * float(std::max<std::int32_t>(1, line.count)));
}

void SelectIfNoCount(RefreshContext& c) {
    c.StateOnly();
    c.selected = EditedLine(c).count == 0;
}

void ShowIfOfferRowChosen(RefreshContext& c) {
    c.StateOnly();
    c.visible = Ui().panelSelection[kOfferButtonPanel] > 0 && c.panelHadSelection;
}

// What the context region holds of the id: the product's stock (0..10) or its treasury (11 up).
float Holding(const Region& region, std::int32_t id) {
    const ProductRecord* product = ProductOf(&region, id);
    return product ? product->stock : region.treasury;
}

void ShowAmountSlider(RefreshContext& c) {
    c.StateOnly();
    if (!c.slider || c.id < 0) return;
    c.slider->SetExpNum(kAmountSliderExponent);
    c.SetSliderRange(std::max(0.0f, Holding(*c.region, c.id)), EditedLine(c).payment);
}

// 1134 and 1135 show the money variant (obUdef 0) for ids 11 and up, the product variant
// (obUdef non-zero) for ids 0 to 10; a negative id is neither.
bool VariantShown(const RefreshContext& c) {
    if (c.id < 0) return false;
    return c.object->obUdef == 0 ? c.id >= kProducts : c.id < kProducts;
}

void ShowEditedAmount(RefreshContext& c) {
    c.visible = VariantShown(c);
    if (!c.visible) return c.ShowNothing();
    c.ShowFloat(EditedLine(c).payment);
}

void ShowHolding(RefreshContext& c) {
    c.visible = VariantShown(c);
    if (!c.visible) return c.ShowNothing();
    c.ShowFloat(Holding(*c.region, c.id));
}

void ShowEditedFrequencyChoice(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(EditedLine(c).frequency, 1);
    c.selected = (c.object->obState & ObState::OBS_SELECTED) != 0;  // a lone switch takes it as its state
}

void ShowEditedFrequencyWord(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty("payfrequency", EditedLine(c).frequency));
}

void ShowIfCounted(RefreshContext& c) {
    c.StateOnly();
    c.visible = EditedLine(c).count > 0;
}

// ---- Treaties and zones ----

void ShowTreatyDescription(RefreshContext& c) {
    c.StateOnly();
    const TreatyType* type = TreatyOfId(c.id);
    if (type) ShowWordListTextOnChange(c.wordList, StrGet(type->description), false);
}

void ShowTreatyLine(RefreshContext& c) {
    const TreatyType* type = TreatyOfId(c.id);
    if (!type) return c.ShowNothing();
    const bool cancel = c.id >= kCancelTreatyIds;
    std::string text = cancel ? LocalizedTextOrEmpty("localwords", kCancelWord) : "";
    text += ' ';
    text += StrGet(type->name);
    text += ' ';
    c.ShowOwnedText(std::move(text));
    c.selected = cancel;
}

void ShowTreatyName(RefreshContext& c) {
    const TreatyType* type = TreatyOfId(c.id);
    c.visible = type && c.id >= 1 && type->IsDefined();
    if (!type) return c.ShowNothing();
    c.ShowText(StrGet(type->name));
}

void ShowZoneArea(RefreshContext& c) {
    const InterfaceState::HexSelection* zone = CheckedEntry(Ui().hexSelections, c.id);
    if (!zone) return c.ShowNothing();
    const auto hexes = std::int64_t(zone->hexes.size());
    const std::int64_t scale = TheW().mapHeader.hexScale;
    const std::int64_t area = std::min<std::int64_t>(hexes * scale * scale, INT_MAX);
    // The phrase takes the three numbers as texts (its "%s"), never as a format.
    const std::string number = std::to_string(std::int64_t(c.id) + 1), areaText = std::to_string(area),
                      hexText = std::to_string(hexes);
    const char* const texts[4] = {number.c_str(), areaText.c_str(), hexText.c_str(), ""};
    c.ShowOwnedText(FormatPhraseWithTexts(LocalizedText("localphrases", kZonePhrase), texts));
}

void MarkIfPanelListEmpty(RefreshContext& c) {
    c.StateOnly();
    const OBLISTBOX* list = ListBoxOfWord(Ui().panelList[c.panelIndex]);
    c.stateBit6 = !list || list->IsEmpty();
}

}  // namespace

void RegisterOfferEditorCodes(DisplayCodeTable& table) {
    table.Register(865, FillHalfItems);
    table.Register(868, ShowIfHalfFlag<OfferHalf::emptyFlag, false>);
    table.Register(871, ShowOfferButton);
    table.Register(1093, FillCandidates<OfferHalf::kItemTreaty>);
    table.Register(1095, FillCandidates<OfferHalf::kItemTradeLine>);
    table.Register(1096, FillCandidates<OfferHalf::kItemTech>);
    table.Register(1097, FillDefenceCandidates<OfferHalf::kItemUnitClass, false>);
    table.Register(1098, FillDefenceCandidates<OfferHalf::kItemUnit, false>);
    table.Register(1120, ShowOfferPage);
    table.Register(1121, ShowItemKindWord);
    table.Register(1122, FillCandidates<OfferHalf::kItemHexList>);
    table.Register(1123, FillCandidates<9>);
    for (std::int32_t code : {1124, 1280}) table.Register(code, ShowTreatyDescription);
    table.Register(1125, SelectIfRequesting);
    table.Register(1127, ShowEditedCount);
    table.Register(1128, ShowIfRepeated);
    table.Register(1130, ShowEditedLineValue);
    table.Register(1131, SelectIfNoCount);
    table.Register(1132, ShowIfOfferRowChosen);
    table.Register(1133, NeedsRegion<ShowAmountSlider>);
    table.Register(1134, ShowEditedAmount);
    table.Register(1135, NeedsRegion<ShowHolding>);
    table.Register(1136, ShowEditedFrequencyChoice);
    table.Register(1137, ShowEditedFrequencyWord);
    table.Register(1138, ShowIfCounted);
    table.Register(1246, FillDefenceCandidates<OfferHalf::kItemUnitClass, true>);
    table.Register(1269, ShowTreatyLine);
    table.Register(1273, ShowZoneArea);
    table.Register(1275, FillTradeLinesOfSide);
    table.Register(1276, ShowTreatyName);
    table.Register(1277, ShowExpiryPicture);
    table.Register(1278, ShowExpiryDays);
    table.Register(1282, SelectIfHalfCleared);
    table.Register(1283, ShowIfHalfFlag<OfferHalf::emptyFlag, true>);
    table.Register(1285, ShowHalfValue);
    table.Register(1286, ShowPredictedReplyPicture);
    table.Register(1287, ShowExpiryChoiceDays);
    table.Register(1291, MarkIfPanelListEmpty);
}

}  // namespace vt
