// Choices that objects only record for the refresh of other objects or for a later action: a
// list's chosen row or a control's value goes into the event's context slot or into one word of
// the interface state. Nothing is posted; the frame's refresh shows the new value.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "screens/actions/interface_actions.h"
#include "screens/events/action_context.h"
#include "screens/interface_state.h"

namespace vt {

namespace {

// The context slots whose first value a new choice of 0x35B empties.
constexpr std::int32_t kSlotsReset[] = {9, 11};

std::int32_t ObjectValue(const ActionContext& c) { return c.object->GetValue(); }

// A movement type (land, air, sea, missiles): the index of the per-branch tables.
bool IsBranch(std::int32_t value) { return value >= 0 && value < InterfaceState::kUnitBranches; }

void SetHexTakesClassBit(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    if (c.object->IsSelected()) ui.stateWord |= kInterfaceHexTakesClass;
    else ui.stateWord &= ~kInterfaceHexTakesClass;
}

void SetScoreSortColumn(ActionContext& c) { TheInterface().scoreSortColumn = c.object->obUdef; }

// The list's selected row id (0 without a selected row, or on an object that is no list).
void ChooseListRow(ActionContext& c) { c.context0 = c.listObject ? c.listObject->GetValue() : 0; }

void ChooseValue(ActionContext& c) { c.context0 = ObjectValue(c); }

// The movement type the defence panels list; only the four types are kept, so the panels that
// index their tables with it never see another.
void ChooseDefenceCategory(ActionContext& c) {
    const std::int32_t value = ObjectValue(c);
    if (IsBranch(value)) TheInterface().defenceCategory = value;
}

void ChooseListTab(ActionContext& c) { TheInterface().shownListTab3 = ObjectValue(c); }

// The class kind chosen for the movement type of the moment: one choice per type.
void ChooseBranchClass(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    if (IsBranch(ui.defenceCategory)) ui.branchClass[ui.defenceCategory] = ObjectValue(c);
}

void ChoosePlatformType(ActionContext& c) { TheInterface().chosenPlatformType = ObjectValue(c); }

// The value, with the choices of slots 9 and 11 emptied (the event's own slot gets the value
// back at the exit).
void ChooseValueAndResetSlots(ActionContext& c) {
    c.context0 = ObjectValue(c);
    for (std::int32_t slot : kSlotsReset) TheInterface().panelSelection[slot] = 0;
}

constexpr std::int32_t kListRowChoices[] = {0x18D, 0x217, 0x244, 0x645, 0x69B, 0x69C, 0x69D,
                                            0x6EA, 0x6F2, 0x6F3, 0x94C, 0x94D, 0x94E, 0x94F};
constexpr std::int32_t kValueChoices[] = {0x203, 0x3DF, 0x445, 0x446, 0x448, 0x449,
                                          0x44A, 0x462, 0x463, 0x4DE, 0x62C, 0x7AB};

}  // namespace

void RegisterInterfaceValueActions(ActionTables& tables) {
    tables.click.Register(0x130, SetHexTakesClassBit);
    tables.click.Register(0x190, SetScoreSortColumn);

    ActionTable& change = tables.change;
    for (std::int32_t code : kListRowChoices) change.Register(code, ChooseListRow);
    for (std::int32_t code : kValueChoices) change.Register(code, ChooseValue);
    change.Register(0x214, ChooseDefenceCategory);
    change.Register(0x25E, ChooseListTab);
    change.Register(0x25F, ChooseBranchClass);
    change.Register(0x260, ChoosePlatformType);
    change.Register(0x35B, ChooseValueAndResetSlots);
}

}  // namespace vt
