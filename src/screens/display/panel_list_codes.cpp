// The display codes of the panel lists: list boxes filled through the panel list fillers with the
// filter word (and group mode) each sets first, the markers that show a panel list's sort column,
// sort direction and selection, the retractable side panels that slide out when they have nothing
// to show, and the sub-layouts a page places by an interface value.
//
// A panel's list is the list box registered for the object's panel index by an earlier refresh,
// a GUI object word resolved at each use. Sub-layouts and words picked by an interface value come
// from fixed tables through CheckedEntry: outside them nothing is placed and nothing is shown.
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/scroller.h"
#include "gui/word_list.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_files.h"
#include "screens/interface_state.h"
#include "screens/layout_row_lists.h"
#include "screens/panel_list_frame.h"
#include "screens/popup_lists.h"
#include "screens/value_accessors.h"
#include "sim/chat.h"
#include "units/auxiliary/reserve_queues.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/checked_table.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

// sortFlags[0] bit 0: the list is sorted by its sort column the other way round.
constexpr std::uint8_t kSortDirection = 0x1;
constexpr std::int32_t kMostPopupListHeight = 200;
// The state panel's region lists: list kind 3 (the pop-up form), ordered by column code 1.
constexpr std::int32_t kRegionPopupList = 3;
constexpr std::int32_t kRegionNameColumn = 1;
// The sort marker's tool-tips: four per marker row (obUdef), by sort column 1..4.
constexpr std::int32_t kSortMarkerColumns = 4;
constexpr std::int32_t kSortMarkerWords = 8;

// The retractable panels: 1 the mail panel, 2 the briefing, 3 the stay-out panel, 4 the news
// panel, 5 and 6 the panels beside it.
constexpr std::int32_t kFirstSidePanel = 1;
constexpr std::int32_t kLastSidePanel = 6;
// The mail panel's slide: left by its width (less when an item shows), one pixel up.
constexpr std::int16_t kMailPanelSlideWithItem = -422;
constexpr std::int16_t kMailPanelSlideEmpty = -460;
constexpr std::int16_t kMailPanelSlideUp = -1;

constexpr const char* kTrainingPages[] = {"STA_ETT4A", "STA_ETT4B", "STA_ETT4C", "STA_ETT4D"};
constexpr const char* kProductionFrames[] = {"PRO_F3A", "PRO_F3B", nullptr, "BOX_CLASS_LAND"};
constexpr const char* kLandFrames[] = {"LAN_F20", "LAN_F21", "LAN_F22", "LAN_F23", "LAN_F24", "LAN_F25"};

OBLISTBOX* PanelList(const RefreshContext& c) { return ListBoxOfWord(TheInterface().panelList[c.panelIndex]); }

// Whether the list is sorted backwards by the column: its group column - 1 is the open one (a
// negative column is no sort column).
bool SortedBackwardsBy(const OBLISTBOX* list, std::int32_t column) {
    return list && column >= 0 && IsPanelGroupOpen(*list, column - 1);
}

bool HasSelectedRow(const OBLISTBOX& list) { return list.NextSelectedRow(nullptr) != nullptr; }

void PlaceSubLayout(RefreshContext& c, const char* name) {
    if (name) ShowHap(name, 0, c.object, kKeepCurrent, 0);
}

// ---- Lists ----

// The state panel's region list in its pop-up form, kept on the selected region (the local one
// when none is chosen), whose row is selected once the list is filled.
void FillRegionPopupList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    StartSelectedRegionList(*c.list);
    ApplyPendingSortColumn(*c.list);
    c.list->listFilter = 1;
    TheInterface().FillStatePanelLists(c.list, c.list->rowScreen, TheWorld().simulation.localSlot, kRegionPopupList,
                                       kRegionNameColumn, 0, 0, 1);
    FitPopupMenuList(c);
    FinishSelectedRegionList(*c.list);
}

