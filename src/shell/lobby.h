// The lobby's player slots: the names shown for them, binding a player to a region, whether the
// host may start, and the list of human players.
#pragma once

#include <cstdint>
#include <string>

namespace vt {

class World;

// Binds player slot `playerSlot` (0..31) to region slot `regionSlot`: the region the player held
// before and a human who held the target region are freed first. Nothing for a slot without a
// region. The session sends the new slot table.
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
