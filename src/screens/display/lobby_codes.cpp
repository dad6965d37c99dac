// The display codes of the lobbies (scenario, campaign, sandbox, host and join) and of the game
// setup pages: the rule check boxes of the game setup, the setup's option texts and radio groups,
// the player slots of a network game, the host list, the lobby chat and the scenario and saved-game
// lists. They read the setup, the slot table and the session; they post no command.
//
// On a client the setup bytes come whole from the host's setup block, and the slot numbers and
// pages from layout values: every one of them that indexes a word list or a table is read through
// the checked lookups, so a value outside shows nothing.
#include <cstdint>
#include <cstring>
#include <string>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/layout_files.h"
#include "gui/list_box.h"
#include "gui/list_box_seams.h"
#include "gui/text.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_files.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "screens/value_accessors.h"
#include "shell/application.h"
#include "shell/lobby.h"
#include "shell/net/net_session.h"
#include "shell/player_slot.h"
#include "shell/region_list.h"
#include "sim/chat.h"
#include "sim/transport.h"
#include "world/checked_table.h"
#include "world/game_date.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

using RF = GameSetup::RuleFlag;
using RF2 = GameSetup::RuleFlag2;

constexpr std::uint32_t kFlashing = 0x2;         // obState: the object flashes
constexpr std::uint32_t kFocusOnClick = 0x8;     // obFlags: a click gives the object the keyboard
constexpr std::uint32_t kJoinLobby = 4;
constexpr std::int32_t kSetupDifficulties = 3;   // difficulty[0..2]

// The saved-game list keeps its current row at its next refresh (a name typed), then forgets it.
bool g_saveListKeepSelection = false;

const GameSetup& Setup() { return TheWorld().gameSetup; }
bool NetworkGame() { return IsNetworkGame(); }
// A client of a network game: the host's setup shows, the client cannot change it.
bool NetworkClient() { return NetworkGame() && !TheNetStage().isHost; }

// ---- Rule check boxes ----

struct RuleBox {
    std::int32_t code;
    bool secondWord;
    std::uint32_t mask;
    bool inverted;
};
constexpr RuleBox kRuleBoxes[] = {
    {1700, false, RF::limitdareffect, true},     {1701, false, RF::wminvolve, false},
    {1702, false, RF::govchoice, false},         {1703, false, RF::fogofwar, false},
    {1705, true, RF2::regionfallunitdie, false}, {1706, false, RF::missilenolimit, true},
    {1707, false, RF::nocapitalmove, false},     {1708, false, RF::nospotrangemult, true},
    {1709, false, RF::norangemult, true},        {1710, false, RF::fastbuild, false},
    {1711, false, RF::wmduse, false},            {1712, true, RF2::thirdpartyrel, false},
    {1713, false, RF::alliedvictory, false},     {1714, true, RF2::debtfree, true},
    {1721, true, RF2::noloypenalty, true},       {1722, true, RF2::nosphere, true},
    {1780, false, RF::restricttechtrade, false}, {1994, true, RF2::nounits, false},
};

void ShowRuleBox(RefreshContext& c) {
    c.StateOnly();
    const GameSetup& setup = Setup();
    const std::int32_t code = c.object->obData;
    for (const RuleBox& box : kRuleBoxes) {
        if (box.code != code) continue;
        const bool set = ((box.secondWord ? setup.ruleFlags2 : setup.ruleFlags) & box.mask) != 0;
        c.selected = set != box.inverted;
    }
    if (code == 1707) c.visible = setup.svictorycond != 1;
}

void ShowLimitInScenario(RefreshContext& c) {
    c.StateOnly();
    c.visible = (Setup().ruleFlags & RF::limitinscenario) != 0;
}

// ---- Setup texts and radio groups ----

// The difficulty the object's obUdef names (0..2), or -1 for a value outside.
std::int32_t Difficulty(const RefreshContext& c) {
    return CheckedValue<std::int32_t>(Setup().difficulty, c.object->obUdef, -1);
}

// A word of the list; none (the object keeps its text) for an index outside the list.
void ShowWord(RefreshContext& c, const char* list, std::int64_t index) {
    const char* word = index >= 0 && index < kMaxLocalizedEntries ? LocalizedText(list, std::int32_t(index)) : nullptr;
    if (word) c.ShowText(word);
    else c.ShowNothing();
}

// A radio group's value: the object's value word, written without telling anyone.
void ShowGroupValue(RefreshContext& c, std::int32_t value) {
    c.StateOnly();
    c.object->SetValue(value, 0);
}