// The region list opened at the context region's linked region: sorted by that region's
// continent, its row selected.
void FillLinkedRegionList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list || !c.region) return;
    const std::int32_t linked = c.region->linkedSlot;
    const Region* linkedRegion = linked != 0 ? TheWorld().RegionAtSlot(linked) : nullptr;
    if (linkedRegion) c.list->SetSortColumn(std::uint8_t(linkedRegion->continentnum + 1));
    TheInterface().FillStatePanelLists(c.list, nullptr, TheWorld().simulation.localSlot, kRegionPopupList,
                                       kRegionNameColumn, 0, 0, 1);
    if (linked != 0 && !HasSelectedRow(*c.list)) c.list->SelectRowById(linked, false, true, false);
}

void FillNamedRegionList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    TheInterface().FillStatePanelLists(c.list, FindHap(StrGet(c.object->obUdefxp)), c.regionSlot, 0, c.object->obUdef,
                                       -1, 0, 0);
}

// The same with the figure chosen by the context id; every figure but 8 leaves empty slots out.
void FillRegionFigureList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 0x80000008u | (c.id != 8 ? 0x4u : 0u);
    TheInterface().FillStatePanelLists(c.list, FindHap(StrGet(c.object->obUdefxp)), c.regionSlot, 0, c.id, 0, 1, 0);
}

void FillTechs(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = c.object->obData == 2267 ? 0x4u : 0x10u;
    TheInterface().FillTechList(c.list, 0);
}

// The units of the context region; an empty panel selection takes the list's first chosen unit.
void FillRegionUnits(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listFilter = 0x245;
    ui.contextRegionSlot = c.regionSlot;
    ui.pickedTransportClass = 4;
    if (c.list->sortColumn[0] == 4) c.list->obFlags |= ListBoxFlag::radioList;
    else c.list->obFlags &= ~std::uint32_t(ListBoxFlag::radioList);
    ui.FillUnitList(c.list, 1);
    std::int32_t& selection = ui.panelSelection[c.panelIndex];
    if (selection != 0) return;
    selection = FirstSelectedRowId(*c.list);
    // Rows carry unit words: only one that names a unit becomes the panels' unit.
    if (ResolveUnitWord(std::uint32_t(selection))) ui.panelUnit = std::uint32_t(selection);
}

void FillUnitsByCategory(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 0x21F;
    TheInterface().FillLaunchStockList(c.list);
}

void FillRegionUnitsSecond(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listFilter = 0x820;
    ui.contextRegionSlot = c.regionSlot;
    ui.FillUnitList(c.list, 1);
}

// The cargo of the unit that holds the context region's reserve units.
void FillReserveCargo(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->listFilter = 0x20;
    const std::int32_t slot = c.regionSlot;
    Unit* holder = slot >= 0 && slot < kRegionSlots ? HoldingUnitOf(TheWorld(), std::uint8_t(slot)) : nullptr;
    TheInterface().FillUnitCargoList(c.list, holder);
}

void FillObjectives(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    const std::int32_t udef = c.object->obUdef;
    c.list->listFilter = std::uint32_t(udef != 0 ? udef : 0x27) | 0x1000u;
    TheInterface().FillObjectiveList(c.list);
}

// The special units: the filler matches its word with the units' pending mission, so the list
// takes every mission (0); which hex they stand at is the filter word's business.
void FillSpecialUnits(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listFilter = 1;
    c.list->listMode = 1;
    ui.unitListHex = 0;
    ui.FillSpecialUnitList(c.list);
}

void FillDefenceDesigns(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    InterfaceState& ui = TheInterface();
    c.list->listFilter = 0xF7;
    ui.contextRegionSlot = TheWorld().simulation.localSlot;
    ui.FillUnitClassList(c.list);
    ui.panelDesign = c.list->GetValue();
}

// The standing orders, the one the context region keeps toward the context id's region selected.
void FillStandingOrders(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    FillOrderTableList(c.list, nullptr);
    FitPopupMenuList(c);
    if (!c.region) return;
    const TargetPolicy* policy = CheckedEntry(c.region->pendingState.regionSettings, c.id);
    if (policy) c.list->SelectRowById(policy->operationRow, false, true, false);
}

