// The plus and minus buttons of the budget panels (tax rates, social spending, research and
// military spending) and the check boxes of the cabinet seats' standing requests.
//
// A button reads the current value from the region operand's pending copy, steps it in 32-bit
// floats by 0.01 (0.1 with SHIFT held), bounds it and posts one command in the local region's
// name; posting changes the pending copy at once and the budget is recomputed, so the panel shows
// the new figures at the next refresh. A category or seat from the layout that names no entry
// does nothing but the refresh: nothing is read past a table.
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "sim/game_command.h"
#include "world/record_heap.h"

namespace vt {

namespace {

constexpr float kStep = 0.01f;
constexpr float kShiftStep = 0.1f;
constexpr float kResearchStep = 0.02f;
constexpr float kMilitaryStep = 0.02f;
constexpr float kHighestSpending = 2.0f;  // social spending, military rates, research rate 2
constexpr float kHighestResearchRate = 1.0f;  // research rates 0 and 1
constexpr float kHighestOverallTax = 1.0f;
constexpr std::int32_t kCategories = 8;
constexpr std::int32_t kResearchRates = 3;
constexpr std::int32_t kSeatBitsPerSeat = 100;  // value operand = 100 x seat + bit

float Step(const ActionContext& c) { return c.shiftDown ? kShiftStep : kStep; }

// A raise stops at its ceiling (a value that reaches it becomes it), a lowering at 0.
float Raised(float v, float ceiling) { return v >= ceiling ? ceiling : v; }
float Lowered(float v) { return v <= 0.0f ? 0.0f : v; }

// ---- Tax rates ----

// 0x7EA, 0x7EB: tax category i (value operand), capped by the category's ceiling.
template <bool Raise>
void StepTaxRate(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsIndexOf(c.value, kCategories)) return;
    const float rate = pending->taxRates[c.value];
    const float v = Raise ? Raised(rate + Step(c), kTaxRateCaps[c.value]) : Lowered(rate - Step(c));
    PostLocalIndexedFloat(CMD_SET_TAX_RATE, std::uint32_t(c.value), v);
    RecomputeLocalBudget();
}

// 0x7EC, 0x7ED: the overall rate; SetOverallTaxRate scales every category and posts their
// commands (and the extra rate's) itself.
template <bool Raise>
void StepOverallTaxRate(ActionContext& c) {
    Region* local = LocalRegion();
    if (!c.region || !local) return;
    const float rate = GetOverallTaxRate(*c.region, false);
    const float v = Raise ? Raised(rate + Step(c), kHighestOverallTax) : Lowered(rate - Step(c));
    SetOverallTaxRate(*local, v);
    RecomputeLocalBudget();
}

// ---- Social spending ----

// 0x7EE, 0x7EF: social spending category i, 0 .. 2.0.
template <bool Raise>
void StepSocialSpending(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsIndexOf(c.value, kCategories)) return;
    const float level = pending->socialSpending[c.value];
    const float v = Raise ? Raised(level + Step(c), kHighestSpending) : Lowered(level - Step(c));
    PostLocalIndexedFloat(CMD_SET_SOCIAL_SPENDING, std::uint32_t(c.value), v);
    RecomputeLocalBudget();
}

// 0x7F0, 0x7F1: every category scaled to the new average by SetAllSocialSpending.
template <bool Raise>
void StepAllSocialSpending(ActionContext& c) {
    Region* local = LocalRegion();
    if (!c.region || !local) return;
    const float mean = GetAverageSocialSpending(*c.region);
    const float v = Raise ? Raised(mean + Step(c), kHighestSpending) : Lowered(mean - Step(c));
    SetAllSocialSpending(*local, v);
    RecomputeLocalBudget();
}

// ---- Research and military spending ----

// 0x825, 0x826: research rate i by 0.02 whatever SHIFT; rates 0 and 1 stop at 1.0, rate 2 at 2.0.
template <bool Raise>
void StepResearchRate(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsIndexOf(c.value, kResearchRates)) return;
    const float rate = pending->researchSpending[c.value];
    const float ceiling = c.value == 2 ? kHighestSpending : kHighestResearchRate;
    const float v = Raise ? Raised(rate + kResearchStep, ceiling) : Lowered(rate - kResearchStep);
    PostLocalIndexedFloat(CMD_SET_RESEARCH_SPENDING, std::uint32_t(c.value), v);
}

// 0x82B (salaries), 0x82D (operations): up by 0.02 when the value operand is not 0, else down;
// both ways kept within 0 .. 2.0.
template <std::uint32_t Code, float RegionState::*Rate>
void StepMilitaryRate(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending) return;
    float v = pending->*Rate + (c.value != 0 ? kMilitaryStep : -kMilitaryStep);
    if (v < 0.0f) v = 0.0f;
    if (v > kHighestSpending) v = kHighestSpending;
    PostLocalFloat(Code, v);
    RecomputeLocalBudget();
}

// ---- Cabinet seats ----

// 0x820: value operand 100 x seat + bit; the check box sets or clears that bit of the seat's
// requests, in the name of the region operand's slot. Only seats 0..5 and bits 0..31 exist: any
// other value posts nothing.
void SetSeatRequestBit(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || c.value < 0) return;
    const std::int32_t seat = c.value / kSeatBitsPerSeat;
    const std::int32_t bit = c.value % kSeatBitsPerSeat;
    if (!IsIndexOf(seat, kCabinetSeats) || bit >= 32) return;
    std::uint32_t word = pending->cabinetSeats[seat].postRequests;
    if (c.object->IsSelected()) word |= 1u << bit;
    else word &= ~(1u << bit);
    PostCommandInNameOf(std::uint8_t(c.region->slotIndex), CMD_SET_RECORD_FLAGS, {std::uint32_t(seat), word});
}

}  // namespace

void RegisterBudgetStepperActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x7EA, StepTaxRate<true>);
    click.Register(0x7EB, StepTaxRate<false>);
    click.Register(0x7EC, StepOverallTaxRate<true>);
    click.Register(0x7ED, StepOverallTaxRate<false>);
    click.Register(0x7EE, StepSocialSpending<true>);
    click.Register(0x7EF, StepSocialSpending<false>);
    click.Register(0x7F0, StepAllSocialSpending<true>);
    click.Register(0x7F1, StepAllSocialSpending<false>);
    click.Register(0x820, SetSeatRequestBit);
    click.Register(0x825, StepResearchRate<true>);
    click.Register(0x826, StepResearchRate<false>);
    click.Register(0x82B, StepMilitaryRate<CMD_SET_MILITARY_SALARIES, &RegionState::milspendsalary>);
    click.Register(0x82D, StepMilitaryRate<CMD_SET_MILITARY_OPERATIONS, &RegionState::milspendmaint>);
}

}  // namespace vt
