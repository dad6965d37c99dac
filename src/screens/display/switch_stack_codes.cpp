// The display codes of the interface's switches and the map's unit stack: option, cheat and rule
// switches, the priority levels, the screen and mode tests, the saved-game header and the date,
// the local network addresses, the bars, colours, grades and flag of the unit stack the map view
// tallied last, the panel toggles and the campaign list.
//
// Values a layout gives (the context id, obUdef) index a table only through a check: outside it
// the object shows nothing. The stack's units are interface words: a unit gone since the map view
// tallied it resolves to none, and its bar is hidden.
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "gui/bitmap.h"
#include "gui/hap_object.h"
#include "gui/styles.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/display/display_refresh.h"
#include "screens/display/list_code_support.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/panel_display.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/transport.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/checked_table.h"
#include "world/float_convert.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

World& W() { return TheWorld(); }

// Panel toggles the codes read: 1 the news panel, 5 a retractable side panel.
constexpr int kNewsPanelToggle = 1;
constexpr int kSidePanelToggle = 5;
// The display height from which the large layouts show.
constexpr std::int32_t kTallDisplay = 1050;
// Context ids 12 and above speak of a running game (code 2681).
constexpr std::int32_t kGameContextIds = 12;
// The lobby mode whose frame code 2461 marks (the sandbox lobby).
constexpr std::uint32_t kSandboxLobby = 2;
// The panel whose selection holds the chosen campaign (written by the campaign list's change).
constexpr int kCampaignChoicePanel = 50;
// The unit stack's grades and colours.
constexpr std::int32_t kLastGradeA = 4;
constexpr std::uint32_t kGradeColours[kLastGradeA + 1] = {0xff000000u, 0xffffff00u, 0xffff0000u, 0xffff0000u,
                                                          0xffff0000u};
constexpr std::int32_t kCategoryColours = 3;  // optioncolors entry of category 0
constexpr std::int32_t kRelationColours = 20; // optioncolors entry of relation 0
constexpr std::int32_t kCovertGrade = 3;      // mapStackGradeB of a stack with a covert unit
// The address objects of the network page (code 2490).
constexpr std::int32_t kAddressHostOnly = 1;
constexpr std::int32_t kAddressSessionA = 7;
constexpr std::int32_t kAddressSessionB = 8;

// ---- Options and rules ----

template <std::uint32_t Bit>
void SelectIfCheatBit(RefreshContext& c) {
    c.StateOnly();
    c.selected = (TheOptions().cheatFlags & Bit) != 0;
}

void SelectIfViewToggleOn(RefreshContext& c) {
    c.StateOnly();
    if (c.id < 0 || c.id > 7) return;
    c.selected = !(TheOptions().mapLayerBits & (1u << c.id));
}

void ShowHelpSwitches(RefreshContext& c) {
    c.StateOnly();
    const InterfaceState& ui = TheInterface();
    switch (c.object->obUdef) {
        case 0: {
            const NewsItem* item = ui.currentMailItem;
            c.visible = item && ui.panelToggles[kNewsPanelToggle] == 0;
            if (item) c.selected = !(item->newsFlags & NewsItem::noHelpHighlightFlag);
            break;
        }
        case 1: c.selected = !(TheOptions().miscFlags & Options::MiscFlag::bnohelphighlight); break;
        case 2: c.selected = !(TheOptions().miscFlags & Options::MiscFlag::briefingPanelClosed); break;
        default: break;
    }
}

template <std::uint32_t Rule, bool WhenOn>
void SelectIfRule(RefreshContext& c) {
    c.StateOnly();
    c.selected = ((W().gameSetup.ruleFlags2 & Rule) != 0) == WhenOn;
}

template <std::uint32_t Bit>
void SelectIfUiFlag(RefreshContext& c) {
    c.StateOnly();
    c.selected = (TheInterface().stateWord & Bit) != 0;
}

void ShowLevelValue(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t level = ThresholdLevel(c.id);
    if (level >= 0) c.object->SetValue(level, 0);
}

void ShowUnitScale(RefreshContext& c) {
    c.StateOnly();
    c.SetSliderRange(1.0f, TheOptions().unitscaleadj - 0.5f);
}

void ShowIfSettingsFound(RefreshContext& c) {
    c.visible = TheAppSettings().Has(AppSettings::SettingFlag::userSettingsFound);
}

void ShowUnlessVersionOsx(RefreshContext& c) {
    c.visible = !TheAppSettings().Has(AppSettings::SettingFlag::versionOsx);
}

