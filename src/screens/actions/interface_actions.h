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
// The selection's standing order settings and defaults, the group buttons, orders to a unit
// list's units, the order list's choice and the unit-class pop-up (unit_order_setting_actions.cpp).
void RegisterUnitOrderSettingActions(ActionTables& tables);
// The selection from unit list rows, its movement filter and the unit groups
// (unit_selection_actions.cpp).
void RegisterUnitSelectionActions(ActionTables& tables);

}  // namespace vt
