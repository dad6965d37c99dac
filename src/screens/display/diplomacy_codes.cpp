// The display codes of the state department's diplomacy side and of the player panels: stances,
// membership and event bits, the capital's name, the region lists seen from a region, the trade
// lists between two regions, the counters and intelligence figures, the region-bit texts of an
// availability mask, the player and chat rows, the language names, the relation and region
// gauges, the units panel's list switches, the group counts of a list's header rows, the score
// list's sort headers, the initiative choice and the victory condition list.
//
// A context id that a layout uses as an index (a region slot, a bit of a 256-bit set, a player
// slot, a language, a word) shows nothing outside its table. A chat row's id is a chat-line
// handle, resolved under the chat lock: a line the history dropped meanwhile shows nothing.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/list_box_seams.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/trade_item_list.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/display/shared_read.h"
#include "screens/hex_name_text.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/panel_display.h"
#include "screens/panel_list_frame.h"
#include "shell/app_settings.h"
#include "shell/player_slot.h"
#include "sim/chat.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/checked_table.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

// The names of the game's text folders, in the game's 8-bit text.
constexpr std::array<const char*, 6> kLanguageNames = {"English", "Deutsch", "Espa\xF1ol", "Francais", "", ""};
// `milregions`: entry 0 for every region, entry b for region bit b alone, this one otherwise.
constexpr std::int32_t kSeveralRegionsWord = 32;
// `scorelistsort` headers 61..104 are product columns, shown by the product's name.
constexpr std::int32_t kFirstProductColumn = 61;
constexpr std::int32_t kLastProductColumn = 104;
constexpr std::int32_t kProducts = 11;
// `ordinitiative` words 2.. name the initiative choices.
constexpr std::int32_t kInitiativeWords = 5;
constexpr std::int32_t kFirstInitiativeWord = 2;
// The victory condition list's rows are the conditions + 10.
constexpr std::int32_t kVictoryRowOffset = 10;
// Bit 30 of a unit's pending order flags, switched by the units panel's row buttons.
constexpr std::uint32_t kRowOrderBit = 1u << 30;
// A news item without this flag bit has the units panel's button 597.
constexpr std::uint32_t kItemFlagBit5 = 0x20;
// Column 1 and column 2 of the units panel's list.
constexpr std::int32_t kPickedColumn = 1, kActiveColumn = 2;

World& TheW() { return TheWorld(); }
InterfaceState& Ui() { return TheInterface(); }
bool IsLocal(const RefreshContext& c) { return c.regionSlot == TheW().simulation.localSlot; }

// ---- Stances, memberships and sets ----

void ShowStanceWord(RefreshContext& c) {
    const std::int32_t stance = StanceOfSlot(*c.region, c.id);
    if (stance < 0) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("stance", stance));
}

void ShowStancePicture(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t stance = StanceOfSlot(*c.region, c.id);
    if (stance < 0) return;
    c.SetBitmapFrame(stance);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("stance", stance), 0);
}

void ShowWorldOrgMember(RefreshContext& c) {
    c.StateOnly();
    c.selected = (SharedRead(c.region->confirmedState.stateFlags) & kStateWorldOrgMember) != 0;
}

void ShowEventBit(RefreshContext& c) {
    c.StateOnly();
    c.selected = SlotSet::IsValidSlot(c.id) && c.region->eventSet.Has(c.id);
}

void ShowCapitalName(RefreshContext& c) {
    const RegionState& confirmed = c.region->confirmedState;
    const std::int32_t x = SharedRead(confirmed.capitalx), y = SharedRead(confirmed.capitaly);
    const Hex* hex = x == 0 && y == 0 ? nullptr : HexAt(TheW(), x, y);
    if (!hex) return c.ShowEmptyText();
    c.ShowOwnedText(FormatHexNameText(TheW(), *hex));
}

// ---- Lists ----

void FillRegionListSeenFromRegion(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    Ui().FillStatePanelLists(c.list, FindHap(StrGet(c.object->obUdefxp)), c.regionSlot, 0, c.object->obUdef, 0, 1, 0);
}

template <bool LocalPays>
void FillTradeLines(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t local = TheW().simulation.localSlot;
    if (!c.list || !SlotSet::IsValidSlot(local) || !SlotSet::IsValidSlot(c.regionSlot)) return;
    ListBoxTradeItems rows(*c.list);
    const auto a = std::uint8_t(LocalPays ? local : c.regionSlot), b = std::uint8_t(LocalPays ? c.regionSlot : local);
    FillTradeItemList(rows, a, b, false);
}

