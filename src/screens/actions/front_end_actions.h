// The front end's actions: the lobby's choices and the game's launch (lobby_actions.cpp), the
// return to the main menu, the map editor entered from it, the console entry and the plain
// context codes (menu_actions.cpp), and
// quitting, leaving a game and the map editor's file buttons (quit_actions.cpp). Each file
// registers its codes into the event frame's tables with one routine.
//
// What these actions reach that would take the whole program with it (a frame drawn, the game's
// threads stopped and started, the network stage closed and made anew, a game launched or ended)
// goes through FrontEndActionServices, so that tests record it and the headless runner launches
// its own way. Window thread only.
#pragma once

#include <cstdint>

namespace vt {

struct ActionTables;

void RegisterQuitActions(ActionTables& tables);
void RegisterMenuActions(ActionTables& tables);
void RegisterLobbyActions(ActionTables& tables);

// The tutorials a lobby button may start: slots 1..29 that the data enables.
inline constexpr std::int32_t kFirstStartableTutorial = 1;
inline constexpr std::int32_t kLastStartableTutorial = 29;
// The government types a player may choose in the lobby.
inline constexpr std::int32_t kFirstGovernmentType = 1;
inline constexpr std::int32_t kLastGovernmentType = 7;
// A region slot a player may lead: a human- or computer-led region of slot 1..255
// (lobby_actions.cpp).
bool LeadableSlot(std::int32_t slot);
// The interface sound of a refusal.
inline constexpr std::int32_t kRefusalSound = 20;

class FrontEndActionServices {
public:
    virtual ~FrontEndActionServices() = default;
    // One whole frame drawn (GameUi::RunFrame).
    virtual void DrawFrame();
    // The network stage closed, then made anew without a lobby launch (NetStage Close, Init(0)).
    virtual void CloseNetStage();
    virtual void InitNetStage();
    // GameUi::EndGame: the running game left for the menus.
    virtual void EndGame(std::int32_t how);
    // GameUi::StopGame: the game's threads joined and its interface data freed.
    virtual void StopGame();
    // GameUi::StartGame(0, 0) on the editor's world: its threads started again.
    virtual void StartEditorGame();
    // The game the lobby record names launched (LaunchGame), or the saved game `name` of the save
    // folder (LaunchSavedGame; true when the game started).
    virtual void LaunchGame();
    virtual bool LaunchSavedGame(const char* name);
    // LaunchGame with the folder a saved game of the lobby record is read from.
    virtual void LaunchGameFrom(const char* savedGameFolder);
    // The map editor entered from the main menu, as -mapedit starts it (StartMapEditor).
    virtual void StartMapEditor();
    // The network lobby's session calls: hosting (NetStage::Host), joining a host-list entry by
    // its handle (NetStage::Connect) and the host search (InterfaceState::StartHostSearch).
    virtual std::int32_t HostNetworkGame();
    virtual std::int32_t JoinNetworkGame(std::uint32_t hostHandle);
    virtual std::int32_t StartHostSearch(std::uint32_t mode);
};

FrontEndActionServices& TheFrontEndActionServices();

class ScopedFrontEndActionServices {
public:
    explicit ScopedFrontEndActionServices(FrontEndActionServices& services);
    ~ScopedFrontEndActionServices();
    ScopedFrontEndActionServices(const ScopedFrontEndActionServices&) = delete;
    ScopedFrontEndActionServices& operator=(const ScopedFrontEndActionServices&) = delete;

private:
    FrontEndActionServices* previous_;
};

// Reloads the edited map from disk under the lobby's name: the reload backup written first
// (unless the machine turned backups off), the editor's threads stopped, the World emptied and
// the scenario loaded again, and the threads started as the editor starts them. A name that is
// not a plain file name reloads nothing.
void ReloadEditedMap();

}  // namespace vt