void ShowByDisplayHeight(RefreshContext& c) {
    const bool tall = TheApplication().clientHeight() >= kTallDisplay;
    c.visible = c.object->obUdef == 1 ? !tall : tall;
}

// Context ids 0..9 show outside interface mode id, 10 and above only in mode id mod 10.
void ShowByInterfaceMode(RefreshContext& c) {
    if (c.id < 0) return;
    const std::uint32_t t = std::uint32_t(c.id % 10);
    const bool inMode = GameUiMode() == t;
    c.visible = c.id < 10 ? !inMode : inMode;
}

void ShowByGameContext(RefreshContext& c) {
    c.visible = c.object->obUdef == 0 ? c.id < kGameContextIds : c.id >= kGameContextIds;
}

void MarkIfFirst(RefreshContext& c) {
    c.Hide();
    c.stateBit6 = c.id == 0;
}

void ShowGroupChoice(RefreshContext& c) {
    c.StateOnly();
    c.object->SetValue(TheInterface().groupChoiceC, 0);
}

void ShowBySelectionActive(RefreshContext& c) {
    const bool active = TheGameUi().selectionActive != 0;
    c.visible = c.object->obUdef == 0 ? active : !active;
}

void ShowLobbyModeFrame(RefreshContext& c) {
    c.StateOnly();
    c.SetBitmapFrame(TheInterface().gameMode == kSandboxLobby ? 3 : 2);
}

// The movement filter as a picture and a word of `defdep`; a value outside the list's four
// entries shows the empty text and no tool-tip.
void ShowMovementFilter(RefreshContext& c) {
    const std::int32_t filter = TheInterface().movementClassFilter;
    const char* word = MovementFilterWord();
    if (filter >= 0 && filter <= 3) c.SetBitmapFrame(filter);
    HapObject::SetToolTip(c.object, word ? word : "", 0);
    c.ShowEmptyText();
}

void ShowScoreSortWord(RefreshContext& c) {
    const char* word = c.id >= 0 && c.id < kMaxLocalizedEntries ? LocalizedText("scorelistsort", c.id) : nullptr;
    if (word) c.ShowText(word);
    else c.ShowNothing();
}

void SelectIfSidePanelOut(RefreshContext& c) {
    c.StateOnly();
    c.selected = TheInterface().panelToggles[kSidePanelToggle] == 0;
}

void ShowPanelToggleFrame(RefreshContext& c) {
    c.StateOnly();
    if (const std::uint8_t* toggle = CheckedEntry(TheInterface().panelToggles, c.id)) c.SetBitmapFrame(*toggle);
}

bool SelectionEmpty() { return TheInterface().selectedUnits.Head() == nullptr; }

void SelectIfSelection(RefreshContext& c) {
    c.StateOnly();
    c.selected = !SelectionEmpty();
}

void ShowSelectionFrame(RefreshContext& c) {
    c.StateOnly();
    c.SetBitmapFrame(SelectionEmpty() ? 0 : 1);
}

// ---- Saved game, date and network ----

void ShowCurrentDate(RefreshContext& c) { c.ShowInt(std::int32_t(W().simulation.currentDate)); }

void ShowSavedGameHeader(RefreshContext& c) {
    const SavedGameHeader& header = W().savedGameHeader;
    static char version[40];
    switch (c.id) {
        case 0:
            std::snprintf(version, sizeof version, "%d.%d.%d", std::int32_t(header.programVersion[0]),
                          std::int32_t(header.programVersion[1]), std::int32_t(header.programVersion[2]));
            c.ShowText(version);
            break;
        case 3: c.ShowText(header.secondSaveStamp.FormatShort()); break;
        default: c.ShowNothing(); break;
    }
}

// The network page's address objects: the session-only ones hide outside a command-line session,
// the host-only one inside it; the others are marked when the machine has no address.
void ShowLocalAddresses(RefreshContext& c) {
    c.StateOnly();
    c.visible = true;
    const std::int32_t udef = c.object->obUdef;
    const bool session = TheGameUi().commandLineSession != 0;
    if (session && (udef == kAddressSessionA || udef == kAddressSessionB)) {
        c.visible = false;
        return;
    }
    if (!session && udef == kAddressHostOnly) {
        c.visible = false;
        return;
    }
    NetStage& stage = TheNetStage();
    if (!stage.localAddressesListed) stage.ListLocalAddresses();
    c.stateBit6 = udef != kAddressSessionB && stage.localAddressCount == 0;
}