// Game length: the group of `gamelength` months, and its word (capped at 12).
std::int32_t GameLengthGroup(std::uint8_t months) {
    std::int32_t n = months / 6;
    if (n > 4) n = n / 2 + 2;
    return n;
}
constexpr std::uint8_t kLengthUntilVictoryDate = 255;
constexpr std::int32_t kLastGameLengthWord = 12;

void ShowGameLength(RefreshContext& c) {
    const GameSetup& setup = Setup();
    if (setup.gamelength == kLengthUntilVictoryDate) {
        static char date[32];
        GameDate(setup.victoryymd.dayNumber).FormatShortInto(date, sizeof date);
        return c.ShowText(date);
    }
    ShowWord(c, "gamelen", std::min(GameLengthGroup(setup.gamelength), kLastGameLengthWord));
}

void ShowSetupWord(RefreshContext& c) {
    const GameSetup& s = Setup();
    const std::int64_t id = c.id;
    switch (c.object->obData) {
        case 1553: {
            const std::int32_t difficulty = Difficulty(c);
            if (difficulty < 0) return c.ShowNothing();
            return ShowWord(c, "gamediff", difficulty);
        }
        case 1554: return ShowWord(c, "gameresource", s.resources);
        case 1558: return ShowWord(c, "setinitialfunds", s.initialfunds);
        case 1671: return ShowWord(c, "gamediff", id);
        case 1672: return ShowWord(c, "gameresource", id);
        case 1673: return ShowWord(c, "setinitialfunds", id);
        case 1715: return ShowWord(c, "setadvfogofwar", 0);
        case 1726: return ShowWord(c, "setadvfogofwar", id);
        case 1717: return ShowWord(c, "unitinit", std::int64_t(s.wmdeff) + 1);
        case 1725:
        case 1729:
        case 1733: return ShowWord(c, "unitinit", id + 1);
        case 1723: return ShowWord(c, "setspeedcontrol", id);
        case 1724: return ShowWord(c, "gamelen", id);
        case 1781: return ShowWord(c, "hotrelations", std::int64_t(s.approvaleff) + 1);
        case 1955: return ShowWord(c, "hotrelations", s.relationseffect);
        case 1956:
        case 1984:
        case 2574: return ShowWord(c, "hotrelations", id);
        case 1985: return ShowWord(c, "hotrelations", s.randomevents);
        case 1987: return ShowWord(c, "lobbyheader", id);
        case 1457: return ShowWord(c, "chatopt", id);
        case 1624: return ShowWord(c, "lobopt1231", id);
        case 1632: return ShowWord(c, "lobopt120606", id);
        case 1633: return ShowWord(c, "lobopt120035", id);
        case 1634: return ShowWord(c, "lobopt1206", id);
        case 1642: return ShowWord(c, "lobopt1249", id);
        case 1825: return ShowWord(c, "lobopt1825", id);
        default: c.ShowNothing();
    }
}

void ShowSetupGroup(RefreshContext& c) {
    const GameSetup& s = Setup();
    switch (c.object->obData) {
        case 1668: {
            const std::int32_t difficulty = Difficulty(c);
            if (difficulty >= 0) ShowGroupValue(c, difficulty);
            else c.StateOnly();
            return;
        }
        case 1669: return ShowGroupValue(c, s.resources);
        case 1670: return ShowGroupValue(c, s.initialfunds);
        case 1718: return ShowGroupValue(c, s.wmdeff);
        case 1720: return ShowGroupValue(c, GameLengthGroup(s.gamelength));
        case 1782: return ShowGroupValue(c, s.approvaleff);
        case 1986: return ShowGroupValue(c, s.randomevents);
        default: c.StateOnly();
    }
}

void ShowRelationsEffectGroup(RefreshContext& c) {
    const std::int32_t effect = Setup().relationseffect;
    ShowGroupValue(c, effect);
    c.SetBitmapFrame(effect);
    const char* tip = LocalizedText("hotrelations", effect);
    HapObject::SetToolTip(c.object, tip ? tip : "", 0);
    c.visible = !NetworkClient();
}

void ShowSetupCount(RefreshContext& c) { c.ShowInt(TheWorld().simulation.setupCount); }

// ---- Player slots ----

// The slot a layout value names; false (the object hidden) outside the 32 slots.
bool SlotOf(RefreshContext& c, PlayerSlot& slot) {
    c.StateOnly();
    if (c.id < 0 || c.id >= kPlayerSlots) {
        c.visible = false;
        return false;
    }
    slot = TheNetStage().SlotRecord(std::uint32_t(c.id));
    return true;
}

