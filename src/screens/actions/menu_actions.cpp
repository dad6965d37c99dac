// The return to the main menu from a lobby or a network game, the map editor entered from the main
// menu, the console entry of the chat line, and the list choice that only remembers the chosen row.
#include <string>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "screens/actions/front_end_actions.h"
#include "screens/console.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

namespace {

// 0x4ED, obUdef 0 leaves a lobby, any other value a network game; an owned obUdefxp names one
// layout shown over the menu afterwards, whole (the frame's layout opening skips this code).
// Windows open over the page left close with it.
void ReturnToMainMenu(ActionContext& c) {
    HapObject& object = *c.object;
    const bool leavingNetworkGame = object.obUdef != 0;
    if (!leavingNetworkGame) {
        TheWorld().gameSetup.Reset();
    } else {
        TheNetStage().multiplayerGame = 0;
        FrontEndActionServices& services = TheFrontEndActionServices();
        services.CloseNetStage();
        services.InitNetStage();
    }
    EventServices& events = TheEventServices();
    events.ClosePopupMenus(0);
    GameUi& ui = TheGameUi();
    HapObject* layer = leavingNetworkGame ? ui.backdropLayer1 : ui.backdropLayer2;
    ui.activeRoot = layer;
    events.ShowLayout("FRAME", 0, layer, kKeepCurrent, 0);
    const char* next = StrGet(object.obUdefxp);
    if ((object.runFlags & RunFlag::ownsUdefxp) && next && *next)
        events.ShowLayout(next, object.obUdef, nullptr, kKeepCurrent, 0);
}

// 0x4EE: the main menu's way into the map editor; it starts as -mapedit starts it, and its own
// quit closes the program. Only the menus have the entry.
void EnterMapEditor(ActionContext&) {
    if (GameUiMode() != kGameUiMenus) return;
    TheFrontEndActionServices().StartMapEditor();
}

// 0x45C: the typed line runs as a console command; the entry is emptied whatever it was. Only a
// text object has a line to run.
void RunConsoleLine(ActionContext& c) {
    auto* entry = dynamic_cast<OBSTRING*>(c.stringObject);
    if (!entry) return;
    const std::string line = entry->GetText();  // the command may change the entry itself
    RunConsoleCommand(line.c_str());
    entry->AssignText("", 1);
}

// OnChange 0x3AC: the first context value follows the list's chosen row (0 without one); only a
// list box has rows.
void RememberChosenRow(ActionContext& c) {
    if (!c.listObject) return;
    const HapObject* row = c.listObject->selectedRow;
    const std::int32_t id = row ? row->obUdef : 0;
    if (id != c.context0) c.context0 = id;
}

}  // namespace

void RegisterMenuActions(ActionTables& tables) {
    tables.change.Register(0x3AC, RememberChosenRow);
    tables.click.Register(0x45C, RunConsoleLine);
    tables.click.Register(0x4ED, ReturnToMainMenu);
    tables.click.Register(0x4EE, EnterMapEditor);
}

}  // namespace vt
