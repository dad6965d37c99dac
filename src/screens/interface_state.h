// The in-game interface state: what the player has selected and hovers, the current inbox and
// mission items, and the flag words the screens read. The world and the simulation write the
// selection fields; the game screens own the rest.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "screens/game_files.h"
#include "screens/unit_group.h"
#include "units/unit_handle.h"
#include "world/containers.h"

namespace vt {

struct Hex;
struct NewsItem;
struct ListNode;
class HapObject;
class HapScreen;
class OBLISTBOX;
struct OfferHalf;
class PtrArray;
template <class T>
class IntrusiveList;
class OBLISTBOX;

enum InterfaceStateBits : std::uint32_t {
    kInterfaceHexTakesClass = 0x1,  // the units panel's hex holds a facility able to take the movement class
    kInterfaceRegionsWithoutMaster = 0x2,  // region lists (and the relation colouring) leave out colonies
    kInterfaceSkipEmptyRegions = 0x4,  // the region lists leave out empty and defunct slots
    kInterfacePanelSwitch = 0x8,  // a panel switch (its toggle button)
    kInterfaceTradeListEmpty = 0x20,  // the offer editor's list of trade lines between the two regions is empty
    kInterfacePaused = 0x40,
    kInterfaceResumeAfterLoad = 0x80,
    kInterfaceListsSavedGames = 0x100,  // the lobby lists saved games (mirrors lobbyPage 1)
};

inline constexpr std::uint32_t kNewsViewPopupMenu = 1;

struct TutorialEntry;
struct Unit;
struct UnitClass;

// What one facility survey of a region and class found: the instances counted by their state,
// the holder of each choice rule (the weakest instance, the weakest working one, the best in
// reserve, the weakest counted construction) and the unit of a related class on whose hex one
// more instance would best stand, with that hex (packed, 0 none). Units are handles, resolved at
// each use. Each caller gets its own record: the survey runs on the window thread and on the
// simulation thread (screens/facility_survey.h).
struct FacilitySurvey {
    std::int32_t activeCount = 0;        // live and active
    std::int32_t listedCount = 0;        // active and inactive
    std::int32_t constructionCount = 0;  // under construction and counted at their complex
    std::int32_t standingDownCount = 0;
    UnitHandle weakestInstance = UnitHandle::None();
    UnitHandle weakestActive = UnitHandle::None();
    UnitHandle bestInactive = UnitHandle::None();
    UnitHandle weakestConstruction = UnitHandle::None();
    UnitHandle siteUnit = UnitHandle::None();
    std::uint32_t buildSite = 0;
};

struct InterfaceState {
    // Non-zero while the interface must not switch departments, open windows or take map clicks.
    // Nothing sets it yet; its readers refuse while it is set.
    std::uint8_t busy = 0;
    Hex* selectedHex = nullptr;
    Hex* hoveredHex = nullptr;
    std::uint32_t hoverWord = 0;          // the word after the two hex pointers
    std::int32_t selectedRegionSlot = 0;
    std::int32_t selectedTheatre = 0;
    // The current item of the player's mail: the inbox head at the start of play, then the mission
    // item the objective delivery shows (and a loaded game restores). One field for all its writers.
    NewsItem* currentMailItem = nullptr;
    // How the refresh last showed a news or e-mail item: kNewsViewPopupMenu in a pop-up menu, 0 in
    // the tool-tip window or a panel.
    std::uint32_t newsViewMode = 0;
    NewsItem* currentBriefingItem = nullptr;
    // The news item of the top priority that waits for the window thread: the news delivery hands
    // it over on the simulation thread, the notice takes it (Take, one exchange), and inbox
    // pruning spares it while it waits (HeldNewsItems).
    struct PendingNewsItem {
        std::atomic<NewsItem*> value{nullptr};
        PendingNewsItem() = default;
        PendingNewsItem(const PendingNewsItem& other) : value(other.load()) {}
        PendingNewsItem& operator=(const PendingNewsItem& other) {
            value.store(other.load(), std::memory_order_release);
            return *this;
        }
        PendingNewsItem& operator=(NewsItem* item) {
            value.store(item, std::memory_order_release);
            return *this;
        }
        NewsItem* load() const { return value.load(std::memory_order_acquire); }
        NewsItem* Take() { return value.exchange(nullptr, std::memory_order_acq_rel); }
    } pendingPauseItem;
    NewsItem* replyItem = nullptr;        // the item the player answers by mail
    NewsItem* composedMailItem = nullptr; // the reply being written (ComposeMailItem), not in any inbox
    // The mail counts of the local inbox (RecountMailItems): e-mails at or above the e-mail show
    // level by template category (above 7 counts as 7), the objective items (template flag 0x08)
    // and those by template priority / 10 (at most 4).
    static constexpr int kMailCategories = 8;
    static constexpr int kFlaggedMailBands = 5;
    std::int32_t mailCounts[kMailCategories] = {};
    std::int32_t flaggedMailCount = 0;
    std::int32_t flaggedMailBands[kFlaggedMailBands] = {};
    // The news item a tool-tip shows; forgotten when the pointer moves with no tool-tip window open.
    NewsItem* tooltipNewsItem = nullptr;
    // The item whose action ran last; forgotten when the news panel closes.
    NewsItem* actionItem = nullptr;
    // The value of the entry whose pop-up is open, -1 none; every screen's close resets it.
    std::int32_t openEntryValue = -1;
    std::uint32_t stateWord = 0;          // see InterfaceStateBits
    // 1 = the screens changed. Raised by the simulation and network threads, taken by the window
    // thread: raise it only through RequestScreenRefresh().
    struct RefreshFlag {
        std::atomic<std::uint32_t> value{0};
        RefreshFlag() = default;
        RefreshFlag(const RefreshFlag& other) : value(other.load()) {}
        RefreshFlag& operator=(const RefreshFlag& other) {
            value.store(other.load(), std::memory_order_release);
            return *this;
        }
        // The window thread clears it (and tests set it) with a plain assignment.
        RefreshFlag& operator=(std::uint32_t v) {
            value.store(v, std::memory_order_release);
            return *this;
        }
        std::uint32_t load() const { return value.load(std::memory_order_acquire); }
        // The window thread's refresh pass takes the flag in one step, so that a request another
        // thread raises while the pass runs stays for the next pass.
        std::uint32_t Take() { return value.exchange(0, std::memory_order_acq_rel); }
    } refreshFlag;
    std::uint32_t refreshOnSelect = 0;    // raise the refresh flag when a hex is selected
    std::uint32_t tutorialOpen = 0;       // 1 while a tutorial runs
    std::uint32_t tutorialHover = 0;      // the last click matched the tutorial step (a handler may clear it)
    std::uint32_t tutorialIndex = 0;      // the slot of the current tutorial
    const TutorialEntry* tutorialStep = nullptr;
    // The game screens' tutorial pointer (a hidden picture on the game root that the refresh
    // places over the object a step names) and the box that holds the tutorial pop-up; both
    // belong to the controller (screens/controller/), null while there is none.
    HapObject* tutorialPointer = nullptr;
    HapObject* tutorialBackdrop = nullptr;
    // Counters of the listed items per group, one row of 32 per list panel: the panel fillers
    // count into the row of the panel being refreshed (`lastPanelIndex`), the header rows show them.
    static constexpr int kListPanels = 100;
    static constexpr int kPanelGroups = 32;
    std::uint32_t panelGroupCounts[kListPanels][kPanelGroups] = {};
    std::uint32_t lastPanelIndex = 0;     // the list panel being refreshed (only non-zero ones stored)
    std::uint32_t gameMode = 0;           // 0 scenario, 1 campaign, 2 sandbox, 3 host, 4 join
    std::int32_t lobbySelectedSlot = 0;   // the player slot picked in the lobby's player list
    std::uint32_t selectedHostEntry = 0;  // the host picked in the join lobby's host list (0 = none)
    std::uint32_t hostSearchMode = 0;     // 0 broadcast, 1 the typed address (NetStage::enumTarget)
    // HotspotDefaults: the five settings (force, support, third, event kind, priority) a new map
    // marker copies into its setting bytes; the marker screens change them, and the order panel's
    // drop-down lists show them (the maximum units, the air support, the auto-build, the marker
    // request and the initiative choice, entries 0 to 4).
    static constexpr int kHotspotDefaults = 5;
    std::uint32_t hotspotDefaults[kHotspotDefaults] = {};
    std::uint32_t scenarioFamily = 0;
    // What the GAMEFILE panel lists and fills (screens/game_files.h).
    FileDialogRequest fileDialogRequest;