void FillVictoryConditions(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    FillVictoryConditionList(c.list);
    c.list->SelectRowById(std::int32_t(TheW().gameSetup.svictorycond) + kVictoryRowOffset, false, true, false);
}

// ---- Counters and intelligence ----

void ShowCounterD(RefreshContext& c) { c.ShowInt(SharedRead(c.region->counterD)); }
void ShowCountersBAndC(RefreshContext& c) {
    c.ShowInt(std::int32_t(SharedRead(c.region->counterB)) + std::int32_t(SharedRead(c.region->counterC)));
}
void ShowActiveResearch(RefreshContext& c) { c.ShowInt(SharedRead(c.region->activeResearchCount)); }
void ShowIntelligenceCount(RefreshContext& c) { c.ShowInt(SharedRead(c.region->intelligenceCount)); }
void ShowIntelligenceSplit(RefreshContext& c) {
    const std::int32_t active = SharedRead(c.region->covertStrength);
    c.ShowInt(c.id == 0 ? std::int32_t(SharedRead(c.region->intelligenceCount)) - active : active);
}

// ---- Region bits ----

std::int32_t RegionBitWord(std::uint32_t mask) {
    if (mask == 0xFFFFFFFFu) return 0;
    return std::popcount(mask) == 1 ? std::countr_zero(mask) : kSeveralRegionsWord;
}

void ShowRegionAvailability(RefreshContext& c) {
    c.ShowText(LocalizedTextOrEmpty("milregions", RegionBitWord(c.region->worldavail)));
}

void ShowClassAvailability(RefreshContext& c) {
    if (!c.unitClass) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty("milregions", RegionBitWord(c.unitClass->availabilityMask)));
}

// ---- Players, chat and languages ----

const PlayerSlot* PlayerSlotAt(std::int64_t slot) { return CheckedEntry(TheW().playerSlots, slot); }

void ShowPlayerName(RefreshContext& c) {
    const PlayerSlot* slot = PlayerSlotAt(c.id);
    if (!slot) return c.ShowNothing();
    c.ShowOwnedText(slot->GetDisplayName());
}

// The chat line of the row, resolved now; false when the line is gone.
bool ChatLineOf(const RefreshContext& c, ChatLineView& line) {
    return c.id != 0 && ResolveChatLine(std::uint32_t(c.id), line);
}

void ShowChatSenderFlag(RefreshContext& c) {
    c.StateOnly();
    ChatLineView line;
    const PlayerSlot* sender = ChatLineOf(c, line) ? PlayerSlotAt(line.fromSlot) : nullptr;
    const Region* region = sender && sender->regionSlot != 0 ? TheW().RegionAtSlot(sender->regionSlot) : nullptr;
    c.visible = region != nullptr;
    if (region) ShowRegionFlagAndName(c.object, region->slotIndex, 1, nullptr);
}

void ShowChatLine(RefreshContext& c) {
    ChatLineView line;
    if (!ChatLineOf(c, line)) return c.ShowNothing();
    c.ShowOwnedText(ChatRowText(TheW(), line.fromSlot, line.text.c_str()));
}

void ShowLanguageFile(RefreshContext& c) {
    const char* file = TheAppSettings().languageFile;
    c.ShowOwnedText(std::string(file, strnlen(file, sizeof TheAppSettings().languageFile)));
}

void ShowLanguageName(RefreshContext& c) {
    const char* const* name = CheckedEntry(kLanguageNames, c.id);
    if (!name) return c.ShowNothing();
    c.ShowText(*name);
}

// ---- Panel switches ----

void ShowIfListHasSelection(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.panelHadSelection;
}

void ShowIfItemLacksFlag(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.object->obUdef == 0 && c.item && (c.item->newsFlags & kItemFlagBit5) == 0;
}

template <bool Local>
void ShowIfLocalRegion(RefreshContext& c) {
    c.StateOnly();
    c.visible = IsLocal(c) == Local;
}

std::int32_t UnitsListColumn() {
    const OBLISTBOX* list = ListBoxOfWord(Ui().unitsPanelList);
    return list ? list->sortColumn[0] : 0;
}

template <std::int32_t Column>
void ShowIfUnitsColumn(RefreshContext& c) {
    c.StateOnly();
    c.stateBit6 = !c.panelHadSelection;
    c.visible = UnitsListColumn() == Column;
}

