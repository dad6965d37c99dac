#include "screens/interface_state.h"

#include <algorithm>
#include <cstring>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "regions/news.h"
#include "screens/controller/input.h"
#include "screens/display/display_refresh.h"
#include "screens/events/action_context.h"
#include "screens/events/game_screen.h"
#include "screens/facility_survey.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/chat.h"
#include "sim/production.h"
#include "world/containers.h"

namespace vt {

namespace {

constexpr std::int32_t kBoxObject = 1;
constexpr std::int32_t kBackdropStyle = 1;
constexpr std::uint32_t kObjectDirty = 0x1000000;

}  // namespace

InterfaceState& InterfaceState::StaticInit() {
    InterfaceState& state = TheInterface();
    MarkWindowThread();  // the interface starts on the thread that runs it
    if (state.popupCatcher) return state;  // once
    TheDisplayCodeTable();  // every family's display codes, checked before any screen shows
    TheActionTables();      // and every action file's codes
    InstallGameScreenFactory();
    state.popupCatcher = new PopupCatcherScreen;
    LinkIntoLayoutRegistry(state.popupCatcher);
    state.popupBackdrop = new HapObject(kBoxObject);
    state.popupBackdrop->obStyle = kBackdropStyle;
    state.popupBackdrop->obState = kObjectDirty;
    state.plainScreen = new GameScreen;
    LinkIntoLayoutRegistry(state.plainScreen);
    state.hotkeyObject = new HapObject(kBoxObject);
    state.hotkeyObject->owner = state.plainScreen;
    state.staticLists = new IntrusiveList<ListNode>[kStaticLists]();
    for (std::uint32_t& head : state.listHeads) head = 0;
    return state;
}

void InterfaceState::StaticDestroy() {
    InterfaceState& state = TheInterface();
    if (state.popupCatcher == nullptr) return;
    SetHapScreenFactory(nullptr);
    for (IntrusiveList<SortItem>* list : state.UnitSelectionLists()) list->FreeAll();
    // The deferred calls are larger than plain nodes; the other lists hold plain nodes that own
    // nothing, and the chat lines own their text.
    state.ClearDeferredCalls();
    for (int i = kStaticLists - 1; i >= 0; --i) state.staticLists[i].FreeAll();
    ClearChatLines(ChatLines());
    delete[] state.staticLists;
    state.staticLists = nullptr;
    // The screens may still be linked when no layout cache was loaded.
    ClearLayoutRegistry();
    delete state.hotkeyObject;
    delete state.plainScreen;
    delete state.popupBackdrop;
    delete state.popupCatcher;
    state.hotkeyObject = nullptr;
    state.plainScreen = nullptr;
    state.popupBackdrop = nullptr;
    state.popupCatcher = nullptr;
}

void InterfaceState::Clear() {
    selectedHex = nullptr;
    hoveredHex = nullptr;
    hoverWord = 0;
    selectedRegionSlot = 0;
    selectedTheatre = 0;
    currentMailItem = nullptr;
    newsViewMode = 0;
    currentBriefingItem = nullptr;
    pendingPauseItem = nullptr;
    replyItem = nullptr;
    // A reply still being written is in no inbox: the interface owns it.
    NewsItem::Destroy(composedMailItem);
    composedMailItem = nullptr;
    tooltipNewsItem = nullptr;
    actionItem = nullptr;
    for (std::int32_t& count : mailCounts) count = 0;
    flaggedMailCount = 0;
    for (std::int32_t& count : flaggedMailBands) count = 0;
    openEntryValue = -1;
    ClearDepartmentsAndPanels();
    ClearPanelTables();
    for (IntrusiveList<SortItem>* list : UnitSelectionLists()) list->FreeAll();
    movementClassFilter = 0;
    unitsDeptFromSelection = 0;
    // The selection summary of the game that ended.
    weightedStrength = totalStrength = supplyFillSum = stockFillSum = readiness = 0.0f;
    commonClass = commonClassKind = commonMovementType = kSummaryUnset;
}

void InterfaceState::ClearDepartmentsAndPanels() {
    busy = 0;
    for (std::uint8_t& toggle : panelToggles) toggle = 0;
    currentDepartment = 0;
    for (std::int32_t& tab : departmentSubTabs) tab = 0;
    departmentScratch = 0;
    gameDeptTab = 0;
    scoreTab = 0;
    scoreSortColumn = 0;
    facilityStatusFilter = 0;
    defenceCategory = 0;
    for (std::int32_t& kind : branchClass) kind = 0;
    unitClassCategoryFilter = 0;
    minAttackValue = 0;
    panelTech = 0;
    panelDesign = 0;
    selectedProductionItem = 0;
    unitGroupFilter = 0;
    unitListHex = 0;
    regionListFilter = 0;
    figureScale = 1.0f;  // a divisor: the game start sets it from the options
    for (HexSelection& selection : hexSelections) selection.hexes.clear();
    mapStackCount = 0;
    mapStackRelation = 0;
    mapStackOwner = 0;
    mapStackGradeA = 0;
    mapStackGradeB = 0;
    for (int i = 0; i < kTallyUnits; ++i) {
        mapStackUnits[i] = 0;
        mapStackBars[i] = 0.0f;
        mapStackRatios[i] = 0.0f;
    }
    tallyOverflowMean = 0.0f;
}

void InterfaceState::SetRenameText(const char* text) {
    if (!text) text = "";
    const std::size_t length = std::min(std::strlen(text), std::size_t(kRenameTextBytes - 1));
    std::memcpy(renameText, text, length);
    renameText[length] = '\0';
}

void InterfaceState::HeldNewsItems(NewsItem* (&items)[kHeldItems]) const {
    // The eight plain fields, the pending pause item and the reply fill every entry.
    int n = 0;
    VisitPlainNewsItemFields(*this, [&](NewsItem* field) { items[n++] = field; });
    items[n++] = pendingPauseItem.load();
    items[n++] = composedMailItem;
}

InterfaceState& TheInterface() {
    static InterfaceState* state = new InterfaceState;  // outlives the World's release at exit
    return *state;
}

void RequestScreenRefresh() { TheInterface().refreshFlag = 1; }

void InterfaceState::TakeFigureScaleFromOptions() {
    figureScale = (TheOptions().panelFlags & Options::PanelFlag::dayannual) ? kDaysPerYear : 1.0f;
}

}  // namespace vt