    // ---- Departments, sub-tabs, side panels and the panel choices ----
    static constexpr int kDepartments = 9;       // 0 LAN ... 7 UNI, 8 without panels
    static constexpr int kUnitsDepartment = 7;   // the one department that keeps the unit selection
    static constexpr int kPanelToggles = 8;
    static constexpr int kUnitBranches = 4;      // land, air, sea, missiles
    static constexpr int kHexSelections = 4;
    static constexpr int kTallyUnits = 42;
    // Panel toggle bytes, 1 = retracted, 0 = out: 4, 5 and 6 are the retractable side panels (4
    // out retracts 5 and 6, 5 or 6 out retracts 4); 0 survives a department switch unchanged.
    std::uint8_t panelToggles[kPanelToggles] = {};
    std::int32_t currentDepartment = 0;                    // the open department, 0..8
    std::int32_t departmentSubTabs[kDepartments] = {};     // per department: obUdef of its SUBDEPTX button
    std::uint32_t departmentScratch = 0;                   // cleared whenever a department opens
    std::int32_t gameDeptTab = 0;                          // the GAMEDEPT button shown is tab + 1
    std::int32_t scoreTab = 0;                             // page of the score pop-up
    std::int32_t scoreSortColumn = 0;                      // region column code of the score list
    std::uint8_t facilityStatusFilter = 0;                 // facility state the facility list shows, 1..5
    std::int32_t defenceCategory = 0;                      // 0 land, 1 air, 2 sea, 3 missiles
    static constexpr std::int32_t kMissileDefenceCategory = 3;  // the defenceCategory of the missiles
    std::int32_t branchClass[kUnitBranches] = {};          // the class kind chosen per branch
    std::int32_t unitClassCategoryFilter = 0;              // class category the unit lists keep; < 0 any
    std::int32_t minAttackValue = 0;                       // least attack value the unit lists keep
    std::int32_t panelTech = 0;                            // the technology chosen in the research panel
    std::int32_t panelDesign = 0;                          // the unit class chosen in research and defence
    std::int32_t selectedProductionItem = 0;               // product 0..10 of the production panel
    std::int32_t unitGroupFilter = 0;                      // unit group the general unit list keeps
    std::uint32_t unitListHex = 0;                         // word the special unit list matches (0 any)
    std::int32_t regionListFilter = 0;                     // column code of the relation list (8 dependents)
    // Quantities per day (365) or per year (1); a divisor, so never 0. Taken from the option
    // `dayannual:` only by TakeFigureScaleFromOptions.
    float figureScale = 1.0f;
    void TakeFigureScaleFromOptions();
    // The hex selections that diplomacy can offer: packed hexes (x low, y high).
    struct HexSelection {
        std::vector<std::uint32_t> hexes;
    };
    HexSelection hexSelections[kHexSelections];
    // The unit tally of the hex whose unit marker is drawn last: written by the marker layouts each
    // frame, read by the marker screens after it. Units are interface unit words (resolved at every
    // use: a unit may die between the frame and the read).
    std::int32_t mapStackCount = 0;                        // units tallied, may exceed kTallyUnits
    std::int32_t mapStackRelation = 0;                     // 0 own, 1 allied, 2 other, 3 at war
    std::int32_t mapStackOwner = 0;                        // owner slot, 0 none, -1 mixed
    std::int32_t mapStackGradeA = 0;                       // 0, 3 low readiness, 4 low strength
    std::int32_t mapStackGradeB = 0;                       // 1 air, 2 special unit, 3 class 6001
    std::uint32_t mapStackUnits[kTallyUnits] = {};
    float mapStackBars[kTallyUnits] = {};                  // readiness x strength ratio
    float mapStackRatios[kTallyUnits] = {};                // strength ratio
    float tallyOverflowMean = 0.0f;                        // running mean beyond the 42nd unit

