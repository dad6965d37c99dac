// The lobby's choice of a scenario or saved game, sent as it lies as the lobby message. The record
// is the wire format, so the layout is fixed; it begins with its message kind and size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace vt {

inline constexpr std::uint32_t kLobbySettingsKind = 0x20006;
inline constexpr std::uint32_t kLobbySettingsSize = 128;
inline constexpr int kLobbyScenarioNameSize = 100;  // at most 99 characters and a NUL

struct LobbySettings {
    std::uint32_t kind = kLobbySettingsKind;
    std::uint32_t size = kLobbySettingsSize;
    char scenarioName[kLobbyScenarioNameSize] = {};  // scenario or saved game; the editor's map
    std::uint32_t flags = 0;
    std::uint8_t lobbyChoice = 0;  // copied into the interface by the scenario loader
    std::uint8_t free113[15] = {};

    // flags bits.
    static constexpr std::uint32_t savedGameFlag = 0x1;      // the name is a saved game
    static constexpr std::uint32_t fromHostFlag = 0x4;       // received from the host, or loaded
    static constexpr std::uint32_t hostSettingsFlag = 0x8;   // the host's settings arrived / loaded
    static constexpr std::uint32_t savedRowFlag = 0x10;      // copied from a saved-game row
    static constexpr std::uint32_t forceReloadFlag = 0x20;   // load and send again, same name or not

    // The lobby's choice of scenario `name` (a saved game with `savedGame`) of the family's
    // folder: loaded for the lobby and, on the host, sent to the players.
    void SelectScenario(const char* name, std::int32_t savedGame, std::uint32_t family);
};

// Loads what the World's lobby record names for the lobby: the saved game's data, or the scenario
// of the record's family (its folder) with its own setup. Only a plain file name of the lobby's
// folder and a family of 0..5 are loaded; anything else is refused with a log line and leaves the
// lobby as it was. 0 or more on success, else negative (the loaders' result).
std::int32_t LoadLobbyScenario();

static_assert(sizeof(LobbySettings) == 128);
static_assert(std::is_trivially_copyable_v<LobbySettings>);
static_assert(offsetof(LobbySettings, kind) == 0);
static_assert(offsetof(LobbySettings, size) == 4);
static_assert(offsetof(LobbySettings, scenarioName) == 8);
static_assert(offsetof(LobbySettings, flags) == 108);
static_assert(offsetof(LobbySettings, lobbyChoice) == 112);
static_assert(offsetof(LobbySettings, free113) == 113);

}  // namespace vt
