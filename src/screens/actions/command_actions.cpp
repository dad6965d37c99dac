// Buttons and controls that turn the player's decision into a game command: war, DEFCON, the AI
// levels, research started, held, released and cancelled, a treaty offer opened ready-made and one
// order flag of the selected units. Every command goes out in the local region's name through the
// event services; the frame's exit asks for the refresh that shows the pending figures.
#include <cstdint>
#include <mutex>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

// The selection's target category the convoy-escort switch sets.
constexpr std::int32_t kEscortCategoryBit = 7;

// 0x08A: war on the region operand.
void DeclareWar(ActionContext& c) {
    if (c.region) PostLocalCommand(CMD_DECLARE_WAR, {std::uint32_t(c.region->slotIndex)});
}

// 0x08B: the DEFCON level of the value operand; the pending copy's preparedness and budget are
// recomputed at once, so that the panels show the new costs before the command executes (also
// while the game is paused).
void SetDefcon(ActionContext& c) { SetLocalDefcon(std::uint32_t(c.value)); }

// 0x0A7: AI level obUdef to the control's value in quarters of 100 (the receiver bounds both).
void SetAiLevel(ActionContext& c) { PostAiLevel(c.object->obUdef, c.object->GetValue()); }

// 0x0CF: the diplomacy pop-up on a proposal of peace to the region operand; no command.
void ProposeTreaty(ActionContext& c) {
    Region* local = TheWorld().localRegion;
    if (local && c.region) local->OpenTreatyProposal(c.region->slotIndex);
}

// The project operand is resolved and read under the research lists' lock: the simulation thread
// frees finished projects.
template <class Act>
void WithProject(const ActionContext& c, Act act) {
    std::lock_guard<std::recursive_mutex> lists(TheWorld().Lock(WorldLock::ResearchLists));
    if (const ResearchProject* project = c.ProjectOperand()) act(*project);
}

// 0x0D7 / 0x0D8: the project held or released.
template <std::uint32_t kSet>
void SetProjectHeld(ActionContext& c) {
    WithProject(c, [](const ResearchProject& p) { ResearchProject::PostFlagChange(p, kSet); });
}

// 0x0D9: the project cancelled.
void CancelProject(ActionContext& c) {
    WithProject(c, [](const ResearchProject& p) { PostLocalCommand(CMD_CANCEL_RESEARCH_PROJECT, {p.id}); });
}

// Research of the item the first context value names, prerequisites first. Only ids from 1 up
// are items (QueueResearch itself refuses ids past its tables).
void QueueChosenItem(const ActionContext& c, std::uint32_t kind) {
    Region* local = TheWorld().localRegion;
    if (local && c.context0 >= 1) local->QueueResearch(std::uint32_t(c.context0), kind);
}

// 0x0DA: the chosen unit design.
void QueueDesign(ActionContext& c) { QueueChosenItem(c, ResearchProject::kUnitDesign); }

// 0x0DE: the chosen technology on the technology tab, else the chosen unit design.
void QueueListItem(ActionContext& c) { QueueChosenItem(c, ShownResearchKind()); }

// 0x0AF: the selection's escort category follows the switch, and the selected units' orders are
// sent again.
void SetEscortCategory(ActionContext& c) {
    TheInterface().SetSelectionTargetCategory(kEscortCategoryBit, c.object->IsSelected() ? 1 : 0);
}

}  // namespace

void RegisterCommandActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x08A, DeclareWar);
    click.Register(0x08B, SetDefcon);
    click.Register(0x0AF, SetEscortCategory);
    click.Register(0x0CF, ProposeTreaty);
    click.Register(0x0D7, SetProjectHeld<1>);
    click.Register(0x0D8, SetProjectHeld<0>);
    click.Register(0x0D9, CancelProject);
    click.Register(0x0DA, QueueDesign);
    click.Register(0x0DE, QueueListItem);
    tables.change.Register(0x0A7, SetAiLevel);
}

}  // namespace vt