    // ---- Unit selection lists and the orders summary ----
    // The units that receive orders (`selectedUnits`) and the units the units panel lists for the
    // selection (`selectionCandidates`), the right-click target list and the offer lists' scratch
    // list. Items are interface unit words (units/interface_handle.h), resolved at every use: the
    // simulation destroys units while they stay listed. Emptied by Clear, freed by StaticDestroy.
    IntrusiveList<SortItem> selectedUnits;
    IntrusiveList<SortItem> selectionCandidates;
    IntrusiveList<SortItem> targetList;
    IntrusiveList<SortItem> unitScratchList;
    std::int32_t movementClassFilter = 0;      // 0 none, k + 1 movement type k
    std::uint32_t unitsDeptFromSelection = 0;  // the units department was opened by a selection
    // The orders summary of the selection (or of the region's defaults on the default-orders
    // page): each value unset (-2), mixed (-1) or the units' common value.
    static constexpr std::int32_t kSummaryUnset = -2;
    static constexpr std::int32_t kSummaryMixed = -1;
    static constexpr int kOrderOptions = 16;
    static constexpr int kOrderValues = 6;  // mission word, class kind, class id, mission count,
                                            // mission parameter, target unit
    std::int32_t ordersChanged = 0;         // the player edited an option, flag or category
    std::int32_t orderOptions[kOrderOptions] = {};
    std::uint32_t orderFlags = 0;           // AND of the option-bit words
    std::uint32_t orderFlagsChanged = 0;
    std::int32_t orderReserved = 0;
    std::uint32_t targetCategories = 0;     // AND of the target-category masks
    std::uint32_t targetCategoriesChanged = 0;
    std::uint32_t selectionAbilities = 0;   // SelectionAbility bits of the summarized units
    std::int32_t orderValues[kOrderValues] = {};
    // The selection summary the unit panels show (SummarizeSelection): strength weighted by the
    // classes' manpower and plain, the sums of the supply and fuel fills (each 0..1 per unit),
    // their mean, and the class, class kind and movement type the units share (unset -2, mixed -1).
    float weightedStrength = 0.0f;
    float totalStrength = 0.0f;
    float supplyFillSum = 0.0f;
    float stockFillSum = 0.0f;
    float readiness = 0.0f;
    std::int32_t commonClass = kSummaryUnset;
    std::int32_t commonClassKind = kSummaryUnset;
    std::int32_t commonMovementType = kSummaryUnset;
    // The four unit lists above, which a game's end empties.
    std::array<IntrusiveList<SortItem>*, 4> UnitSelectionLists() {
        return {&selectedUnits, &selectionCandidates, &targetList, &unitScratchList};
    }

    // ---- Map input and the map unit tally ----
    // What a click on the map hands over to the selection: the player's units at the selected hex
    // selected (CTRL adds; the selection rectangle of the map when one was drawn); the selection
    // ordered to a hex with an order kind (order 0 or an empty selection clears it); the units at
    // the selected hex that the player sees put into the target list of the right-click pop-up;
    // the target list emptied; the selection emptied.
    void SelectUnitsAtHex();
    void OrderSelectionAtHoveredHex(std::int32_t order, std::uint32_t packedHex);
    void PickUnitsAtHoveredHex();
    void ClearTargetList();

