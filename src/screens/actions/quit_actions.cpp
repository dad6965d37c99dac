// Quitting the program, leaving a running game, and the map editor's save, reload and quit
// buttons. One quit button serves every layout: what it does follows the controller's mode
// (map editor, menus, game).
#include <cstdio>

#include "gui/hap_object.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/result_codes.h"
#include "screens/actions/front_end_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_files.h"
#include "screens/game_life.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/startup.h"
#include "sim/daily_sequence.h"
#include "world/world.h"

namespace vt {

namespace {

// The editor's map loads with the scenario's own setup and its directives of the editor.
constexpr std::uint32_t kEditorLoadDirectives = 3;
constexpr std::int32_t kEditorLoadKeepsFileSetup = 1;

bool BackupsWanted() { return !TheAppSettings().Has(AppSettings::SettingFlag::MapeditNoAutoBackup); }

// 0x003, 0x031: the pressed button disappears and a frame shows it before the program goes.
void HideAndClose(ActionContext& c) {
    HapObject& button = *c.object;
    button.SetState(button.obState | ObState::OBS_HIDDEN, 1, nullptr, 0, 0, 0, 0, 1);
    TheFrontEndActionServices().DrawFrame();
    CloseApplication();
}

// 0x00D: the one quit button of the menus, the editor and the game.
void QuitByMode(ActionContext&) {
    switch (GameUiMode()) {
        case kGameUiMenus:
            CloseApplication();
            break;
        case kGameUiMapEditor:
            QuitWithBackup();
            break;
        default:
            // The game ends and the menus come back; what follows is the game's end.
            TheFrontEndActionServices().EndGame(0);
            break;
    }
}

// The editor's quit acts only in the editor (the save and the reload check for themselves): a layout
// of the editor opened over a game must not close the program from there.
bool InEditor(const char* what) {
    if (GameUiMode() == kGameUiMapEditor) return true;
    LogLine("Map editor: %s only in the editor", what);
    return false;
}

// 0x023: the edited map saved; a save that fails is told, not taken for success.
void SaveEditedMap(ActionContext&) {
    if (SaveMapFiles() == kResultOk) return;
    const char* name = TheWorld().lobbySettings.scenarioName;
    LogLine("Map editor: the map was not saved as MAPS\\%s.MAPX and MAPS\\%s.OOF", name, name);
    TheEventServices().PlayUiSound(kRefusalSound);
}

void QuitEditor(ActionContext&) {
    if (InEditor("the editor is quit")) QuitWithBackup();
}

void ReloadMap(ActionContext&) { ReloadEditedMap(); }

// 0x026: the editor's autosave written at once under the timer's name, whose interval starts
// again; a write that fails is told, not taken for success.
void AutosaveButton(ActionContext&) {
    if (!InEditor("the map is autosaved")) return;
    const bool written = WriteMapAutosave() == kResultOk;
    AutosaveMapIfDue(1);
    if (written) return;
    LogLine("Map editor: the autosave of the map was not written");
    TheEventServices().PlayUiSound(kRefusalSound);
}

}  // namespace

void ReloadEditedMap() {
    World& world = TheWorld();
    if (GameUiMode() != kGameUiMapEditor) {
        LogLine("Map editor: the map is reloaded only in the editor");
        return;
    }
    // The name is the lobby's; it is kept aside, since the World is emptied before the load.
    char name[sizeof world.lobbySettings.scenarioName];
    std::snprintf(name, sizeof name, "%s", world.lobbySettings.scenarioName);
    if (!IsPlainFileName(name)) {
        LogLine("Map editor: the map is not reloaded: \"%s\" is not a plain file name", name);
        TheEventServices().PlayUiSound(kRefusalSound);
        return;
    }
    // A backup that fails does not stop the reload: it says so in the log.
    if (BackupsWanted()) WriteMapBackupPair(kReloadBackupName);

    // The editor's threads work on the World that is emptied here: they are joined first and
    // started again on the reloaded one, as the editor starts them.
    FrontEndActionServices& services = TheFrontEndActionServices();
    services.StopGame();
    world.Reset();
    if (world.LoadScenarioFile(name, kEditorLoadDirectives, kEditorLoadKeepsFileSetup) < 0)
        LogLine("Map editor: the map %s could not be loaded again", name);
    world.simulation.localSlot = 0;
    world.localRegion = world.RegionAtSlot(0);
    TakeLocalSnapshot(world);
    services.StartEditorGame();
}

void RegisterQuitActions(ActionTables& tables) {
    tables.click.Register(0x003, HideAndClose);
    tables.click.Register(0x00D, QuitByMode);
    tables.click.Register(0x023, SaveEditedMap);
    tables.click.Register(0x024, QuitEditor);
    tables.click.Register(0x025, ReloadMap);
    tables.click.Register(0x026, AutosaveButton);
    tables.click.Register(0x031, HideAndClose);
}

}  // namespace vt