void FillTutorials(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    c.list->SaveSelection();
    c.list->Clear(true);
    FillFileList(c.list, "Tutorials\\", "", ".SCENARIO", 0, 0, 0);
    c.list->RestoreSelection(false);
    if (!HasSelectedRow(*c.list)) c.list->SelectFirstRow();
}

// ---- Panel list markers ----

void MarkWithoutSelectedRow(RefreshContext& c) {
    c.StateOnly();
    const OBLISTBOX* list = PanelList(c);
    c.stateBit6 = !list || list->GetValue() == 0;
}

void MarkSortedForwards(RefreshContext& c) {
    c.StateOnly();
    const OBLISTBOX* list = PanelList(c);
    c.stateBit6 = !list || !(list->sortFlags[0] & kSortDirection);
}

void ShowWhenSortedBackwardsById(RefreshContext& c) {
    c.StateOnly();
    c.visible = SortedBackwardsBy(PanelList(c), c.id);
}

void ShowWithSelectionUnlessSortedById(RefreshContext& c) {
    c.StateOnly();
    c.visible = !TheInterface().selectedUnits.IsEmpty() && !SortedBackwardsBy(PanelList(c), c.id);
}

// The sort marker: frame = sort column - 1 and the column's word of the marker's row; with no
// list, no sort column or a word outside the list the marker hides.
void ShowSortMarker(RefreshContext& c) {
    c.StateOnly();
    const OBLISTBOX* list = PanelList(c);
    const std::int32_t frame = list ? std::int32_t(list->sortColumn[0]) - 1 : -1;
    const std::int64_t word = std::int64_t(frame) + std::int64_t(kSortMarkerColumns) * c.object->obUdef;
    if (frame < 0 || word < 0 || word >= kSortMarkerWords) {
        c.visible = false;
        return;
    }
    c.visible = true;
    c.SetBitmapFrame(frame);
    HapObject::SetToolTip(c.object, LocalizedTextOrEmpty("qlineord", int(word)), 0);
}

// ---- Retractable side panels ----

bool PanelHasNothingToShow(std::int32_t panel) {
    const InterfaceState& ui = TheInterface();
    switch (panel) {
        case 1: return ui.currentMailItem == nullptr;
        case 2: return ui.currentBriefingItem == nullptr;
        case 4: return ui.popupItem == nullptr;
        case 5:
        case 6: return ui.currentBriefingItem == nullptr || ui.panelToggles[2] != 0;
        default: return false;
    }
}

// A side panel k (the context id): its layout placed once, retracted when it has nothing to
// show, and sliding out or back as its toggle says; a slide under way is not started again.
void ShowSidePanel(RefreshContext& c) {
    c.StateOnly();
    HapObject* object = c.object;
    const char* layout = StrGet(object->obUdefxp);
    if (!object->firstChild && layout && *layout) {
        const HapScreen* owner = object->owner ? object->owner : c.screen;
        ShowHap(layout, object->obUdef, object, GetRootUdef(owner), 0);
    }
    const std::int32_t panel = c.id;
    if (panel < kFirstSidePanel || panel > kLastSidePanel) return;
    InterfaceState& ui = TheInterface();
    if (panel == 1) {
        const std::int16_t dx = ui.currentMailItem ? kMailPanelSlideWithItem : kMailPanelSlideEmpty;
        object->value = std::int32_t(std::uint32_t(std::uint16_t(dx)) | std::uint32_t(std::uint16_t(kMailPanelSlideUp)) << 16);
    }
    if (ui.panelToggles[panel] == 0 && PanelHasNothingToShow(panel)) ui.SetPanelToggle(panel, 1);

    const std::uint32_t state = object->obState;
    if (ui.panelToggles[panel] != 0) {
        if (state & ObState::OBS_SLID) return;
        HapObject::ChangeState(object, ObState::OBS_SLID | ObState::OBS_SLIDING, true);
        HapObject::ChangeState(object, ObState::OBS_SLIDE_BACK, false);
    } else {
        if (state & ObState::OBS_SLIDE_BACK) return;
        HapObject::ChangeState(object, ObState::OBS_SLIDE_BACK | ObState::OBS_SLIDING, true);
        HapObject::ChangeState(object, ObState::OBS_SLID, false);
    }
}

