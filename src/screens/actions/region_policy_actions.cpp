// The standing settings of the player's region from the government, defence and relations
// panels: the unit groups the automatic build fills and how strongly, the state counters, the
// relation switches toward the selected region, a flag of the first cabinet seat, and the
// government overturned. Each is a game command of the local region; a setting that travels with
// another repeats the other's pending value.
//
// Indexes from a layout (a category, a bit, a counter entry) are bounded before anything is read
// or posted: outside the region's arrays the click only refreshes.
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/region.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "sim/game_command.h"

namespace vt {

namespace {

constexpr std::int32_t kBuildCategories = 4;   // orderPercents: amounts 0..3, weights 4..7
constexpr std::int32_t kBuildMaskBits = 8;     // orderModes[0] (groups) and [1] (kinds) are bytes
constexpr std::int32_t kStateCounters = 10;    // the counter entries a value operand names
constexpr std::int32_t kLevelStep = 50;        // levels move 0, 50 .. 250
constexpr std::int32_t kSeatFlagBits = 32;
constexpr std::uint32_t kRelationSwitchA = 0x80000000u;
constexpr std::uint32_t kRelationSwitchB = 0x80000;
constexpr std::int32_t kSeatSound = 9;

// ---- The automatic build ----

// A check box of the groups (mask 0) or kinds (mask 1): its bit set when on, cleared when off,
// the other mask sent as it stands.
template <int Mask>
void SwitchBuildMaskBit(ActionContext& c) {
    const RegionState* state = PendingOf(c);
    const std::int32_t bit = c.object ? c.object->obUdef : -1;
    if (!state || bit < 0 || bit >= kBuildMaskBits) return;
    std::uint32_t masks[2] = {state->orderModes[0], state->orderModes[1]};
    const std::uint32_t b = 1u << bit;
    masks[Mask] = c.ObjectSelectedWord() ? (masks[Mask] | b) : (masks[Mask] & ~b);
    PostLocalCommand(CMD_SET_SETTING_BYTES, {masks[0], masks[1]});
}

// The level of category obUdef from the control's value (0..5 gives 0..250): Weight true sets the
// weight and repeats the amount, false the amount and repeats the weight.
template <bool Weight>
void SetBuildLevel(ActionContext& c) {
    const RegionState* state = PendingOf(c);
    const std::int32_t category = c.object ? c.object->obUdef : -1;
    if (!state || category < 0 || category >= kBuildCategories) return;
    const std::uint32_t level = std::uint32_t(c.object->GetValue() * kLevelStep);
    const std::uint32_t amount = Weight ? state->orderPercents[category] : level;
    const std::uint32_t weight = Weight ? level : state->orderPercents[kBuildCategories + category];
    PostLocalCommand(CMD_SET_SETTING_PAIR, {std::uint32_t(category), amount, weight});
}

// ---- State counters ----

// The counter entry the value operand names (its remainder by 10), or -1 for a negative one.
std::int32_t CounterEntry(const ActionContext& c) {
    const std::int32_t entry = c.value % kStateCounters;
    return entry >= 0 ? entry : -1;
}

void StepStateCounter(ActionContext& c) {
    const std::int32_t entry = CounterEntry(c);
    if (entry < 0 || !c.object) return;
    const std::int32_t step = c.object->obUdef != 0 ? 1 : -1;
    PostLocalCommand(CMD_ADD_TO_STATE_BYTE, {std::uint32_t(entry), std::uint32_t(step)});
}

void SetCounterBit(ActionContext& c) {
    const std::int32_t entry = CounterEntry(c);
    if (entry < 0) return;
    PostLocalCommand(CMD_SET_COUNTER_BIT, {std::uint32_t(entry)});
}

// ---- Relations toward the selected region ----

void SwitchSlotFlag(ActionContext& c) { PostLocalCommand(CMD_SET_SLOT_FLAG, {SelectedRegionSlotOrNone(), c.ObjectSelectedWord()}); }

template <std::uint32_t Mask>
void SwitchRelationFlag(ActionContext& c) {
    PostLocalCommand(CMD_SET_INDEX_MASK, {Mask, SelectedRegionSlotOrNone(), c.ObjectSelectedWord()});
}

// ---- Cabinet and government ----

// Bit context0 of the first seat's lock word; the context values are written back as they were.
void SwitchSeatFlag(ActionContext& c) {
    if (c.context0 < 0 || c.context0 >= kSeatFlagBits) return;
    TheEventServices().PlayUiSound(kSeatSound);
    PostLocalCommand(CMD_CHANGE_RECORD_MASK, {0, 1u << c.context0, c.ObjectSelectedWord()});
}

// The government falls at the command's minute on every machine (the upheaval's news with it).
void OverturnGovernment(ActionContext&) {
    PostLocalCommand(CMD_GOVERNMENT_UPHEAVAL, {});
    TheEventServices().ClosePopupMenus(0);
}

}  // namespace

void RegisterRegionPolicyActions(ActionTables& tables) {
    tables.click.Register(0x568, SwitchBuildMaskBit<0>);
    tables.click.Register(0x569, SwitchBuildMaskBit<1>);
    tables.click.Register(0x56A, SetBuildLevel<true>);
    tables.click.Register(0x56B, SetBuildLevel<false>);
    tables.click.Register(0x574, OverturnGovernment);
    tables.click.Register(0x587, StepStateCounter);
    tables.click.Register(0x58A, SetCounterBit);
    tables.click.Register(0x677, SwitchSlotFlag);
    tables.click.Register(0x678, SwitchRelationFlag<kRelationSwitchA>);
    tables.click.Register(0x679, SwitchRelationFlag<kRelationSwitchB>);
    tables.click.Register(0x6D5, SwitchSeatFlag);
}

}  // namespace vt
