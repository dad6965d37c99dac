// The network lobby: the host search and the host chosen from its list, hosting and joining, the
// player's and the game's names, the player slot bound to a region, the lobby chat, readiness and
// the host's start for everybody.
//
// What every machine must agree on comes from the host alone: the setup block and the start are
// sent only by the host (the others' receivers would refuse them anyway), and a client's slot
// binding is left to the host's slot table (AssignSlotToRegion does nothing there).
#include <cstdio>
#include <cstring>
#include <string>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "platform/result_codes.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/chat_line.h"
#include "shell/lobby.h"
#include "sim/system_message.h"
#include "sim/transport.h"
#include "world/record_heap.h"

namespace vt {

namespace {

// The row id of the list event's chosen row; 0 without one.
std::int32_t ChosenRowId(const ActionContext& c) {
    const HapObject* row = c.listObject ? c.listObject->selectedRow : nullptr;
    return row ? row->obUdef : 0;
}

// The text of the event's string or edit object; "" without one.
std::string EventText(const ActionContext& c) {
    if (!c.stringObject) return {};
    return static_cast<const OBSTRING*>(c.stringObject)->GetText();
}

bool NetworkHost() { return IsNetworkGame() && TheNetStage().isHost; }

// 0x5DE: the host search, asking the typed address when the button is on, else broadcasting.
void SearchHosts(ActionContext& c) { TheFrontEndActionServices().StartHostSearch(c.ObjectSelectedWord()); }

// OnChange 0x5DD: the host chosen from the found hosts' list (a host-list handle).
void ChooseHost(ActionContext& c) { TheInterface().selectedHostEntry = std::uint32_t(ChosenRowId(c)); }

// 0x5E1: the game hosted under the game name; the host lobby entered, or the refusal sound.
void HostGame(ActionContext&) {
    if (Failed(TheFrontEndActionServices().HostNetworkGame())) {
        TheEventServices().PlayUiSound(kRefusalSound);
        return;
    }
    TheInterface().EnterLobby(kLobbyHost);
}

// 0x5E2: the chosen host joined. A host the search has dropped since it was chosen resolves to
// none and nothing happens; a failed connection forgets the choice.
void JoinChosenHost(ActionContext&) {
    InterfaceState& ui = TheInterface();
    const std::uint32_t handle = ui.selectedHostEntry;
    if (handle == 0) return;
    HostEntry entry;
    if (!TheNetStage().FindHost(handle, entry)) return;
    if (Failed(TheFrontEndActionServices().JoinNetworkGame(handle))) {
        TheEventServices().PlayUiSound(kRefusalSound);
        ui.selectedHostEntry = 0;
        return;
    }
    ui.EnterLobby(kLobbyJoin);
}

// OnChange 0x622: the player's name (15 characters kept).
void NamePlayer(ActionContext& c) { TheNetStage().SetPlayerName(EventText(c).c_str()); }

// OnChange 0x5E9: the game's name (259 characters kept); the host sends its setup block to the
// players of an active session at once.
void NameGame(ActionContext& c) {
    NetStage& stage = TheNetStage();
    std::snprintf(stage.sessionName, sizeof stage.sessionName, "%s", EventText(c).c_str());
    if (stage.sessionActive && NetworkHost()) SendSetupBlock(0);
}

// OnChange 0x5EF: the player slot chosen in the slot list.
void ChoosePlayerSlot(ActionContext& c) { TheInterface().lobbySelectedSlot = ChosenRowId(c); }

void BindChosenSlot() {
    const InterfaceState& ui = TheInterface();
    if (ui.lobbySelectedSlot <= 0 || ui.selectedRegionSlot < 0) return;
    AssignSlotToRegion(std::uint32_t(ui.lobbySelectedSlot), std::uint32_t(ui.selectedRegionSlot));
}

// 0x5FF: the chosen player slot bound to the chosen region.
void BindSlotToRegion(ActionContext&) { BindChosenSlot(); }

// Double-click 0x5F0: the same, in a network game with both a slot and a region chosen.
void BindSlotByDoubleClick(ActionContext&) {
    const InterfaceState& ui = TheInterface();
    if (!IsNetworkGame() || ui.lobbySelectedSlot == 0 || ui.selectedRegionSlot == 0) return;
    BindChosenSlot();
}

// 0x5ED: this machine's player declares itself ready.
void DeclareReady(ActionContext&) { TheNetStage().SetReady(); }

// 0x5EB (ENTER in the chat field): the typed line to every player, even an empty one (the send
// itself drops a line without text); the field emptied and, unless it never takes the focus,
// typed into again.
void SendChatLine(ActionContext& c) {
    if (!c.editObject) return;
    const std::string text = EventText(c);
    ChatLine* line = NewRecord<ChatLine>(TheNetStage().localSlot, 0xFFFFFFFFu, text.c_str());
    line->Send();
    ChatLine::Destroy(line);
    c.editObject->SetText("", 0);
    if (!(c.editObject->obFlags & ObFlag::OBF_NO_FOCUS)) c.editObject->BeginTextEntry(0, 0, 0);
}

// 0x5EE: the host starts the game for everybody: its setup block first, then the start message
// with its lobby mode, sent to the players and queued here.
void StartNetworkGame(ActionContext&) {
    if (!NetworkHost()) return;
    SendSetupBlock(0);
    SystemMessage* start = NewRecord<SystemMessage>(SYS_START_GAME);
    start->value = TheInterface().gameMode;
    SystemMessage::Post(start, true);
}

}  // namespace

void RegisterNetworkLobbyActions(ActionTables& tables) {
    tables.change.Register(0x5DD, ChooseHost);
    tables.click.Register(0x5DE, SearchHosts);
    tables.click.Register(0x5E1, HostGame);
    tables.click.Register(0x5E2, JoinChosenHost);
    tables.change.Register(0x5E9, NameGame);
    tables.click.Register(0x5EB, SendChatLine);
    tables.click.Register(0x5ED, DeclareReady);
    tables.click.Register(0x5EE, StartNetworkGame);
    tables.change.Register(0x5EF, ChoosePlayerSlot);
    tables.doubleClick.Register(0x5F0, BindSlotByDoubleClick);
    tables.click.Register(0x5FF, BindSlotToRegion);
    tables.change.Register(0x622, NamePlayer);
}

}  // namespace vt
