// What the unit order, pop-up and transport actions share: the order-table index a control may
// name, the unit a list row or a word names (live units only), a unit command posted through the
// event services, and the class pop-ups fed by context slot 8. Window thread only
// (unit_order_actions.cpp).
#pragma once

#include <cstdint>

namespace vt {

class OBLISTBOX;
struct ActionContext;
struct Unit;

// The context slot whose first value names the class POP_UNIT and POP_MIS show.
inline constexpr std::int32_t kClassPopupSlot = 8;

// An order-table index a row, a value, a screen mode or a context slot may name: 0..255. Anything
// else reaches no table and is not stored as a choice.
bool IsOrderIndex(std::int32_t order);

// The live unit (not destroyed, with a class) an interface word names; null for a plain number,
// a word of another kind, a unit gone or dead.
Unit* LiveUnitOfWord(std::uint32_t word);
// The event's unit operand while it is live (a unit killed since the panel showed it is none).
Unit* LiveUnitOperand(const ActionContext& context);
// The live unit the selected row of a list box names; null without a list or a selected row.
Unit* SelectedRowUnit(const OBLISTBOX* list);

// One unit command in the local region's name, posted through the event services.
void PostUnitCommand(std::uint32_t code, std::uint32_t unitId, std::uint32_t a1 = 0, std::uint32_t a2 = 0);

// Context slot 8's first value := `classId`, then `layout` ("POP_UNIT" or "POP_MIS") opened
// centred with its mode and root value kept.
void OpenClassPopup(const char* layout, std::int32_t classId);

}  // namespace vt
