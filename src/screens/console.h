// The single-player console: a line typed into a text entry of the game's screens. Two commands
// switch the game log, one allows the cheats, and the cheats change debug switches, the player's
// region or the whole world. Texts match whole and exactly (letter case and blanks count).
#pragma once

namespace vt {

// What the console does with a typed line; nothing in a network game, and nothing (no message)
// for a line that is no command or a cheat before the cheats are allowed.
void RunConsoleCommand(const char* text);

}  // namespace vt
