// The commands, values and budget refresh the economy and government actions share.
#include "screens/actions/region_commands.h"

#include "gui/slider.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

// Turns what a panel chose into GameCommand records. Each Post function takes a new record, fills
// its argument words and, where needed, its position, then hands it to the event services. The
// readers beside them supply the operands: slider value, selected slot, pending state and research
// kind. Region settings are changed through the posted command, not written here; only the DEFCON
// path also recomputes figures at once.
constexpr std::uint32_t kAiLevelStep = 25;  // a five-step choice 0..4 is the level 0..100
constexpr std::int32_t kTechnologyTab = 5;  // the research panel's tab that lists technologies
constexpr float kWholeFacility = 1.0f;      // the size a facility build orders

void PostWithArgs(GameCommand* command, std::initializer_list<std::uint32_t> args) {
    std::size_t i = 0;
    for (std::uint32_t word : args) {
        // Words beyond the command's argument array are dropped without notice; with fewer words,
        // the remaining arguments stay as NewRecord left them.
        if (i >= std::size(command->args)) break;
        command->args[i++] = word;
    }
    TheEventServices().PostCommand(command);
}

}  // namespace

void PostLocalCommand(std::uint32_t code, std::initializer_list<std::uint32_t> args) {
    PostWithArgs(NewRecord<GameCommand>(code), args);
}

void PostCommandInNameOf(std::uint8_t regionSlot, std::uint32_t code, std::initializer_list<std::uint32_t> args) {
    PostWithArgs(NewRecord<GameCommand>(code, regionSlot), args);
}

void PostLocalCommandAtHex(std::uint32_t code, std::uint32_t packedHex, std::initializer_list<std::uint32_t> args) {
    GameCommand* command = NewRecord<GameCommand>(code);
    command->position = packedHex;
    PostWithArgs(command, args);
}

void PostWholeFacilityBuild(std::uint32_t packedHex, std::uint32_t classId) {
    GameCommand* command = NewRecord<GameCommand>(std::uint32_t{CMD_BUILD_FACILITY});
    command->position = packedHex;
    command->args[0] = classId;
    // Stored through SetArgFloat because assigning a float to an integer word would convert its
    // value and lose any fraction.
    command->SetArgFloat(1, kWholeFacility);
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
    // On false `out` is left untouched, so callers must test the result before posting it.
    if (!c.sliderObject) return false;
    out = c.sliderObject->GetValueFloat();
    return true;
}

std::uint32_t SelectedRegionSlotOrNone() {
    const std::int32_t slot = TheInterface().selectedRegionSlot;
    // The range is tested while the slot is still signed: -1 gives 0 instead of wrapping to a huge
    // index, and kRegionSlots itself also gives 0.
    return slot > 0 && slot < kRegionSlots ? std::uint32_t(slot) : 0;
}

Region* LocalRegion() { return TheWorld().localRegion; }

// Read-only: actions compute the new value from this copy and post it.
const RegionState* PendingOf(const ActionContext& c) { return c.region ? &c.region->pendingState : nullptr; }

void SetLocalDefcon(std::uint32_t level) {
    PostLocalCommand(CMD_SET_DEFCON, {level});
    // Without a local region both recomputations are skipped, though the command has already been
    // posted.
    if (Region* local = LocalRegion()) ComputeMilitaryPreparedness(*local, false);
    RecomputeLocalBudget();
}

void PostAiLevel(std::int32_t setting, std::int32_t choice) {
    // Choice 3 gives 75 and 4 gives 100; nothing is clamped here, so -1 wraps to 4294967271.
    PostLocalCommand(CMD_SET_AI_LEVEL, {std::uint32_t(setting), std::uint32_t(choice) * kAiLevelStep});
}

std::uint8_t ShownResearchKind() {
    return TheInterface().researchPage == kTechnologyTab ? ResearchProject::kTech : ResearchProject::kUnitDesign;
}

void RecomputeLocalBudget() {
    if (Region* local = LocalRegion()) TheEventServices().RecomputeBudget(*local);
}

}  // namespace vt
