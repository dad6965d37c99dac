// The budget sliders (tax rates, social spending, military operations), the budget preview of a
// chosen category, and the government's buttons: DEFCON, the advisers' levels, bonds, standing
// policies and the relation flags toward another region.
//
// A slider's value is read before anything else, posted for the local region and followed by the
// pending budget's recompute, so the panel shows the new totals before the command executes.
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/bond_rows.h"
#include "screens/events/action_context.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"

namespace vt {

namespace {

constexpr std::int32_t kCategories = 8;
constexpr std::uint32_t kBondTermMonths = 12;

// ---- Sliders ----

// 0x384: military operations.
void SlideMilitaryOperations(ActionContext& c) {
    float f = 0.0f;
    if (!SliderValue(c, f)) return;
    PostLocalFloat(CMD_SET_MILITARY_OPERATIONS, f);
    RecomputeLocalBudget();
}

// 0x396 (social spending), 0x39E (tax rate) of the value operand's category; the receivers refuse
// a category past the eight.
template <std::uint32_t Code>
void SlideCategory(ActionContext& c) {
    float f = 0.0f;
    if (!SliderValue(c, f)) return;
    PostLocalIndexedFloat(Code, std::uint32_t(c.value), f);
    RecomputeLocalBudget();
}

// 0x388: every social category scaled to the average f.
void SlideAllSocialSpending(ActionContext& c) {
    float f = 0.0f;
    Region* local = LocalRegion();
    if (!SliderValue(c, f) || !local) return;
    SetAllSocialSpending(*local, f);
    RecomputeLocalBudget();
}

// 0x390: every tax rate scaled to the overall rate f.
void SlideOverallTaxRate(ActionContext& c) {
    float f = 0.0f;
    Region* local = LocalRegion();
    if (!SliderValue(c, f) || !local) return;
    SetOverallTaxRate(*local, f);
    RecomputeLocalBudget();
}

// 0x385: the preview shows what social category c costs the local region (pending copy).
void PreviewSocialCost(ActionContext& c) {
    const Region* local = LocalRegion();
    const std::int32_t category = c.object->GetValue();
    if (local && IsIndexOf(category, kCategories))
        TheInterface().editedAmount = GetSocialSpending(*local, category, false);
}

// 0x38D: the preview shows the local region's pending tax rate c.
void PreviewTaxRate(ActionContext& c) {
    const Region* local = LocalRegion();
    const std::int32_t category = c.object->GetValue();
    if (local && IsIndexOf(category, kCategories)) TheInterface().editedAmount = local->pendingState.taxRates[category];
}

// ---- Buttons ----

// 0x392: the DEFCON the object's value names; the preparedness cost and the budget follow.
void ChooseDefcon(ActionContext& c) { SetLocalDefcon(std::uint32_t(c.object->GetValue())); }

// 0x39A: AI level obUdef from a five-step choice.
void ChooseAiLevel(ActionContext& c) { PostAiLevel(c.object->obUdef, c.object->GetValue()); }

// 0x3AA: a twelve-month bond, whatever the object.
void IssueBond(ActionContext&) { PostLocalCommand(CMD_ISSUE_BOND, {kBondTermMonths}); }

// 0x3AB: the bond chosen in the list (the slot's first context value), while it is still a bond
// of the World's list.
void RepayBond(ActionContext& c) {
    TradeItem bond{};
    if (c.context0 == 0 || !BondOfRow(c.context0, bond)) return;
    PostLocalCommand(CMD_REPAY_BOND, {bond.itemId});
}

// 0x417: policy bit obUdef follows the check box.
void SetPolicyBit(ActionContext& c) { PostLocalCommand(CMD_SET_POLICY_BIT, {std::uint32_t(c.object->obUdef), c.ObjectSelectedWord()}); }

// 0x418: the bits obUdef of the relation flags toward the region operand follow the check box.
void SetRelationFlags(ActionContext& c) {
    const std::uint32_t partner = c.region ? c.region->slotIndex : 0;
    PostLocalCommand(CMD_SET_INDEX_MASK, {std::uint32_t(c.object->obUdef), partner, c.ObjectSelectedWord()});
}

}  // namespace

void RegisterPolicyActions(ActionTables& tables) {
    ActionTable& change = tables.change;
    change.Register(0x384, SlideMilitaryOperations);
    change.Register(0x385, PreviewSocialCost);
    change.Register(0x388, SlideAllSocialSpending);
    change.Register(0x38D, PreviewTaxRate);
    change.Register(0x390, SlideOverallTaxRate);
    change.Register(0x396, SlideCategory<CMD_SET_SOCIAL_SPENDING>);
    change.Register(0x39E, SlideCategory<CMD_SET_TAX_RATE>);

    ActionTable& click = tables.click;
    click.Register(0x392, ChooseDefcon);
    click.Register(0x39A, ChooseAiLevel);
    click.Register(0x3AA, IssueBond);
    click.Register(0x3AB, RepayBond);
    click.Register(0x417, SetPolicyBit);
    click.Register(0x418, SetRelationFlags);
}

}  // namespace vt
