// The diplomacy panels' relation switches and relation bytes towards another region (game
// commands in the local region's name, so every machine changes them at the same minute), the
// regions whose offers the local player accepts without asking, and the schedule and flag of the
// trade line composed for a side of an offer.
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/auto_accept.h"
#include "regions/region.h"
#include "regions/slot_set.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/offer_editor.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"

namespace vt {

namespace {

// The relation switches of the flag word (CMD_SET_INDEX_MASK).
constexpr std::uint32_t kSwitchPlain = 0x20;
constexpr std::uint32_t kSwitchPairA[2] = {0x100000, 0x200000};  // by obUdef 0, 1
constexpr std::uint32_t kSwitchPairB[2] = {0x400000, 0x800000};
constexpr std::uint32_t kSwitchByValueOff = 0x80;  // obUdef 0
constexpr std::uint32_t kSwitchByValueOn = 0x40;   // any other obUdef
constexpr std::int32_t kScheduleChoices = 5;

void PostSwitch(std::uint32_t mask, std::uint32_t slot, const ActionContext& c) {
    PostLocalCommand(CMD_SET_INDEX_MASK, {mask, slot, c.ObjectSelectedWord()});
}

// obUdef 1 picks the pair's second switch, anything else the first.
std::uint32_t PairSwitch(const std::uint32_t (&pair)[2], const ActionContext& c) { return pair[c.object->obUdef == 1]; }

void SwitchPlain(ActionContext& c) { PostSwitch(kSwitchPlain, SelectedRegionSlotOrNone(), c); }
void SwitchPairA(ActionContext& c) { PostSwitch(PairSwitch(kSwitchPairA, c), SelectedRegionSlotOrNone(), c); }
void SwitchPairB(ActionContext& c) { PostSwitch(PairSwitch(kSwitchPairB, c), SelectedRegionSlotOrNone(), c); }
// 0xA25 names the region by the value operand, not by the selected region.
void SwitchByValue(ActionContext& c) {
    PostSwitch(c.object->obUdef != 0 ? kSwitchByValueOn : kSwitchByValueOff, std::uint32_t(c.value), c);
}

// A relation byte towards the region of the value operand (Slot = false) or the selected one:
// the value the object chooses (a standing operation's radio button gives its order).
template <std::uint32_t Code, bool BySelected>
void SetRelationByte(ActionContext& c) {
    PostLocalCommand(Code, {std::uint32_t(c.ChosenValue()), BySelected ? SelectedRegionSlotOrNone() : std::uint32_t(c.value)});
}

// 0x92D: the region operand's automatic acceptance of offers from slot `value`; interface state
// of the machine that runs the region, so no command.
void SwitchAutoAccept(ActionContext& c) {
    if (c.region && SlotSet::IsValidSlot(c.value)) SetAutoAcceptOffersFrom(*c.region, c.value, c.object->IsSelected());
}

// 0x9E7: one payment, or a daily line of 7, 30, 60 or 90 payments, for the side whose screen
// opened the pop-up menu.
void ChooseLineSchedule(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(TheInterface().popupOpenerMode);
    const std::int32_t choice = c.object->GetValue();
    if (!line || choice < 0 || choice >= kScheduleChoices) return;
    line->count = std::int16_t(DefaultPaymentCount(choice));
    line->frequency = choice > 0 ? 1 : 0;
}

void SwitchLineFlag(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    if (!line) return;
    if (c.object->IsSelected()) line->itemFlags |= TradeItem::editorLineFlag;
    else line->itemFlags &= ~TradeItem::editorLineFlag;
}

}  // namespace

void RegisterRelationActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x912, SwitchPlain);
    click.Register(0x913, SwitchPairA);
    click.Register(0x914, SwitchPairB);
    click.Register(0x92D, SwitchAutoAccept);
    click.Register(0x9E7, ChooseLineSchedule);
    click.Register(0xA0A, SwitchLineFlag);
    click.Register(0xA12, SetRelationByte<CMD_SET_INDEX_BYTE_18, true>);
    click.Register(0xA1B, SetRelationByte<CMD_SET_INDEX_BYTE_18, true>);
    click.Register(0xA1C, SetRelationByte<CMD_SET_INDEX_BYTE_19, true>);
    click.Register(0xA25, SwitchByValue);

    ActionTable& change = tables.change;
    change.Register(0x911, SetRelationByte<CMD_SET_INDEX_BYTE_7, false>);
    change.Register(0x915, SetRelationByte<CMD_SET_INDEX_BYTE_8, false>);
    change.Register(0x916, SetRelationByte<CMD_SET_INDEX_BYTE_9, false>);
}

}  // namespace vt
