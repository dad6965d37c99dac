// The in-game interface state: what the player has selected and hovers, the current inbox and
// mission items, and the flag words the screens read. The world and the simulation write the
// selection fields; the game screens own the rest.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "screens/unit_group.h"

namespace vt {

struct Hex;
struct NewsItem;
struct ListNode;
class HapObject;
class HapScreen;
class PtrArray;
template <class T>
class IntrusiveList;

enum InterfaceStateBits : std::uint32_t {
    kInterfacePaused = 0x40,
    kInterfaceResumeAfterLoad = 0x80,
};

struct TutorialEntry;
struct Unit;

// What one facility survey of a region and class found: the best instance of each standing
// (active, in reserve, under construction, standing down) and the hex where one more would best
// stand (packed, 0 none). Each caller gets its own record: the survey runs on the window thread
// and on the simulation thread.
struct FacilitySurvey {
    Unit* activePick = nullptr;
    Unit* reservePick = nullptr;
    Unit* incompletePick = nullptr;
    Unit* workingPick = nullptr;
    std::uint32_t buildSite = 0;
};

struct InterfaceState {
    std::uint8_t busy = 0;  // non-zero: no department switches, windows or map clicks
    Hex* selectedHex = nullptr;
    Hex* hoveredHex = nullptr;
    std::uint32_t hoverWord = 0;          // the word after the two hex pointers
    std::int32_t selectedRegionSlot = 0;
    std::int32_t selectedTheatre = 0;
    NewsItem* currentInboxItem = nullptr;
    NewsItem* currentMissionItem = nullptr;
    NewsItem* currentBriefingItem = nullptr;
    NewsItem* pendingPauseItem = nullptr;
    NewsItem* replyItem = nullptr;        // the item the player answers by mail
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
    } refreshFlag;
    std::uint32_t refreshOnSelect = 0;    // raise the refresh flag when a hex is selected
    std::uint32_t tutorialOpen = 0;       // 1 while a tutorial runs
    std::uint32_t tutorialHover = 0;      // set by the hover code over the tutorial pop-up
    std::uint32_t tutorialIndex = 0;      // the slot of the current tutorial
    const TutorialEntry* tutorialStep = nullptr;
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
    // marker copies into its setting bytes; the marker screens change them.
    static constexpr int kHotspotDefaults = 5;
    std::uint32_t hotspotDefaults[kHotspotDefaults] = {};
    std::uint32_t scenarioFamily = 0;

    // ---- Departments, sub-tabs, side panels and the panel choices ----

    // ---- Unit selection lists and the orders summary ----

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
    void ClearSelection();

    // ---- Per-panel context tables of the panel lists ----

    // Ten lists of unit handle values per region slot; game images keep them as unit ids.
    std::vector<std::vector<std::uint32_t>> unitLists = std::vector<std::vector<std::uint32_t>>(kUnitLists);
    UnitGroup unitGroups[kUnitGroups] = {};

    // ---- The interface's static objects ----
    // Built at program start by StaticInit, released at exit by StaticDestroy: two unnamed screens
    // in the layout registry (the popup catcher and a plain screen in front of it), the catcher's
    // backdrop box, the deferred-call queue and fourteen lists of the screens, 2,560 pointer arrays
    // and eight list heads. The chat history is the simulation's (sim/chat.h).
    static constexpr int kStaticLists = 15;  // the deferred-call queue first
    static constexpr int kPointerArrays = 2560;
    static constexpr int kListHeads = 8;
    HapScreen* popupCatcher = nullptr;
    HapObject* popupBackdrop = nullptr;
    HapScreen* plainScreen = nullptr;
    IntrusiveList<ListNode>* staticLists = nullptr;
    PtrArray* pointerArrays = nullptr;
    std::uint32_t listHeads[kListHeads] = {};
    static InterfaceState& StaticInit();
    static void StaticDestroy();

    // Zeroes the selection, hover, panel and list fields.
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
    // Zeroes the counters of the per-slot records and frees the per-slot entries of a game.
    void ReleaseGameData();
    // Empties the unit lists and clears the unit groups, freeing their names (screens/unit_group.cpp).
    void ReleaseUnitListsAndGroups();
    // Recounts the local player's e-mail items.
    void RecountMailItems();
    // Runs the calls the screens deferred to the next frame or timer tick.
    void RunDeferredCalls();
    // Empties the deferred-call queue (a game starts or stops).
    void ClearDeferredCalls();
    // Arms the placement of unit class `classId` on the map (0 forgets the remembered class).
    void StartPlacement(std::uint32_t classId);
    // The news items the screens hold open (the selected mail item, the open objective and
    // briefing, the pause item, ...), which inbox pruning must spare; unused entries null.
    static constexpr int kHeldItems = 8;
    void HeldNewsItems(NewsItem* (&items)[kHeldItems]) const;
    // ---- Routines of the departments, side panels and deferred calls ----

    // ---- Routines of the unit selection ----

    // Opens (on 1) or closes side panel `panel`.
    void SetPanelToggle(std::int32_t panel, std::int32_t on);
    // Closes the recorded briefing windows and forgets them.
    void CloseBriefingWindows();
    // Opens department `department` of the game screens on sub-tab `subTab` (-1: the one it
    // showed last).
    void OpenDepartment(std::int32_t department, std::int32_t subTab);
    // Selects the map hex of a packed position (x low, y high).
    void SelectHexPacked(std::uint32_t packedHex);
    // Surveys the facilities of class `classId` on the region's hexes (nothing for class 0).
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

// The name of a sphere level 0..4 for texts (in a buffer the next call overwrites).
const char* FormatSphereLevelName(std::int32_t level);

struct Unit;
// Centres the map on the unit.
void CentreMapOnUnit(Unit& unit);
// Resupplies the local player's units on the hex.
void ResupplyUnitsAtHex(std::int32_t x, std::int32_t y);

}  // namespace vt