    // ---- The refresh context: picks, per-panel tables and the published context ----
    // What clicks pick and the display refresh reads as an object's context. Units and GUI objects
    // are interface words (units/interface_handle.h; 0 none), resolved at every use: a unit dies
    // or a screen closes while the word stays. News items are pointers the inbox pruning spares
    // (HeldNewsItems). Unit classes are never freed during a game.
    const UnitClass* pickedClass = nullptr;
    const UnitClass* pickedClass2 = nullptr;
    std::uint32_t pickedUnit = 0;                          // unit word
    std::int32_t pickedSlot = 0;                           // region or facility slot
    std::int32_t secondRegionSlot = 0;
    std::uint32_t panelUnit = 0;                           // unit word: the unit the unit panels show
    std::int32_t operationsSelection = 0;                  // + 10 is the row id code 816 selects
    NewsItem* popupItem = nullptr;                         // the news pop-up's item
    NewsItem* mailItemA = nullptr;                         // a mail item chosen by a click
    NewsItem* tickerItem = nullptr;                        // the item in the news ticker
    std::uint8_t chosenIdD = 0;                            // remembered choice of the group of code 2682
    // Per panel index 0..99: the id selected in the panel's list box, whether it has a selected
    // row, and the list box last refreshed for it (a GUI object word).
    std::int32_t panelSelection[kListPanels] = {};
    std::uint8_t panelHasSelection[kListPanels] = {};
    std::uint32_t panelList[kListPanels] = {};
    // Published by each object's refresh for the bodies and what they call (with
    // contextRegionSlot below): the context id and the owner screen's mode.
    std::int32_t contextId = 0;
    std::int32_t contextMode = 0;
    // ANCHOR(record): the other fields of the interface record go here.
    // The value operand of the alert window opened last beside its button (0x83A): opened again
    // while it is open, the same alert plays no sound.
    std::uint32_t lastAlertValue = 0;
    // The product 0..10 a facility class being placed makes by default (StartPlacement).
    std::int32_t placementProduct = 0;
    // Per panel index: a second value the click handler keeps with panelSelection, and an on/off
    // byte per toggle id (capped at 99) taken from the clicked toggle's selected state. (The
    // news fillers count into panelGroupCounts, entry 0 of the panel's row.)
    std::int32_t panelAuxValue[kListPanels] = {};
    std::uint8_t toggleStates[kListPanels] = {};
    // List boxes the display codes remember (GUI object words, 0 none): the build panel's, the one
    // whose selected unit feeds the transport code, the units panel's.
    std::uint32_t buildPanelList = 0;
    std::uint32_t sourceUnitList = 0;
    std::uint32_t unitsPanelList = 0;
    // The sort column (1-based) the next refresh of a panel list applies, then 0.
    std::int32_t pendingSortColumn = 0;
    // Sort column - 1 of the last refreshed department list (also the page of the quick panels),
    // and a list tab written back to its group object.
    std::int32_t shownListTab = 0;
    std::int32_t shownListTab3 = 0;
    std::int32_t orderListSelection = 0;        // row id re-selected in the selection order list
    std::int32_t pickedTransportClass = 0;      // transport byte of the source list's unit, or 1
    std::int32_t chosenIdA = 0;                 // id clicked in the state and list panels
    std::int32_t chosenPlatformType = 0;        // entry of the platform-type list; < 0 none
    // The e-mail category whose list was filled last (-1 none) and that list's row count; the
    // news fillers' required template category and packed location hex.
    std::int32_t mailCategory = -1;
    std::int32_t mailCategoryRows = 0;
    std::int32_t newsCategory = 0;
    std::uint32_t newsLocation = 0;
    // Pages and views: the map panel (0..3), the land panel (0..5), the research panel (0..6), the
    // escape menu (0..3), the network lobby (0..3), the research list's view (0..2).
    std::int32_t mapPanelMode = 0;
    std::uint32_t popupOpenerMode = 0;          // mode of the screen that opened the general pop-up menu
    std::int32_t landTab = 0;
    std::int32_t researchPage = 0;
    std::int32_t escMenuPage = 0;
    std::int32_t lobbyPage = 0;
    std::int32_t listViewMode = 0;              // the technology list's view (0..2), set by its selector
    std::int32_t titleSwitch = 0;               // the title shows the spy-target word instead;
                                                // 1 while the cabinet view fills the department panels
    std::uint32_t facilityPanelMode = 0;        // 1 or 2: the facility view a department opened from the map shows
    // Remembered choices of radio groups and drop-down lists.
    std::uint8_t groupChoiceA = 0;
    std::uint8_t groupChoiceB = 0;
    std::int32_t groupChoiceC = 0;
    std::int32_t campListChoice = 0;            // campaign record 0..15
    std::int32_t chatRecipientMode = 0;         // 0..5, read by SendChat
    // (The unit-count, air-support, auto-build, marker-request and initiative choices are the five
    // words of hotspotDefaults, in that order: a new map marker copies them as they stand.)
    std::uint8_t orderFlagsShown = 0;
    // Edited values: the treasury amount, the units put into each half of an offer (1..999, 0
    // while the whole-stock toggle is on), the rename fields' text.
    float editedAmount = 0.0f;
    std::int32_t offerQuantity[2] = {};
    static constexpr int kRenameTextBytes = 260;
    char renameText[kRenameTextBytes] = {};
    // The rename fields' text becomes `text` (null: empty), cut to kRenameTextBytes - 1 characters.
    void SetRenameText(const char* text);
    static constexpr int kCountTable = 16;
    std::int32_t countTable[kCountTable] = {};
    // What the facility codes show of the window thread's last facility survey (the survey itself
    // hands each caller its own FacilitySurvey): counts and the holders of its four rules (unit
    // words), and the best building site (packed hex, 0 none).
    std::int32_t surveyActiveCount = 0;
    std::int32_t surveyListedCount = 0;
    std::int32_t surveyConstructionCount = 0;
    std::int32_t surveyStandingDownCount = 0;
    std::uint32_t surveyWeakestInstance = 0;
    std::uint32_t surveyWeakestActive = 0;
    std::uint32_t surveyBestInactive = 0;
    std::uint32_t surveyWeakestConstruction = 0;
    std::uint32_t surveySiteHex = 0;
    // Zeroes the per-panel tables, the remembered list boxes and the refresh context's picks, and
    // forgets the filled e-mail category (screens/interface/panel_tables.cpp; part of Clear).
    void ClearPanelTables();

