// The window thread's answers to the notices of the other threads: the simulation's steps, days,
// pausing news and the end of the game (kWmGameEvent), the editor's autosave on the interface
// timer, and the network session's chat lines, departed players and version check.
#include <cstdio>
#include <mutex>
#include <string>

#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "platform/paths.h"
#include "platform/tick_clock.h"
#include "regions/news.h"
#include "regions/region.h"
#include "screens/game_life.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "shell/player_slot.h"
#include "shell/steam_stats.h"
#include "shell/window_messages.h"
#include "sim/game_command.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/scenario_loader.h"
#include "world/world.h"

namespace vt {

namespace {

// Template kinds whose items have their own panels: the pause item of one is not shown as news.
constexpr std::uint8_t kOwnPanelKinds = 0x08 | 0x10;  // objective, briefing
constexpr std::int32_t kNewsPanel = 4;
constexpr std::int32_t kPanelOut = 0;

// The AI levels a handed-over region gets (three settings, each at 100) and the marker's value.
constexpr std::uint32_t kRegionTypeComputer = 3;
constexpr std::uint32_t kAiLevelSettings = 3;
constexpr std::uint32_t kFullAiLevel = 100;

// A version mismatch is not reported with this bit of the setup's rule word.
constexpr std::uint32_t kNoVersionReport = GameSetup::RuleFlag::cameWithGameImage;

// The end-of-game pop-ups open at the pointer, keeping their screen's mode and context.
void OpenEndOfGamePopup(const char* name) {
    OpenHapAt(name, kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

void PostRegionCommand(std::uint32_t code, std::uint8_t region, std::uint32_t arg0, std::uint32_t arg1) {
    GameCommand* command = NewRecord<GameCommand>(code, region);
    command->args[0] = arg0;
    command->args[1] = arg1;
    GameCommand::Post(command);
}

// Sets the achievements of a win, unless cheats were allowed or the store is not ready.
void SetVictoryAchievements() {
    const GameSetup& setup = TheWorld().gameSetup;
    SteamStats& stats = TheSteamStats();
    if ((setup.ruleFlags & GameSetup::RuleFlag::cheatsUsed) || !stats.statsReady) return;
    char code[sizeof setup.scenarioCode + 1] = {};
    std::snprintf(code, sizeof code, "%.*s", int(sizeof setup.scenarioCode), setup.scenarioCode);
    if (const std::int32_t scenario = FindScenarioAchievement(code)) stats.SetAchievement(scenario);
    stats.SetAchievement(kVictoryAchievementBase + setup.svictorycond);
}

}  // namespace

void GameUi::OnSimulationNotice(std::uint32_t code) {
    World& world = TheWorld();
    InterfaceState& state = TheInterface();
    switch (code) {
        case kGameEventRunEnded:
            for (int slot = 0; slot < kRegionSlots; ++slot)
                if (Region* region = world.RegionAtSlot(slot)) region->PruneInbox();
            RequestScreenRefresh();
            return;
        case kGameEventDayEnded:
            RequestScreenRefresh();
            return;
        case kGameEventPauseItem: {
            // Taken in one step: the news delivery may hand over the next item meanwhile.
            NewsItem* item = state.pendingPauseItem.Take();
            if (!item) return;
            const NewsTemplate* newsTemplate = item->Template();
            if (newsTemplate && (newsTemplate->flags & kOwnPanelKinds)) return;
            state.popupItem = item;
            state.SetPanelToggle(kNewsPanel, kPanelOut);
            return;
        }
        case kGameEventClaimedHexes:
        case kGameEventElectionLost:
        case kGameEventGameLost:
        case kGameEventGameWon:
            break;
        default:
            return;
    }
    ResetInterfaceModes();
    ClosePopupMenus(0);
    const char* popup = kVictoryPopup;
    if (code == kGameEventClaimedHexes) {
        popup = kConquestPopup;
    } else if (code == kGameEventElectionLost) {
        popup = kElectionPopup;
    } else if (code == kGameEventGameLost) {
        const std::int32_t victoryCode = world.simulation.victoryCode;
        if (victoryCode == kVictoryCodeElection) popup = kElectionPopup;
        else if (IsNetworkGame()) popup = kVictoryPopup;
        else if (victoryCode == kVictoryCodeUnification) popup = kUnificationPopup;
    } else {
        SetVictoryAchievements();
    }
    OpenEndOfGamePopup(popup);
}

std::int32_t WriteMapAutosave() {
    // The scenario's name comes from its file: only a plain name joins the backup's name.
    const char* scenario = TheWorld().simulation.scenarioName;
    std::string name = kAutosaveName;
    if (IsPlainFileName(scenario)) name += scenario;
    return TheGameLifeServices().WriteMapBackup(name.c_str());
}

void AutosaveMapIfDue(std::int32_t restartOnly) {
    GameUi& ui = TheGameUi();
    const std::uint32_t now = TickCountMs();
    if (!restartOnly) {
        // In the first ten minutes of the tick clock (and after it wraps) the interval cannot
        // have run yet: the first timer tick there saves at once, the later ones wait for the
        // interval. Elsewhere ten minutes must have passed since the last save, measured as an
        // interval so that the clock's wrap does not stop the saves.
        const bool early = now < kAutosaveIntervalMs;
        const bool due = early ? !ui.earlyAutosaveDone : now - ui.lastAutosaveTick >= kAutosaveIntervalMs;
        if (!due) return;
        ui.earlyAutosaveDone = early;
        // A failed autosave is not reported: the next one comes after the interval.
        WriteMapAutosave();
    }
    ui.lastAutosaveTick = now;
}

void OnChatLineAdded() {
    const Options& options = TheOptions();
    if (!(options.panelFlags & Options::PanelFlag::bsoundmutechat))
        TheGameLifeServices().PlayUiSound(options.chatsoundnum, options.opvolume[kChatVolumeEntry]);
    if (GameUiMode() != kGameUiRunning) return;
    if (HapScreen* chat = FindInRegistry("CHAT")) chat->Refresh();
}

void HandOverPlayerRegionToAi(std::uint32_t playerSlot) {
    NetStage& stage = TheNetStage();
    if (!stage.multiplayerGame || !stage.isHost || playerSlot >= std::uint32_t(kPlayerSlots)) return;
    const std::uint8_t region = stage.SlotRecord(playerSlot).regionSlot;
    if (region == 0) return;  // the player had not chosen a region: nothing to hand over
    PostRegionCommand(CMD_SET_REGION_TYPE, region, kRegionTypeComputer, 0);
    for (std::uint32_t setting = 0; setting < kAiLevelSettings; ++setting)
        PostRegionCommand(CMD_SET_AI_LEVEL, region, setting, kFullAiLevel);
    PostRegionCommand(CMD_HAND_OVER_MARKER, region, kFullAiLevel, 0);
    // The slot is the computer's now; the peers get the table as after every change of it.
    std::lock_guard<std::recursive_mutex> sending(stage.broadcastLock);
    {
        std::lock_guard<std::recursive_mutex> guard(stage.slotLock);
        stage.Slots()[playerSlot].slotState = PlayerSlot::kSlotComputer;
    }
    stage.BroadcastSlotTable();
}

void ReportVersionMismatch() {
    const World& world = TheWorld();
    if (world.gameSetup.ruleFlags & kNoVersionReport) return;
    NetStage& stage = TheNetStage();
    const PlayerSlot local = stage.SlotRecord(stage.localSlot);
    const char* phrase = LocalizedText("localphrases", kVersionMismatchPhrase);
    const std::uint32_t host = world.gameSetup.programVersion;
    const std::uint32_t own = ProgramVersionWord();
    char text[256];
    std::snprintf(text, sizeof text, kVersionMismatchFormat, local.GetDisplayName(), phrase ? phrase : "",
                  int((host >> 16) & 0xFF), int((host >> 8) & 0xFF), int(host & 0xFF), int((own >> 16) & 0xFF),
                  int((own >> 8) & 0xFF), int(own & 0xFF));
    ChatLine line(0, 0xFFFFFFFFu, text);
    line.time = TheGameUi().frameTick.load();
    line.Send();
}

}  // namespace vt