void ShowSlotState(RefreshContext& c) {
    PlayerSlot slot{};
    if (!SlotOf(c, slot)) return;
    switch (c.object->obData) {
        case 1452: c.visible = slot.ackMinute == 0; break;
        case 1453: c.visible = slot.ackMinute != 0; break;
        case 1456: c.visible = slot.slotState == PlayerSlot::kSlotHuman; break;
        case 1547: c.selected = slot.ready != 0; break;
        case 1473:
            c.visible = slot.slotState == PlayerSlot::kSlotHuman && slot.regionSlot > 0;
            if (c.bitmap) ShowRegionFlagAndName(c.bitmap, slot.regionSlot, 1, nullptr);
            break;
        case 1551:
            c.visible = slot.regionSlot != 0;
            if (c.visible && c.bitmap) ShowRegionFlagAndName(c.bitmap, slot.regionSlot, 1, nullptr);
            break;
        default: break;
    }
}

PlayerSlot LocalSlot() { return TheNetStage().SlotRecord(TheNetStage().localSlot); }

void ShowLocalSlotState(RefreshContext& c) {
    c.StateOnly();
    const PlayerSlot local = LocalSlot();
    switch (c.object->obData) {
        case 1517:
            c.object->obState |= kFlashing;
            c.visible = !local.ready && local.regionSlot > 0;
            break;
        case 1518:
            c.object->obState |= kFlashing;
            c.visible = TheNetStage().isHost && local.ready && AllPlayersReady();
            break;
        case 1533: c.visible = TheNetStage().localSlot > 0; break;
        default: break;
    }
}

// ---- Session, host list, names ----

void ShowFirstLocalAddress(RefreshContext& c) {
    const NetStage& stage = TheNetStage();
    c.visible = stage.localAddressCount > 0;
    if (c.visible) c.ShowText(stage.localAddresses[0]);
    else c.ShowNothing();
}

void ShowHostSearchMode(RefreshContext& c) {
    c.StateOnly();
    c.selected = TheInterface().hostSearchMode > 0;
}

void ShowJoinButton(RefreshContext& c) {
    c.StateOnly();
    c.object->obState |= kFlashing;
    const std::uint32_t chosen = TheInterface().selectedHostEntry;
    c.visible = chosen != 0 && HostHasRoom(TheNetStage(), chosen);
}

void ShowLoadedScenario(RefreshContext& c) {
    const char* name = TheWorld().lobbySettings.scenarioName;
    c.ShowText(name[0] ? TranslateGuiText(name) : "");
}

void ShowUnlessJoining(RefreshContext& c) {
    c.StateOnly();
    c.visible = TheInterface().gameMode != kJoinLobby;
}

void ShowUnlessNetworkGame(RefreshContext& c) {
    c.StateOnly();
    c.visible = !NetworkGame();
}

void ShowLobbyPage(RefreshContext& c) {
    c.StateOnly();
    constexpr const char* kPages[] = {"LOB_MUL1B1", "LOB_MUL1B2", "LOB_MUL1B3", "LOB_MUL1B4"};
    // The page comes from a layout object's value: outside the four pages nothing is placed.
    const char* const* page = CheckedEntry(kPages, TheInterface().lobbyPage);
    if (page) ShowHap(*page, 0, c.object, kKeepCurrent, 0);
}

void ShowLobbyPageSelector(RefreshContext& c) {
    c.StateOnly();
    c.visible = !NetworkClient();
    c.object->SetValue(TheInterface().lobbyPage, 1);
}

void ShowHostOnlyGroup(RefreshContext& c) {
    c.StateOnly();
    c.visible = !NetworkClient();
    if (c.id == 1) c.visible = !c.visible;
}

void ShowNameEntry(RefreshContext& c) {
    const NetStage& stage = TheNetStage();
    if (stage.isHost) c.object->obFlags |= kFocusOnClick;
    else c.object->obFlags &= ~kFocusOnClick;
    c.ShowText(c.object->obData == 1513 ? LocalPlayerName() : "");
}

void ShowSessionName(RefreshContext& c) { c.ShowText(TheNetStage().sessionName); }

void ShowChosenRegionTaken(RefreshContext& c) {
    c.StateOnly();
    c.visible = NetworkGame();
    const InterfaceState& ui = TheInterface();
    const Region* chosen = ui.selectedRegionSlot > 0 ? TheWorld().RegionAtSlot(ui.selectedRegionSlot) : nullptr;
    if (!chosen || ui.lobbySelectedSlot == 0) c.stateBit6 = true;
    else c.stateBit6 = chosen->playerSlotIndex > 0;
}