// ---- Sub-layouts ----

void ShowStatePage(RefreshContext& c) {
    c.StateOnly();
    PlaceSubLayout(c, c.regionSlot == 0 ? "STA_UN" : "STA_S1");
}

void ShowTrainingPage(RefreshContext& c) {
    c.StateOnly();
    PlaceLayoutFromTable(c.object, kTrainingPages, TheInterface().groupChoiceC);
}

void ShowProductionFrame(RefreshContext& c) {
    c.StateOnly();
    PlaceLayoutFromTable(c.object, kProductionFrames, TheInterface().groupChoiceA);
}

void ShowLandFrame(RefreshContext& c) {
    c.StateOnly();
    PlaceLayoutFromTable(c.object, kLandFrames, TheInterface().landTab);
}

void ShowSelectionFrame(RefreshContext& c) {
    c.StateOnly();
    PlaceSubLayout(c, TheInterface().selectedUnits.IsEmpty() ? "DEF_S5_F2_G" : "DEF_S5_F2_F");
}

void ShowProgrammePopup(RefreshContext& c) {
    c.StateOnly();
    switch (TheInterface().chosenIdD) {
        case 21: return PlaceSubLayout(c, "POP_SPACE");
        case 56: return PlaceSubLayout(c, "POP_ATOM");
        case 58: return PlaceSubLayout(c, "POP_INTERNET");
        case 59: return PlaceSubLayout(c, "POP_MARS");
        default: return;
    }
}

}  // namespace

void FitPopupMenuList(RefreshContext& c) {
    HapObject* root = c.screen->root;
    if (!c.list || !root || !(c.screen->screenFlags & HapScreen::ScreenFlag::bpopupmenu)) return;
    c.list->FitToRows(root, GetRootWidth(c.screen), root->obDatafmt == 0, kMostPopupListHeight);
}

bool ApplyPendingSortColumn(OBLISTBOX& list) {
    InterfaceState& ui = TheInterface();
    const std::int32_t column = ui.pendingSortColumn;
    if (column == 0) return false;
    ui.pendingSortColumn = 0;
    if (column < 0 || column > 0xFF) return false;
    list.SetSortColumn(std::uint8_t(column));
    return true;
}

OBLISTBOX* ListBoxOfWord(std::uint32_t word) {
    auto* object = static_cast<HapObject*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, word));
    return IsListBox(object) ? static_cast<OBLISTBOX*>(object) : nullptr;
}

bool PlaceLayoutFromTable(HapObject* container, std::span<const char* const> table, std::int64_t index) {
    const char* const* name = CheckedEntry(table, index);
    if (!name || !*name) return false;
    ShowHap(*name, 0, container, kKeepCurrent, 0);
    return true;
}

void ShowWordListTextOnChange(HapObject* wordList, const char* text, bool resetScroll) {
    if (!wordList || wordList->Type() != kHapTypeWordList) return;
    auto* words = static_cast<OBWORDLIST*>(wordList);
    const char* wanted = text ? text : "";
    const char* shown = words->Text() ? words->Text() : "";
    if (std::strcmp(shown, wanted) != 0) words->SetWordListText(wanted, 0, resetScroll);
}

void FillNewsAt(OBLISTBOX& list, HexCoord hex) {
    // Every e-mail class, the news and the location filter.
    constexpr std::uint32_t kHexNewsFilter = 0x22F;
    InterfaceState& ui = TheInterface();
    list.listFilter = kHexNewsFilter;
    ui.newsLocation = hex.Packed();
    ui.FillNewsList(&list);
}

void FillWithHexUnits(RefreshContext& c, std::uint32_t filter) {
    c.list->listFilter = filter;
    InterfaceState& ui = TheInterface();
    ui.contextRegionSlot = -1;
    ui.FillUnitPanelList(c.list, c.hex);
}

