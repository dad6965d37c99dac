// The action families of the interface's own codes: layouts and pop-up menus opened from a
// button, the map's display options, the departments and score pages, and the values that
// panels and later actions read back (the context slots and the interface state's words).
#pragma once

namespace vt {

struct ActionTables;

// Layouts and pop-up menus opened, kept open or closed (layout_actions.cpp).
void RegisterLayoutActions(ActionTables& tables);
// Map display options, departments, score pages, panel values and the unit rename
// (display_option_actions.cpp).
void RegisterDisplayOptionActions(ActionTables& tables);
// Choices recorded into the context slot or the interface state's words
// (interface_value_actions.cpp).
void RegisterInterfaceValueActions(ActionTables& tables);
// Commands of war, DEFCON, the AI levels, research and the selection's escort switch
// (command_actions.cpp).
void RegisterCommandActions(ActionTables& tables);
// The research panel's prerequisite and hold clicks and the information pop-ups of list rows
// (research_popup_actions.cpp).
void RegisterResearchPopupActions(ActionTables& tables);
// Departments, sub-tabs and the cabinet seats' flags (cabinet_actions.cpp).
void RegisterCabinetActions(ActionTables& tables);

}  // namespace vt