void ShowContextRegionTaken(RefreshContext& c) {
    c.StateOnly();
    c.object->obState |= kFlashing;
    c.visible = c.region && c.region->playerSlotIndex > 0;
}

void ShowSingleGameLobby(RefreshContext& c) {
    c.StateOnly();
    const std::uint32_t mode = TheInterface().gameMode;
    c.selected = mode == 1 || mode == 2;
}

// ---- Lists ----

class ListBoxHosts final : public HostListBox {
public:
    explicit ListBoxHosts(OBLISTBOX& list) : list_(list) {}
    void SaveSelection() override { list_.SaveSelection(); }
    void Clear() override { list_.Clear(true); }
    void AddTextRow(const char* text, std::uint32_t rowId) override {
        list_.AddTextRow(text, std::int32_t(rowId), 0, 0, false, false, rowId != kNoHostRow, nullptr);
    }
    bool RestoreSelection() override {
        list_.RestoreSelection(false);
        return list_.selectedRow != nullptr;
    }
    void SelectFirstRow() override { list_.SelectFirstRow(); }
    std::size_t RowCount() const override { return std::size_t(list_.GetRowCount()); }

private:
    OBLISTBOX& list_;
};

class ListBoxPlayers final : public HumanPlayerListBox {
public:
    explicit ListBoxPlayers(OBLISTBOX& list) : list_(list) {}
    void SaveSelection() override { list_.SaveSelection(); }
    void Clear() override { list_.Clear(true); }
    void AddRow(std::uint32_t playerSlot) override {
        const std::int32_t id = std::int32_t(playerSlot);
        if (list_.rowScreen) list_.AddLayoutRow(0, 0, list_.rowScreen, id, false, false, false);
        else list_.AddTextRowCopy(TheNetStage().SlotRecord(playerSlot).GetDisplayName(), id, 0, 0, false, false, true,
                                  nullptr);
    }
    bool RestoreSelection() override {
        list_.RestoreSelection(false);
        return list_.selectedRow != nullptr;
    }
    void SelectFirstRow() override { list_.SelectFirstRow(); }

private:
    OBLISTBOX& list_;
};

void ShowHostList(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    ListBoxHosts rows(*c.list);
    FillHostList(TheNetStage(), &rows);
}

// The lobby chat: the whole history; the list follows the newest line unless the player scrolled
// back, when it keeps its place.
void ShowLobbyChat(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    list.SaveSelection();
    list.Clear(true);
    FillChatRows(list, false, false);
    constexpr float kFollowsNewest = 0.995f;
    if (list.savedScroll >= kFollowsNewest) list.RestoreSelection(true);
}

void ShowHumanPlayers(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    ListBoxPlayers rows(*c.list);
    FillHumanPlayerList(&rows);
}

void ShowRegionChoice(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    const bool grouped = c.object->obData == 1520;
    constexpr std::uint32_t kLobbyRegions = 14, kFreeRegions = 2;
    c.list->listFilter = grouped ? kLobbyRegions : kFreeRegions;
    ListBoxRegions rows(*c.list);
    FillRegionList(rows, grouped);
}

// The saved games of the save folder ("Multiplayer\" below it in a network game).
void ShowSavedGames(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    list.SaveSelection();
    list.Clear(true);
    FillFileList(&list, TheApplication().saveFolder, NetworkGame() ? "Multiplayer\\" : "", ".SAV", 0, 0, 0);
    list.RestoreSelection(g_saveListKeepSelection);
    g_saveListKeepSelection = false;
    if (!list.selectedRow && c.object->obAction == 1523) list.SelectFirstRow();
}

constexpr const char* kScenarioFolders[] = {"SCENARIO\\VESKAR\\", "SCENARIO\\ZELQ\\", "SCENARIO\\PALQUI\\",
                                            "SCENARIO\\YORB\\", "SCENARIO\\CUSTOM\\"};
constexpr std::uint8_t kSortDescending = 0x1;  // sortFlags: the sort column's direction bit

// The row of a file list whose file is `name`; null for none or an empty name.
HapObject* RowOfFile(const OBLISTBOX& list, const char* name) {
    if (!name || !*name) return nullptr;
    for (HapObject* row = list.FirstRow(); row; row = row->next)
        if (std::strcmp(StrGet(row->obUdefxp), name) == 0) return row;
    return nullptr;
}