void TakeDefenceSelection(OBLISTBOX& list, std::int32_t& selection) {
    constexpr std::int32_t kLastPlainDefenceRow = 10;
    if (selection == 0) selection = FirstSelectedRowId(list);
    const Unit* facility = selection > kLastPlainDefenceRow ? ResolveUnitWord(std::uint32_t(selection)) : nullptr;
    if (facility && (facility->unitFlags & kUnitFacility)) TheInterface().PickFacilityOfKind(facility->facilitySlot);
    else selection = 0;
}

void StartSelectedRegionList(OBLISTBOX& list) {
    InterfaceState& ui = TheInterface();
    // A region chosen elsewhere (on the map, in another list) starts the list afresh.
    if (list.GetValue() != ui.selectedRegionSlot) list.Clear(true);
    if (ui.selectedRegionSlot == 0) ui.selectedRegionSlot = TheWorld().simulation.localSlot;
}

void FinishSelectedRegionList(OBLISTBOX& list) {
    InterfaceState& ui = TheInterface();
    if (!HasSelectedRow(list)) {
        list.SelectRowById(ui.selectedRegionSlot, false, true, false);
        if (!HasSelectedRow(list)) list.SelectFirstRow();
    }
    const std::int32_t localSlot = TheWorld().simulation.localSlot;
    ui.shownListTab = ui.selectedRegionSlot == localSlot || ui.selectedRegionSlot == 0 ? 0 : 1;
}

namespace {

// The chat's lines as text rows of a list box.
class ChatListRows final : public ChatListBox {
public:
    ChatListRows(OBLISTBOX& list, bool scrollToNewest) : list_(list), scrollToNewest_(scrollToNewest) {}
    void AddTextRow(const std::string& text, std::uint32_t rowId) override {
        list_.AddTextRowCopy(text.c_str(), std::int32_t(rowId), 0, 0, false, false, false, nullptr);
    }
    void ShowNewest() override {
        if (!scrollToNewest_) return;
        list_.Layout();
        if (list_.scroller) list_.scroller->SetFloat(1.0f, 1);
    }

private:
    OBLISTBOX& list_;
    bool scrollToNewest_;
};

}  // namespace

std::uint32_t FillChatRows(OBLISTBOX& list, bool recentOnly, bool scrollToNewest) {
    ChatListRows rows(list, scrollToNewest);
    return FillChatList(rows, recentOnly);
}

const char* MovementFilterWord() {
    constexpr std::int32_t kMovementFilterWords = 4;  // none, land, air, sea
    const std::int32_t filter = TheInterface().movementClassFilter;
    return filter >= 0 && filter < kMovementFilterWords ? LocalizedTextOrEmpty("defdep", filter) : "";
}

void RegisterPanelListCodes(DisplayCodeTable& table) {
    table.Register(2160, FillRegionPopupList);
    table.Register(2228, FillNamedRegionList);
    for (std::int32_t code : {2266, 2267, 2505}) table.Register(code, FillTechs);
    table.Register(2300, ShowStatePage);
    table.Register(2320, ShowTrainingPage);
    table.Register(2380, FillRegionUnits);
    table.Register(2381, FillUnitsByCategory);
    table.Register(2382, FillRegionUnitsSecond);
    table.Register(2383, FillReserveCargo);
    for (std::int32_t code : {2384, 2386, 2387, 2388, 2390, 2391}) table.Register(code, MarkWithoutSelectedRow);
    for (std::int32_t code : {2385, 2389}) table.Register(code, MarkSortedForwards);
    table.Register(2458, ShowSelectionFrame);
    table.Register(2552, FillObjectives);
    table.Register(2567, FillTutorials);
    table.Register(2572, FillSpecialUnits);
    table.Register(2578, FillStandingOrders);
    table.Register(2593, FillDefenceDesigns);
    table.Register(2615, ShowWhenSortedBackwardsById);
    table.Register(2632, ShowSortMarker);
    table.Register(2634, ShowSidePanel);
    table.Register(2643, ShowProductionFrame);
    table.Register(2656, ShowWithSelectionUnlessSortedById);
    table.Register(2662, ShowLandFrame);
    table.Register(2675, FillRegionFigureList);
    table.Register(2679, FillLinkedRegionList);
    table.Register(2683, ShowProgrammePopup);
}

}  // namespace vt