    // ---- Per-panel context tables of the panel lists ----
    // The slot of the region whose department panels are shown (negative: every region), which the
    // refresh publishes for each object before its filler runs.
    std::int32_t contextRegionSlot = 0;
    // Facilities per product 0..10 of the facility and production lists, which their headers show.
    std::int32_t facilitiesPerProduct[16] = {};

    // The panel list fillers (screens/panel_list_*.cpp). Each rebuilds the list box from the
    // world's records on the window thread: the rows, the counters of the panel being refreshed
    // (`lastPanelIndex`), nothing else; a null list is left alone.
    // Theatres with a name, by their ordering value (largest first): one row each, id the index.
    void FillTheatreList(OBLISTBOX* list);
    // The bonds of at least 1.0 that region `region` issued, the newest first: one row each, id
    // the bond's interface word.
    void FillBondList(OBLISTBOX* list, std::int32_t region);
    // The region lists: one row per region (id the slot), filtered, ordered and grouped as the
    // column code, the groups and the list's filter word say (screens/panel_list_regions.cpp).
    void FillStatePanelLists(OBLISTBOX* list, HapScreen* rowLayout, std::int32_t referenceRegion,
                             std::int32_t groupMode, std::int32_t columnCode, std::int32_t pinFlag,
                             std::int32_t skipFlag, std::int32_t groupedFlag);
    // The production panel: products 0..10, one row each (layout "PRO1_LB1"), after counting the
    // facilities that make each into `facilitiesPerProduct` (every region's with the panels' check
    // box on or a negative `regionFilter`, else those of slot `regionFilter`).
    void FillProductionPanelList(OBLISTBOX* list, std::int32_t regionFilter);
    // The product pages of the viewed region: products ranked, made from or into the selected
    // product as the list's filter and mode words say, then its quantity rows.
    void FillProductList(OBLISTBOX* list);
    // Facilities of `ownerSlot` (-1 all) in the states of `facilityStatusFilter`, by hex name;
    // `facilityListKind` 1 groups the production facilities by product, 2..7 lists another
    // department's, a negative kind every facility.
    void FillFacilityStatusList(OBLISTBOX* list, std::int32_t ownerSlot, std::int32_t facilityListKind);
    // The land department's sites (hexes with a complex facility) of `ownerSlot` and `originSlot`
    // (-1 any) in three groups, as text rows or as rows of the groups' layouts; no row selected.
    void FillLandPanelLists(OBLISTBOX* list, std::int32_t ownerSlot, std::int32_t originSlot, std::int32_t textRows);
    // The defence department's sites of `regionFilter` (-1 all) by defence group for
    // `movementType` (outside 0..3: none) or by theatre, under a summary row; the facilities on
    // the selected hex come back selected.
    void FillDefencePanelList(OBLISTBOX* list, std::int32_t regionFilter, std::int32_t movementType);
    // The diplomacy pop-up's candidates of item kind `itemKind` for one half of an offer to or from
    // region `regionSlot` (`fromOther`: the other region gives): treaties (1), trade kinds (3),
    // technologies (4), designs (5), units (6, missiles 66) and hex selections (8).
    void FillOfferCandidateList(OBLISTBOX* list, std::int32_t itemKind, std::int32_t regionSlot, std::int32_t fromOther,
                                const OfferHalf* offerHalf, std::int32_t showRefusal);
    // The research department's open projects of the viewed region (finished and cancelled ones
    // left out; those this machine has just posted are shown): the panel list under its header
    // "RES1_LB0" with rows "RES1_LB1", and a plain list ordered as its mode word says; an empty
    // list shows the "no project" text. Row ids are the projects' interface words.
    void FillResearchPanelLists(OBLISTBOX* list);
    void FillResearchProjectList(OBLISTBOX* list);
    // Techs chosen by the list's filter word: known, researchable or in research for the viewed
    // region, the successors or prerequisite tree of `panelTech`, the prerequisites of
    // `panelDesign`; grouped by category with `grouped` and a header layout. Row ids: tech indexes.
    void FillTechList(OBLISTBOX* list, std::int32_t grouped);
    // The operations panel of region `region`: its hotspots by hex name, its covert units (flag
    // kUnitCovert) and the three programme rows (ids 10..12), each under "OPS1_LB1".
    void FillOperationsPanelLists(OBLISTBOX* list, std::int32_t region);
    // The hotspots of region `region` by hex name: one row each, id the hex's interface word.
    void FillHotspotList(OBLISTBOX* list, std::int32_t region);
    // The defence department's unit classes of movement type `defenceCategory` for the viewed
    // region, by kind (grouped when the list has a header layout), filtered by the list's filter
    // word; row ids are class indexes.
    void FillUnitClassList(OBLISTBOX* list);
    // The missile classes (classFlags 0x2) of the viewed region in the five launch groups of
    // their carrier bits, under "DEF2_5_LB1", rows of `rowLayout`.
    void FillDefenceSubPanelList(OBLISTBOX* list, HapScreen* rowLayout);
    // The facility classes the viewed region can build (every one in the map editor, where the
    // class counters of the units around the selected hex are refilled first), by department,
    // site group and presence; four site groups with `grouped`. Row ids are class indexes.
    void FillFacilityClassList(OBLISTBOX* list, std::int32_t grouped);
    // The unit lists (screens/panel_list_units.cpp, panel_list_unit_panel.cpp): rows of units
    // carry their interface words, unit-group rows their number 1..255, a placeholder row -1; the
    // list's mode orders a group's units by display name (1), map position (4) or class index.
    // The units of `contextRegionSlot` (negative: every region) that the list's filter word
    // admits, by class kind 0..21 (under headers when `grouped`; a first sort column of 0xFF
    // opens every kind); the rows selected before stay selected.
    void FillUnitList(OBLISTBOX* list, std::int32_t grouped);
    // The special units whose pending mission word equals `unitListHex` (0: any), in unit-list
    // order; the launch-group units in stock, in the five launch groups of their classes; the
    // units of movement type `defenceCategory` being built in reserve, counted at a complex
    // (group 0) or not (group 1).
    void FillSpecialUnitList(OBLISTBOX* list);
    void FillLaunchStockList(OBLISTBOX* list);
    void FillUnitsInProductionList(OBLISTBOX* list);
    // The units department's list: the picked units (0), active (1) and reserve units (2) and the
    // unit groups with members (3, rows of "UNI1_LB2"), after recounting every group's members
    // and shared movement type; while the picked units are the last opened group, the rows of
    // `selectedUnits` come back on.
    void FillUnitGroupList(OBLISTBOX* list, std::int32_t grouped);
    // The units on `hex` that the local player sees, or with a null hex those of
    // `selectionCandidates`, with the valid targets of the owner screen's order flagged and the
    // units' groups first; a hex list keeps its selection, the selection list mirrors
    // `selectedUnits`.
    void FillUnitPanelList(OBLISTBOX* list, Hex* hex);
    // The orders that every live unit of the selection may receive, one row each (id the order),
    // with `checkTarget` only those that may act on the selected hex; the selection's common
    // pending mission word comes back.
    std::uint32_t FillSelectionOrderList(OBLISTBOX* list, std::int32_t listKind, std::int32_t checkTarget);
    // The local player's news and e-mail items that the list's filter word admits, one row of the
    // list's row layout each (id the item's interface word), counted for the panel.
    void FillNewsList(OBLISTBOX* list);
    // The objective items of the local inbox (template flags 0x08 and 0x10, as filter bits 12 and
    // 13) by the state of their scenario event; the current second-kind item (`currentBriefingItem`)
    // gets a row of the row layout, the others rows of the header layout (screens/news_list.cpp).
    void FillObjectiveList(OBLISTBOX* list);
    // The entries of map menu `menuId` that apply to the selected hex, one row each (`rowLayout`
    // for entries without their own layout; may be null).
    void FillMapMenuList(OBLISTBOX* list, HapScreen* rowLayout, std::int32_t menuId);
    // The units `unit` carries that the list's filter word admits (0x20 missiles, 0x40 other
    // cargo, 0 both), ordinary cargo first, each part by class name (mode 0) or by class kind, the
    // highest first; filter bit 0x10 adds the line of its second supply stock on top. Rows of the
    // list's row layout, else "USTAT1B_LB1" and "USTAT1B_LB2"; ids are the units' interface words.
    // A carried unit lists nothing; a null unit leaves the list empty (screens/panel_list_cargo.cpp).
    void FillUnitCargoList(OBLISTBOX* list, Unit* unit);
    // A pop-up sized to its list: the list as tall as its rows while it has fewer than `rows`
    // rows, else `height` pixels (0 without rows); the root grows or shrinks with it, keeping what
    // lies below the list (screens/interface/popup_fit.cpp).
    void FitPopupToList(HapObject* root, OBLISTBOX* list, std::int32_t rows, std::int32_t height);

