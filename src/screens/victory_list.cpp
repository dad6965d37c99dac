// The victory conditions the current game can use.
#include "gui/list_box.h"
#include "screens/layout_row_lists.h"
#include "screens/panel_list_frame.h"
#include "world/game_setup.h"
#include "world/localized_text.h"
#include "world/world.h"

namespace vt {

namespace {

// Conditions are numbered 0 to 14; the number also picks the "gamevictory" text.
constexpr int kVictoryConditions = 15;
constexpr std::int32_t kVictoryRowIdBase = 10;
constexpr int kSphereVictory = 10;
constexpr int kTechVictory = 11;
constexpr int kHexVictory = 13;
constexpr int kDateVictory = 14;

// Sphere victory depends on a rule flag, while the tech, hex and date victories need a nonzero
// target in the simulation. The remaining conditions are usable in every game.
bool VictoryConditionUsable(const World& world, int v) {
    const Simulation& sim = world.simulation;
    switch (v) {
        case kSphereVictory: return !(world.gameSetup.ruleFlags2 & GameSetup::RuleFlag2::nosphere);
        case kTechVictory: return sim.victoryTech != 0;
        case kHexVictory: return sim.victoryHex.Packed() != 0;
        case kDateVictory: return sim.victoryDate != 0;
        default: return true;
    }
}

}  // namespace

void FillVictoryConditionList(OBLISTBOX* list) {
    if (!list) return;
    PanelListFill fill(*list, 0, false);
    const World& world = TheWorld();
    for (int v = 0; v < kVictoryConditions; ++v) {
        // A skipped condition leaves a gap and does not shift later ids, so row id minus 10 stays
        // the condition number: date victory is row 24 even when hex victory, 23, is absent.
        if (!VictoryConditionUsable(world, v)) continue;
        const std::int32_t id = kVictoryRowIdBase + v;
        if (list->rowScreen)
            fill.AddRow(list->rowScreen, id, true);
        else
            list->AddTextRow(LocalizedTextOrEmpty("gamevictory", v), id, 0, 0, false, true, true, nullptr);
    }
    fill.FinishWithoutSelection();
}

}  // namespace vt