// ---- The map's unit stack ----


// The bar of row i stands on the bottom line of the picture's bitmap entry (or, thin, in its
// middle), its height the entry's height times the row's bar length.
void PlaceStackBar(RefreshContext& c, std::int32_t i) {
    if (!c.bitmap) return;
    const BitmapRecord* entry = c.bitmap->GetBitmapEntry(0);
    const std::int32_t full = entry ? entry->rectNormal.Height() : 0;
    float share = TheInterface().mapStackBars[i];
    if (!(share >= 0.0f)) share = 0.0f;
    if (share > 1.0f) share = 1.0f;
    const std::int32_t h = std::int32_t(float(full) * share);
    const std::int32_t spare = full - h;
    const bool thin = (TheOptions().interfaceFlags & Options::InterfaceFlag::bunithudthinbar) != 0;
    const std::int32_t top = thin ? spare / 2 - spare % 2 : spare;
    c.SetBitmapBounds(c.bitmap->obRect.x0, top, c.bitmap->obRect.Width(), h);
}

template <bool CategoryColour>
void ShowStackBar(RefreshContext& c) {
    c.StateOnly();
    // A row outside the tally changes nothing; MapStackUnit alone would hide it.
    if (c.id < 0 || c.id >= InterfaceState::kTallyUnits) return;
    const Unit* unit = MapStackUnit(c.id);
    if (!unit) {
        c.visible = false;
        return;
    }
    c.visible = true;
    const std::uint32_t red = RedShade(TheInterface().mapStackRatios[c.id]);
    const std::uint32_t own =
        CategoryColour ? CheckedValue(TheOptions().optioncolors, kCategoryColours + unit->queueIndex, red) : red;
    c.SetOwnColour(own);
    c.SetSecondColour(red);
    PlaceStackBar(c, c.id);
}

void ShowStackFlag(RefreshContext& c) {
    c.StateOnly();
    const InterfaceState& ui = TheInterface();
    const Options& options = TheOptions();
    const std::int32_t owner = ui.mapStackOwner;
    if (options.interfaceFlags & Options::InterfaceFlag::bunithudflag) {
        if (owner >= 0) ShowRegionFlagAndName(c.object, owner, 1, nullptr);
        else ShowFlagIcon(c.object, ui.mapStackRelation, -1);
        return;
    }
    std::uint32_t colour = 0;
    const Region* region = owner >= 0 ? W().RegionAtSlot(owner) : nullptr;
    if (owner >= 0 && (options.interfaceFlags & Options::InterfaceFlag::bunithudpcolor)) {
        colour = region ? region->regioncolor : 0;
        if (colour == 0) colour = CheckedValue(options.playercolor, owner, 0u);
    } else {
        const std::uint32_t* relation = CheckedEntry(options.optioncolors, kRelationColours + std::int64_t(ui.mapStackRelation));
        if (!relation || ui.mapStackRelation < 0) return;
        colour = *relation;
    }
    c.SetOwnColour(colour);
}

template <bool GradeA>
void ShowStackGrade(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t grade = GradeA ? TheInterface().mapStackGradeA : TheInterface().mapStackGradeB;
    c.visible = grade > 0;
    if (grade > 0) c.SetBitmapFrame(grade - 1);
}

void ShowIfStackKind(RefreshContext& c) { c.visible = TheInterface().mapStackGradeB > 0; }
void ShowIfStackCovert(RefreshContext& c) { c.visible = TheInterface().mapStackGradeB == kCovertGrade; }

void ShowStackGradeColour(RefreshContext& c) {
    c.StateOnly();
    std::int32_t grade = TheInterface().mapStackGradeA;
    if (grade < 0) return;
    if (grade > kLastGradeA) grade = kLastGradeA;
    c.SetOwnColour(kGradeColours[grade]);
    c.SetSecondColour(kGradeColours[grade]);
}

// ---- The campaign list ----

constexpr std::int32_t kCampaignChildren = kCampaignRows - 1;  // children 1..15

// The slot of campaign record k's region, 0 when it has none.
std::int32_t CampaignRegionSlot(std::int32_t k) {
    const CampaignEntry* entry = CheckedEntry(W().interfaceTables.campaigns, k);
    if (!entry || entry->regionId <= 0) return 0;
    const Region* region = W().FindRegionById(std::uint32_t(entry->regionId));
    return region ? region->slotIndex : 0;
}