// The scenario lobby lists five folder rows, the open one followed by its scenario files; the
// other lobbies list the files of their own folder.
void ShowScenarios(RefreshContext& c) {
    c.StateOnly();
    if (!c.list) return;
    OBLISTBOX& list = *c.list;
    const std::uint32_t mode = TheInterface().gameMode;
    const std::int32_t client = NetworkClient() ? 1 : 0;
    list.SaveSelection();
    list.Clear(true);
    if (mode != 0) {
        constexpr const char* kModeFolders[] = {"", "CAMPAIGN\\", "SANDBOX\\", "MULTIPLAYER\\", "MULTIPLAYER\\"};
        if (const char* const* folder = CheckedEntry(kModeFolders, mode))
            FillFileList(&list, *folder, "", ".SCENARIO", 0, client, 0);
        // The list follows the scenario the lobby loaded, also one chosen by other buttons (a
        // campaign's start year): restoring the old row would load that one again.
        if (HapObject* loaded = RowOfFile(list, StrGet(TheWorld().scenarioTexts.name))) {
            list.RestoreSelection(true);
            if (list.selectedRow != loaded) list.SelectRow(loaded, false, true);
            return;
        }
        list.RestoreSelection(false);
        if (!list.selectedRow) list.SelectFirstRow();
        return;
    }
    if (!(list.sortFlags[0] & kSortDescending)) list.SetSortColumn(1);
    const std::uint8_t column = list.sortColumn[0];
    const bool open = (list.sortFlags[0] & kSortDescending) != 0;
    TheInterface().scenarioFamily = column ? column - 1u : 0u;
    for (std::int32_t i = 0; i < std::int32_t(std::size(kScenarioFolders)); ++i) {
        if (HapObject* row = list.AddLayoutRow(0, 0, list.headerScreen, i, false, false, false))
            row->obSysuse = i + 1;
        if (column == i + 1 && open) FillFileList(&list, kScenarioFolders[i], "", ".SCENARIO", 0, client, 0);
    }
    list.RestoreSelection(false);
    if (!list.selectedRow) list.SelectFirstRow();
}

}  // namespace

void KeepSavedGameListSelection() { g_saveListKeepSelection = true; }

void RegisterLobbyCodes(DisplayCodeTable& table) {
    for (const RuleBox& box : kRuleBoxes) table.Register(box.code, ShowRuleBox);
    table.Register(1912, ShowLimitInScenario);
    for (std::int32_t code : {1457, 1553, 1554, 1558, 1624, 1632, 1633, 1634, 1642, 1671, 1672, 1673, 1715, 1717, 1723,
                              1724, 1725, 1726, 1729, 1733, 1781, 1825, 1955, 1956, 1984, 1985, 1987, 2574})
        table.Register(code, ShowSetupWord);
    table.Register(1719, ShowGameLength);
    for (std::int32_t code : {1668, 1669, 1670, 1718, 1720, 1782, 1986}) table.Register(code, ShowSetupGroup);
    table.Register(1957, ShowRelationsEffectGroup);
    table.Register(1675, ShowSetupCount);
    for (std::int32_t code : {1452, 1453, 1456, 1473, 1547, 1551}) table.Register(code, ShowSlotState);
    for (std::int32_t code : {1517, 1518, 1533}) table.Register(code, ShowLocalSlotState);
    table.Register(1429, ShowUnlessNetworkGame);
    table.Register(2684, ShowUnlessNetworkGame);
    table.Register(1500, ShowFirstLocalAddress);
    table.Register(1501, ShowHostList);
    table.Register(1502, ShowHostSearchMode);
    table.Register(1506, ShowJoinButton);
    table.Register(1507, ShowLoadedScenario);
    table.Register(1509, ShowUnlessJoining);
    table.Register(1510, ShowLobbyPage);
    table.Register(1511, ShowLobbyPageSelector);
    table.Register(1513, ShowNameEntry);
    table.Register(1514, ShowNameEntry);
    table.Register(1516, ShowLobbyChat);
    table.Register(1519, ShowHumanPlayers);
    table.Register(1520, ShowRegionChoice);
    table.Register(1521, ShowContextRegionTaken);
    table.Register(1523, ShowSavedGames);
    table.Register(1534, ShowScenarios);
    table.Register(1535, ShowChosenRegionTaken);
    table.Register(1570, ShowSessionName);
    table.Register(1676, ShowRegionChoice);
    table.Register(1913, ShowSingleGameLobby);
    table.Register(1929, ShowHostOnlyGroup);
}

}  // namespace vt
