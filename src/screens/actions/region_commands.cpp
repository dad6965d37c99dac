// The commands, values and budget refresh the economy and government actions share.
#include "screens/actions/region_commands.h"

#include "gui/slider.h"
#include "regions/region.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

void PostLocalCommand(std::uint32_t code, std::initializer_list<std::uint32_t> args) {
    GameCommand* command = NewRecord<GameCommand>(code);
    int i = 0;
    for (std::uint32_t word : args) {
        if (i >= 7) break;
        command->args[i++] = word;
    }
    TheEventServices().PostCommand(command);
}

void PostLocalFloat(std::uint32_t code, float value) {
    GameCommand* command = NewRecord<GameCommand>(code);
    command->SetArgFloat(0, value);
    TheEventServices().PostCommand(command);
}

void PostLocalIndexedFloat(std::uint32_t code, std::uint32_t index, float value) {
    GameCommand* command = NewRecord<GameCommand>(code);
    command->args[0] = index;
    command->SetArgFloat(1, value);
    TheEventServices().PostCommand(command);
}

bool SliderValue(const ActionContext& c, float& out) {
    if (!c.sliderObject) return false;
    out = c.sliderObject->GetValueFloat();
    return true;
}

std::uint32_t SelectedRegionSlotOrNone() {
    const std::int32_t slot = TheInterface().selectedRegionSlot;
    return slot > 0 && slot < kRegionSlots ? std::uint32_t(slot) : 0;
}

Region* LocalRegion() { return TheWorld().localRegion; }

const RegionState* PendingOf(const ActionContext& c) { return c.region ? &c.region->pendingState : nullptr; }

void RecomputeLocalBudget() {
    if (Region* local = LocalRegion()) TheEventServices().RecomputeBudget(*local);
}

}  // namespace vt