void ShowIfSelectedAndPicked(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.panelHadSelection && UnitsListColumn() == kPickedColumn;
}

template <bool Set>
void ShowIfRowOrderBit(RefreshContext& c) {
    c.StateOnly();
    const Unit* unit = c.panelHadSelection && c.id != 0 ? ResolveUnitWord(std::uint32_t(c.id)) : nullptr;
    c.visible = unit && ((unit->pendingOrder.orderFlags & kRowOrderBit) != 0) == Set;
}

std::uint32_t GroupCount(std::int32_t panel, std::int32_t group) {
    const auto* row = CheckedEntry(Ui().panelGroupCounts, panel);
    const std::uint32_t* count = row ? CheckedEntry(*row, group) : nullptr;
    return count ? *count : 0;
}

void ShowIfActiveTabOpen(RefreshContext& c) {
    c.StateOnly();
    const OBLISTBOX* list = ListBoxOfWord(Ui().unitsPanelList);
    c.visible = list && IsPanelGroupOpen(*list, kActiveColumn - 1);
    c.stateBit6 = GroupCount(c.panelIndex, 1) == 0;
}

std::int32_t OwnerMode(const RefreshContext& c) { return c.object->owner ? c.object->owner->mode : 0; }

void ShowGroupCount(RefreshContext& c) {
    const std::int32_t mode = OwnerMode(c);
    c.visible = mode != 0;
    if (!c.visible) return c.ShowNothing();
    const auto* row = CheckedEntry(Ui().panelGroupCounts, c.panelIndex);
    const std::uint32_t* count = row ? CheckedEntry(*row, mode) : nullptr;
    if (!count) return c.ShowNothing();
    c.ShowInt(std::int32_t(*count));
}

void ShowIfModeZero(RefreshContext& c) {
    c.StateOnly();
    c.visible = OwnerMode(c) == 0;
}

void ShowIfIdNotZero(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.id != 0;
}

// ---- Gauges ----

template <void (*Gauge)(OBSLIDEBAR*, std::int32_t, std::int32_t)>
void ShowPairGauge(RefreshContext& c) {
    c.StateOnly();
    c.visible = c.regionSlot != c.id;
    if (c.slider && SlotSet::IsValidSlot(c.id)) Gauge(c.slider, c.regionSlot, c.id);
}

void ShowGrievance(OBSLIDEBAR* slider, std::int32_t a, std::int32_t b) { ShowGrievanceGauge(slider, a, b); }

template <void (*Gauge)(OBSLIDEBAR*, std::int32_t)>
void ShowRegionGauge(RefreshContext& c) {
    c.StateOnly();
    if (c.slider) Gauge(c.slider, c.regionSlot);
}

void ShowIntegrity(OBSLIDEBAR* slider, std::int32_t region) { ShowIntegrityGauge(slider, region); }
void ShowSubsidy(OBSLIDEBAR* slider, std::int32_t region) { ShowSubsidyGauge(slider, region); }

// ---- Words and headers ----

void ShowRegionIdText(RefreshContext& c) {
    c.StateOnly();
    const RegionIdTexts* texts = CheckedEntry(TheW().regionIdTexts, c.region->regionId);
    if (texts) ShowWordListTextOnChange(c.wordList, StrGet(texts->names[1]), false);
}

void ShowScoreHeader(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t column = c.object->obUdef;
    const bool product = column >= kFirstProductColumn && column <= kLastProductColumn;
    const char* tip = product ? LocalizedTextOrEmpty("products", (column - kFirstProductColumn) % kProducts)
                              : LocalizedTextOrEmpty("scorelistsort", column);
    HapObject::SetToolTip(c.object, tip, 0);
    c.selected = Ui().scoreSortColumn == column;
}

// The initiative choice of the map markers (the fifth marker setting).
std::int32_t OrderInitiative() { return std::int32_t(Ui().hotspotDefaults[InterfaceState::kHotspotDefaults - 1]); }

// `ordinitiative` word 2 + choice, or null outside its words.
const char* InitiativeWord(std::int64_t choice) {
    const std::int64_t word = kFirstInitiativeWord + choice;
    return word >= kFirstInitiativeWord && word < kInitiativeWords ? LocalizedTextOrEmpty("ordinitiative", int(word))
                                                                   : nullptr;
}

void ShowInitiativeChoice(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t choice = OrderInitiative();
    const char* word = InitiativeWord(choice);
    if (!word) return;
    c.SetBitmapFrame(choice);
    c.object->SetValue(choice, 1);
    c.selected = (c.object->obState & ObState::OBS_SELECTED) != 0;  // a lone switch takes it as its state
    HapObject::SetToolTip(c.object, word, 0);
}

