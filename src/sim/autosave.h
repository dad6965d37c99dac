// The daily autosave: every `autosaveturns:` days the simulation thread saves the game under a
// name of its own. Single-player autosaves alternate between two names, so that a save that goes
// wrong never destroys the only autosave.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class World;

// What the autosave name is made of.
struct AutosaveNaming {
    bool networkGame = false;
    std::uint32_t cheatFlags = 0;
    const char* label = nullptr;       // entry 4 of the localized list "localadditions"
    const char* playerName = nullptr;  // the settings' "Player Name"
};

// The name of the next autosave of `world`: "MPAUTOSAVE-<seed + minute>" in a network game,
// else "<label>-<player>-<n>" with n the day count (cheat flag 0x100000) or 1 and 2 in turn. The
// parts are made safe to use as a file name.
std::string AutosaveName(const World& world, const AutosaveNaming& naming);

// Counts a day down after the days of a run; when the count has run out, saves (unless this is a
// client of a network game that leaves autosaves to the host) and starts the count again.
void RunAutosaveCountdown(World& world);

// A new game starts a full count of `autosaveturns:` days.
void ResetAutosaveCountdown();

}  // namespace vt