void ShowCampaignFlags(RefreshContext& c) {
    c.StateOnly();
    for (std::int32_t k = 1; k <= kCampaignChildren; ++k) {
        HapObject* child = c.object->FindById(k, 1, 1, 0);
        if (!child) continue;
        HapObject::ChangeState(child, ObState::OBS_HIDDEN, true);
        const std::int32_t slot = CampaignRegionSlot(k);
        if (slot == 0) continue;
        ShowRegionFlagAndName(child, slot, 1, nullptr);
        HapObject::ChangeState(child, ObState::OBS_HIDDEN, false);
    }
}

void ShowCampaignTexts(RefreshContext& c) {
    c.StateOnly();
    const std::int32_t choice = TheInterface().panelSelection[kCampaignChoicePanel];
    const CampaignEntry* entry = CheckedEntry(W().interfaceTables.campaigns, choice);
    const bool chosen = entry && CampaignRegionSlot(choice) != 0;
    for (std::int32_t k = 1; k <= kCampaignChildren; ++k) {
        HapObject* child = c.object->FindById(k, 1, 1, 0);
        if (!child) continue;
        const bool shown = chosen && !StrEmpty(entry->texts[k - 1]);
        HapObject::ChangeState(child, ObState::OBS_HIDDEN, !shown);
    }
}

}  // namespace

const Unit* MapStackUnit(std::int32_t row) {
    const InterfaceState& ui = TheInterface();
    if (row < 0 || row >= InterfaceState::kTallyUnits || row >= ui.mapStackCount) return nullptr;
    return ResolveUnitWord(ui.mapStackUnits[row]);
}

// Red for a weak unit: full red up to a ratio of one half, then fading to black at full strength.
std::uint32_t RedShade(float ratio) {
    const std::int32_t red = std::clamp(TruncateToInt32(510.0f * (1.0f - ratio)), 0, 255);
    return 0xff000000u | (std::uint32_t(red) << 16);
}

void RegisterSwitchAndStackCodes(DisplayCodeTable& table) {
    table.Register(2255, SelectIfCheatBit<Options::CheatFlag::listDisplayStyle>);
    table.Register(2256, SelectIfViewToggleOn);
    table.Register(2268, MarkIfFirst);
    table.Register(2274, ShowIfStackCovert);
    table.Register(2319, ShowGroupChoice);
    table.Register(2350, SelectIfUiFlag<kInterfaceRegionsWithoutMaster>);
    table.Register(2421, ShowIfSettingsFound);
    table.Register(2457, SelectIfSelection);
    table.Register(2460, ShowBySelectionActive);
    table.Register(2461, ShowLobbyModeFrame);
    table.Register(2490, ShowLocalAddresses);
    table.Register(2491, ShowLevelValue);
    table.Register(2492, ShowThresholdWord);
    table.Register(2495, SelectIfRule<GameSetup::RuleFlag2::dipunitreal, false>);
    table.Register(2497, SelectIfRule<GameSetup::RuleFlag2::noelecsale, false>);
    table.Register(2498, ShowCurrentDate);
    table.Register(2508, ShowSavedGameHeader);
    table.Register(2511, ShowStackBar<true>);
    table.Register(2512, ShowStackFlag);
    table.Register(2513, ShowStackGrade<false>);
    table.Register(2514, ShowStackGrade<true>);
    table.Register(2515, ShowStackGradeColour);
    table.Register(2516, ShowStackBar<false>);
    table.Register(2517, ShowIfStackKind);
    table.Register(2518, SelectIfCheatBit<Options::CheatFlag::mapColouring8000>);
    table.Register(2536, ShowMovementFilter);
    table.Register(2540, ShowScoreSortWord);
    table.Register(2543, ShowByDisplayHeight);
    table.Register(2568, SelectIfSidePanelOut);
    table.Register(2583, ShowSelectionFrame);
    table.Register(2613, ShowByInterfaceMode);
    table.Register(2618, ShowCampaignFlags);
    table.Register(2619, ShowCampaignTexts);
    table.Register(2621, ShowPanelToggleFrame);
    table.Register(2630, SelectIfUiFlag<kInterfaceSkipEmptyRegions>);
    table.Register(2648, ShowHelpSwitches);
    table.Register(2649, SelectIfRule<GameSetup::RuleFlag2::weathersystem, true>);
    table.Register(2650, ShowUnitScale);
    table.Register(2671, SelectIfCheatBit<Options::CheatFlag::mapColouring4000>);
    table.Register(2681, ShowByGameContext);
    table.Register(2687, ShowUnlessVersionOsx);
}

}  // namespace vt