void ShowInitiativeWord(RefreshContext& c) {
    const char* word = InitiativeWord(c.id);
    if (!word) return c.ShowNothing();
    c.ShowText(word);
}

template <int First>
void ShowWordOf(RefreshContext& c, const char* list) {
    const std::int64_t index = std::int64_t(c.id) + First;
    if (index < 0 || index >= kMaxLocalizedEntries) return c.ShowNothing();
    c.ShowText(LocalizedTextOrEmpty(list, int(index)));
}

void ShowZoneWord(RefreshContext& c) { ShowWordOf<0>(c, "selbzth"); }
void ShowUnitReportWord(RefreshContext& c) { ShowWordOf<1>(c, "hexmaprtug"); }

void ShowSatelliteTypeWord(RefreshContext& c) { c.ShowText(LocalizedTextOrEmpty("sattypes", SatelliteTypeOfId(c.id))); }

void ShowSatelliteTypePicture(RefreshContext& c) {
    c.StateOnly();
    c.SetBitmapFrame(SatelliteTypeOfId(c.id));
}

}  // namespace

void RegisterDiplomacyCodes(DisplayCodeTable& table) {
    table.Register(399, NeedsRegion<FillRegionListSeenFromRegion>);
    table.Register(400, ShowScoreHeader);
    table.Register(406, NeedsRegion<ShowRegionAvailability>);
    table.Register(432, ShowClassAvailability);
    table.Register(454, NeedsRegion<ShowActiveResearch>);
    table.Register(540, NeedsRegion<ShowCounterD>);
    table.Register(541, NeedsRegion<ShowCountersBAndC>);
    table.Register(542, NeedsRegion<ShowEventBit>);
    for (std::int32_t code : {543, 998}) table.Register(code, NeedsRegion<ShowWorldOrgMember>);
    table.Register(544, NeedsRegion<ShowCapitalName>);
    table.Register(545, NeedsRegion<ShowStanceWord>);
    table.Register(546, FillTradeLines<true>);
    table.Register(547, FillTradeLines<false>);
    table.Register(548, NeedsRegion<ShowStancePicture>);
    table.Register(550, ShowPlayerName);
    table.Register(590, ShowLanguageFile);
    table.Register(592, ShowLanguageName);
    for (std::int32_t code : {594, 2137}) table.Register(code, ShowIfListHasSelection);
    table.Register(597, ShowIfItemLacksFlag);
    for (std::int32_t code : {598, 785}) table.Register(code, ShowIfLocalRegion<false>);
    table.Register(614, ShowPairGauge<ShowRelationGauge>);
    table.Register(615, ShowPairGauge<ShowSecondRelationGauge>);
    table.Register(616, ShowPairGauge<ShowGrievance>);
    table.Register(617, ShowRegionGauge<ShowIntegrity>);
    table.Register(618, ShowRegionGauge<ShowWorldIntegrityGauge>);
    table.Register(619, ShowRegionGauge<ShowSubsidy>);
    table.Register(620, ShowIfUnitsColumn<kPickedColumn>);
    table.Register(621, ShowIfSelectedAndPicked);
    table.Register(622, ShowIfUnitsColumn<kActiveColumn>);
    table.Register(623, ShowIfRowOrderBit<false>);
    table.Register(624, ShowIfRowOrderBit<true>);
    table.Register(625, ShowIfActiveTabOpen);
    table.Register(653, NeedsRegion<ShowRegionIdText>);
    table.Register(659, ShowIfIdNotZero);
    table.Register(663, ShowInitiativeChoice);
    table.Register(664, ShowInitiativeWord);
    table.Register(686, FillVictoryConditions);
    table.Register(724, NeedsRegion<ShowIntelligenceCount>);
    table.Register(725, ShowZoneWord);
    table.Register(728, ShowUnitReportWord);
    table.Register(753, ShowGroupCount);
    table.Register(754, ShowIfModeZero);
    table.Register(763, ShowChatSenderFlag);
    table.Register(764, ShowChatLine);
    table.Register(770, NeedsRegion<ShowIntelligenceSplit>);
    table.Register(773, ShowSatelliteTypeWord);
    table.Register(774, ShowSatelliteTypePicture);
    table.Register(786, ShowIfLocalRegion<true>);
}

}  // namespace vt
