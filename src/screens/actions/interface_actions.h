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
// The diplomacy offer editor's item pages, composed trade line and validity
// (offer_editor_actions.cpp).
void RegisterOfferEditorActions(ActionTables& tables);
// Region stepping, a half's flag, money balancing and region rows of the diplomacy screens
// (offer_editing_actions.cpp).
void RegisterOfferEditingActions(ActionTables& tables);
// The diplomacy pop-up, offer unit quantities, cash balancing and breaking every tie
// (diplomacy_editor_actions.cpp).
void RegisterDiplomacyEditorActions(ActionTables& tables);
// Relation switches and bytes, automatic acceptance and the composed line's schedule and flag
// (relation_actions.cpp).
void RegisterRelationActions(ActionTables& tables);

}  // namespace vt
