#include "shell/lobby.h"

#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/player_slot.h"
#include "sim/transport.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::uint32_t kHostingLobby = 3;
constexpr std::uint8_t kSlotInfoTexts = 6;

bool IsHumanSlot(const World& world, std::uint32_t index) {
    return index < std::uint32_t(kPlayerSlots) && world.playerSlots[index].slotState == PlayerSlot::kSlotHuman;
}

}  // namespace

const char* PlayerSlot::GetDisplayName() const {
    if (slotState == kSlotHuman) return playerName;
    if (slotState == kSlotComputer) return "AI";
    if (slotState < kSlotInfoTexts) {
        const char* text = LocalizedText("slotinfo", slotState);
        return text ? text : "";
    }
    return "";
}

void AssignSlotToRegion(std::uint32_t playerSlot, std::uint32_t regionSlot) {
    World& world = TheWorld();
    if (regionSlot == 0 || playerSlot >= std::uint32_t(kPlayerSlots)) return;
    Region* target = world.RegionAtSlot(int(regionSlot));
    if (!target) return;
    const std::uint8_t previous = world.playerSlots[playerSlot].regionSlot;
    if (previous != 0)
        if (Region* held = world.RegionAtSlot(previous)) held->playerSlotIndex = 0;
    const std::uint32_t holder = target->playerSlotIndex;
    if (holder != 0 && IsHumanSlot(world, holder)) {
        target->playerSlotIndex = 0;
        TheNetStage().SetSlotRegion(holder, 0);
    }
    target->playerSlotIndex = playerSlot;
    TheNetStage().SetSlotRegion(playerSlot, regionSlot);
}

std::uint8_t AllPlayersReady() {
    const World& world = TheWorld();
    if (world.simulation.regionCount == 0) return 0;
    if (TheInterface().gameMode != kHostingLobby) return 1;
    for (std::uint32_t index = 1; index < std::uint32_t(kPlayerSlots); ++index)
        if (IsHumanSlot(world, index) && !world.playerSlots[index].ready) return 0;
    return 1;
}

void FillHumanPlayerList(HumanPlayerListBox* list) {
    if (!list) return;
    const World& world = TheWorld();
    list->SaveSelection();
    list->Clear();
    for (std::uint32_t index = 1; index < std::uint32_t(kPlayerSlots); ++index)
        if (IsHumanSlot(world, index)) list->AddRow(index);
    if (!list->RestoreSelection() && TheNetStage().isHost) list->SelectFirstRow();
}

}  // namespace vt
