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
// Orders to single units, list rows and the selection; the map's target list; the unit-class
// pop-up (unit_order_actions.cpp).
void RegisterUnitOrderActions(ActionTables& tables);
// Unit options, list missions, the selection's orders and settings, the order choice, design
// marks and the unit-class and missile pop-ups of the unit lists (unit_popup_actions.cpp).
void RegisterUnitPopupActions(ActionTables& tables);
// One unit's flags, hold, disbanding and reserve call, transport missions of a list's rows, the
// command unit, and the map brought to a list's unit or hex (unit_transport_actions.cpp).
void RegisterUnitTransportActions(ActionTables& tables);

}  // namespace vt