    // Ten lists of unit handle values per region slot; game images keep them as unit ids.
    std::vector<std::vector<std::uint32_t>> unitLists = std::vector<std::vector<std::uint32_t>>(kUnitLists);
    UnitGroup unitGroups[kUnitGroups] = {};

    // ---- The interface's static objects ----
    // Built at program start by StaticInit, released at exit by StaticDestroy: two unnamed screens
    // in the layout registry (the popup catcher and a plain screen in front of it), the catcher's
    // backdrop box, the hot-key object, the deferred-call queue and fourteen plain node lists of
    // the screens, and eight list heads. The chat history is the simulation's (sim/chat.h); the
    // ten unit lists per region slot are `unitLists` above.
    static constexpr int kStaticLists = 15;
    // The static lists by name: the deferred-call queue, then the plain node lists, which the
    // game's stop empties with the list heads (ClearInterfaceLists).
    static constexpr int kDeferredCallList = 0;
    static constexpr int kFirstPlainList = 1;
    static constexpr int kListHeads = 8;
    HapScreen* popupCatcher = nullptr;
    HapObject* popupBackdrop = nullptr;
    HapScreen* plainScreen = nullptr;  // the hot-key screen: it hears the hot-key object's clicks
    // A bound key becomes a click on this box, which takes the key's action, id and layout names.
    HapObject* hotkeyObject = nullptr;
    // The four objects drawn with the attention ring (OBS_ATTENTION), as interface words of the
    // handle table (kHapObject; 0 none): an object freed meanwhile resolves to none.
    static constexpr int kAttentionObjects = 4;
    std::uint32_t attentionObjects[kAttentionObjects] = {};
    IntrusiveList<ListNode>* staticLists = nullptr;
    std::uint32_t listHeads[kListHeads] = {};
    static InterfaceState& StaticInit();
    static void StaticDestroy();

