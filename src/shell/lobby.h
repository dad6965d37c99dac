// The lobby's player slots: the names shown for them, binding a player to a region, whether the
// host may start, and the list of human players.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class World;

// Lobby modes (InterfaceState::gameMode): the scenario lobby, the campaign lobby, the sandbox
// (shown as the scenario lobby), hosting and joining a network game.
inline constexpr std::uint32_t kLobbyScenario = 0;
inline constexpr std::uint32_t kLobbyCampaign = 1;
inline constexpr std::uint32_t kLobbySandbox = 2;
inline constexpr std::uint32_t kLobbyHost = 3;
inline constexpr std::uint32_t kLobbyJoin = 4;

// The campaign the campaign lobby always opens with (a scenario of the campaign folder).
inline constexpr const char* kDefaultCampaign = "Solvane";

// What entering a lobby asks of the sound, the screens and the window; a test stands in.
class LobbyServices {
public:
    virtual ~LobbyServices() = default;
    // The menu music ("Sounds\MENU.MP3", looping), unless music is switched off.
    virtual void PlayMenuMusic();
    // LobbySettings::SelectScenario: loads scenario `name` of the family's folder for the lobby.
    virtual void SelectScenario(const char* name, std::uint32_t family);
    // Shows the layout `name` on the front end's root (FindHap and the screen's Show).
    virtual void ShowLayout(const char* name);
    // One pause of a joining player's wait: the window's messages dispatched (the session's
    // notices among them), then the thread yields rather than spinning.
    virtual void WaitAWhile();
};
LobbyServices& TheLobbyServices();

class ScopedLobbyServices {
public:
    explicit ScopedLobbyServices(LobbyServices& services);
    ~ScopedLobbyServices();
    ScopedLobbyServices(const ScopedLobbyServices&) = delete;
    ScopedLobbyServices& operator=(const ScopedLobbyServices&) = delete;

private:
    LobbyServices* previous_;
};

// Binds player slot `playerSlot` (0..31) to region slot `regionSlot`: the region the player held
// before and a human who held the target region are freed first. Nothing for a slot without a
// region, and nothing on a client of a network game (the host's slot table binds its players).
// The session sends the new slot table.
void AssignSlotToRegion(std::uint32_t playerSlot, std::uint32_t regionSlot);

// 1 when the game may start: a scenario is loaded and, in the hosting lobby (game mode 3), every
// human player is ready.
std::uint8_t AllPlayersReady();

// The list box of the human players (the screens' list box serves it).
class HumanPlayerListBox {
public:
    virtual ~HumanPlayerListBox() = default;
    virtual void SaveSelection() = 0;
    virtual void Clear() = 0;
    virtual void AddRow(std::uint32_t playerSlot) = 0;
    // Lays the list out and selects the remembered row again; false when no row is selected.
    virtual bool RestoreSelection() = 0;
    virtual void SelectFirstRow() = 0;
};

// One row per human player slot 1..31; on the host the first row is selected when none is.
void FillHumanPlayerList(HumanPlayerListBox* list);

}  // namespace vt