    // Zeroes the selection, hover, panel and list fields, the panel toggles (every panel out), the
    // department words and the news items the screens hold; the filled e-mail category is -1.
    void Clear();
    // Enters lobby `mode` (0 and 2 scenario, 1 campaign, 3 host, 4 join): the setup and lobby
    // blocks emptied, the menu music, a joining player's wait for the host's settings, the
    // lobby's layout (shell/lobby.cpp).
    void EnterLobby(std::uint32_t mode);
    // (Re)starts the host search of the join lobby: mode 0 broadcasts, mode 1 asks the typed
    // address; a lost or active session is set up afresh first (shell/net/host_search.cpp).
    std::int32_t StartHostSearch(std::uint32_t mode);
    // The group counters of the list panel being refreshed.
    std::uint32_t (&CurrentGroupCounts())[kPanelGroups] {
        return panelGroupCounts[lastPanelIndex < std::uint32_t(kListPanels) ? lastPanelIndex : 0];
    }
    // Finds on the selected hex the first live facility of the kind and remembers it.
    void PickFacilityOfKind(std::uint8_t kind);
    // A game's per-slot data when the world is freed: empties the unit lists and clears the unit
    // groups, freeing their names (screens/unit_group.cpp).
    void ReleaseGameData();
    // Empties every list of the interface but the deferred-call queue and the chat history, which
    // have their own routines: the four unit selection lists, the plain node lists, the list
    // heads and the ten unit lists of every region slot (their counts; the unit groups stay).
    void ClearInterfaceLists();
    // ---- The player's mail (screens/mail_items.cpp) ----
    // Recounts the mail counts from the local inbox (under the news lock).
    void RecountMailItems();
    // Every reference of the interface to `item` cleared, then the item unlinked from the local
    // inbox and destroyed; the counts and the news marker grid rebuilt (also with a null item,
    // which does only that) and, with an item, the open screen refreshed.
    void DeleteMailItem(NewsItem* item);
    // A reply to `answered` (mode 0 its sender, 1 its sender and every recipient, never the
    // player) becomes `composedMailItem`, the answered item `replyItem`.
    void ComposeMailItem(NewsItem* answered, std::int32_t mode);
    // A new e-mail of the local region becomes `composedMailItem` (one left unsent gives way),
    // answering nothing; addressed to region slot `recipientSlot` (1..255), or to nobody yet (0).
    void ComposeNewMail(std::int32_t recipientSlot);
    // Delivers the reply, destroys it, deletes the item it answered and closes the pop-up menus.
    void SendComposedMail(NewsItem* reply);
    // Arms the placement of unit class `classId` on the map (0 forgets the remembered class).
    void StartPlacement(std::uint32_t classId);
    // Every news item reference of this record (mail, briefing, pause, reply, composed, tool-tip,
    // pop-up, clicked, ticker, action), which pruning and the pop-up queue spare; unused null.
    static constexpr int kHeldItems = 10;
    void HeldNewsItems(NewsItem* (&items)[kHeldItems]) const;
    // Calls `visit` on each plain news item reference field of `state` (all of them but the
    // atomic `pendingPauseItem` and the reply being written, `composedMailItem`).
    template <class State, class Visit>
    static void VisitPlainNewsItemFields(State& state, Visit visit) {
        for (auto* field : {&state.currentMailItem, &state.currentBriefingItem, &state.replyItem,
                            &state.tooltipNewsItem, &state.popupItem, &state.mailItemA, &state.tickerItem,
                            &state.actionItem})
            visit(*field);
    }
    // ---- Routines of the departments, side panels and deferred calls ----
    // Zeroes the department, side-panel and panel-choice fields and the unit tally (Clear).
    void ClearDepartmentsAndPanels();
    // Opens department `department` (outside 0..8: department 0) on sub-tab `subTab`: -1 selects
    // the remembered one, 0 remembers 0 and leaves the sub-department buttons alone, > 0 is
    // remembered and selected. Nothing while `busy`. Every department but the units department
    // clears the unit selection.
    void OpenDepartment(std::int32_t department, std::int32_t subTab);
    // Remembers tab `tab` of the department tab bar and presses its button (obUdef tab + 1).
    void SelectGameDeptTab(std::int32_t tab);
    // A pressed tab of the department tab bar shows its page: it is remembered as gameDeptTab
    // (obUdef - 1), the layouts the other tabs open are closed, and the news panel comes out for
    // the news tab (2) and goes in for the others. An object outside the bar is left alone.
    void ShowGameDeptTab(HapObject& tab);
    // A layout closed: when the lit tab of the department tab bar had opened it (the nations window
    // closed by its own button), the bar goes back to its first tab, the map.
    void GameDeptTabLayoutClosed(const HapScreen& screen);
    // Sets panel toggle `index` (0..7; others are ignored) to `value`: 0 brings the panel out, 1
    // retracts it. A change closes the tool-tip window and the pop-up menus and starts the slide.
    void SetPanelToggle(std::int32_t index, std::int32_t value);
    // The cabinet seat (0..5) whose member advises the open department.
    std::int32_t GetDepartmentCabinetSeat() const;
    // Queues the auto-hide task of `target`'s panel; the queue polls it until the screen is done.
    void QueueDeferredCall(HapScreen* target);
    // One polling pass over the deferred calls: after every frame and on every game timer tick.
    void RunDeferredCalls();
    // Empties the deferred-call queue, zeroing each waiting screen's deferred-task word (a game
    // starts or stops).
    void ClearDeferredCalls();

    // ---- Routines of the unit selection ----
    // (screens/unit_selection.cpp; what they call of the other screens goes through
    // SelectionServices, screens/unit_selection.h)
    // Empties both selection lists and clears every unit's selected bit; the orders summary stays.
    void ClearSelection();
    // Removes from `list` the units that may not stay selected: units gone, destroyed, classless or
    // not the local player's, and with `movementType` >= 0 units of another movement type.
    void PruneUnitList(IntrusiveList<SortItem>& list, std::int32_t movementType);
    // Makes `list` (in practice `selectedUnits`) the shown selection; with `openUnitsDepartment`
    // the units department opens on its selection tab.
    void SelectUnitList(IntrusiveList<SortItem>& list, std::int32_t openUnitsDepartment);
    // Builds the selection from the rows of the units panel's list box (unit rows, and group rows
    // that select their group's units): all checkable rows with `takeAllRows`, else those on.
    void SelectFromListBox(OBLISTBOX& listBox, std::int32_t takeAllRows);
    // Sets the selected bits again from `selectedUnits` and summarizes its orders.
    void RefreshSelectedBits();
    // The units panel's selection buttons, modes 0..7 (others change no list).
    void EditSelection(std::int32_t mode);
    // Fills the orders summary from the units of `list`; words that name no unit any more leave it.
    void SummarizeSelectionOrders(IntrusiveList<SortItem>& list);
    // The default-orders page: the local region's default orders read into the summary, saved
    // from it by a command, or given to all of the region's units by commands.
    void LoadRegionOrderDefaults();
    void SaveRegionOrderDefaults();
    void ApplyOrderSettingsToAllUnits();
    // The order panel's controls: option `indexOrBits` (0..15) := value when `isOption`, else the
    // option bits of mask `indexOrBits` set (value non-zero) or cleared; then the changed settings
    // are sent to the selected units. Indexes outside the range change nothing.
    void SetSelectionOrderField(std::int32_t isOption, std::int32_t indexOrBits, std::int32_t value);
    // Target category `bit` (0..31) on or off, with bit 0x40 always set; then sent as above.
    void SetSelectionTargetCategory(std::int32_t bit, std::int32_t on);
    // Of the map selection and the unit groups, which the selection calls (SelectionServices):
    // the player's units of group `group` added to both selection lists (after emptying them
    // unless `add`); the selection summary (strength, readiness, common class) of `list`; the
    // orders of `selectedUnits` posted toward packed hex `hex` (order 0 with `ordersChanged` sends
    // the summary's changed settings to every selected unit).
    void SelectGroup(std::int32_t group, std::int32_t add);
    // A live unit of the local player that is no facility joins both selection lists (at the
    // end, once); the selection is then made the shown one. `clearFirst` empties it before.
    void AddUnitToSelection(Unit& unit, std::int32_t clearFirst, std::int32_t openUnitsPanel);
    void SummarizeSelection(IntrusiveList<SortItem>* list);
    void OrderSelectionToHex(std::int32_t order, std::uint32_t hex, std::int32_t keepFormation,
                             std::uint32_t targetUnit, std::int32_t resetSpeed, std::int32_t referenceSpeed);

    // Closes the recorded briefing windows and forgets them.
    void CloseBriefingWindows();
    // Selects the map hex of a packed position (x low, y high).
    void SelectHexPacked(std::uint32_t packedHex);
    // Surveys the facilities of class `classId` on the region's hexes (nothing for class 0) as
    // the pending copies show them, for the panels. Any thread may call it and gets its own
    // record; only on the window thread are the results also copied into the survey fields
    // above (screens/facility_survey.cpp).
    FacilitySurvey SurveyFacilityClass(std::uint8_t regionSlot, std::uint32_t classId);
};

// Cancels the current map action mode and the path placement, and asks for a refresh.
void CancelMapActionMode();
// Applies the current map action mode to a packed hex (its command posted, or a placement started),
// then cancels the mode.
void ApplyMapActionAtHex(std::uint32_t packedHex);
// The map's pop-up menu (POPUPMENUMAP) at (x, y) in window pixels.
void ShowMapPopupMenu(std::int32_t x, std::int32_t y);
// The loose end of the road or rail path being placed stops following the hovered hex.
void FixLinkPathLooseEnd();

// Returns the screens to their neutral state (text entry ended, map action modes cancelled, side
// panels retracted, pop-ups closed); a saved game's load calls it.
void ResetInterfaceModes();

InterfaceState& TheInterface();

// Marks the screens for a refresh from the World: the one setter of InterfaceState::refreshFlag,
// safe from any thread.
void RequestScreenRefresh();

// The game controller's mode: the map editor, the menus and lobby, or a running game (the mode word
// of GameUi, screens/game_ui.h, which also sets it).
inline constexpr std::uint32_t kGameUiMapEditor = 0;
inline constexpr std::uint32_t kGameUiMenus = 1;
inline constexpr std::uint32_t kGameUiRunning = 2;
std::uint32_t GameUiMode();
// The map editor and a running game show the 3D map; the menus do not.
inline bool GameUiShowsMap(std::uint32_t mode) { return mode == kGameUiMapEditor || mode == kGameUiRunning; }

// The name of a sphere level 0..4 for texts (in a buffer the next call overwrites).
const char* FormatSphereLevelName(std::int32_t level);

struct Unit;
// Selects the unit's hex and centres the map on it: with `useDestination` its pending
// destination when it has one; a unit without a position of its own, its carrier's.
void CentreMapOnUnit(Unit& unit, bool useDestination = false);
// Resupplies the local player's units on the hex.
void ResupplyUnitsAtHex(std::int32_t x, std::int32_t y);

}  // namespace vt
