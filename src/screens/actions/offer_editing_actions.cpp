// The diplomacy screens' region choice and offer balancing: stepping through the live regions, a
// flag of the half being edited, a money line that makes up what the shown half falls short of,
// the schedule of the line composed from a pop-up menu, and a region row that centres the map
// and may open the diplomacy pop-up.
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "regions/diplomacy_offer.h"
#include "regions/offer_texts.h"
#include "regions/region.h"
#include "regions/slot_set.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/offer_editor.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "world/world.h"

namespace vt {

namespace {

// The line value of a money line (values below it name a product).
constexpr std::uint32_t kMoneyLine = 12;
constexpr std::int32_t kPopupChoices = 5;  // the schedules 0x5D3's menus offer
constexpr std::int32_t kAlwaysOpenDiplomacy = 2;

// 0x501: the next (obUdef above 0) or previous live region other than the local one; the
// search is bounded and leaves the choice as it was when no region qualifies.
void StepRegion(ActionContext& c) {
    InterfaceState& ui = TheInterface();
    ui.selectedRegionSlot = NextLiveRegion(ui.selectedRegionSlot, c.object->obUdef, TheWorld().simulation.localSlot);
}

void SetHalfFlag(ActionContext& c) {
    if (!EditsOffer(c)) return;
    std::uint32_t& flags = c.offerSide->halfFlags;
    flags = c.object->IsSelected() ? flags | 1u : flags & ~1u;
}

// 0x5A0: a one-payment money line worth what the shown half falls short of the other; the line
// the player is composing is the same afterwards.
void BalanceWithMoney(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    if (!EditsOffer(c) || !line) return;
    const float shortfall = (c.offer->requested.value - c.offer->offered.value) * (c.screenMode == 0 ? 1.0f : -1.0f);
    if (!(shortfall > 0.0f)) return;
    const TradeItem composed = *line;
    line->count = 1;
    line->frequency = 0;
    line->payment = shortfall;
    line->itemId = 0;  // a new line, never one standing for a live contract
    AddOfferItem(c, *c.offerSide, OfferHalf::kItemTradeLine, kMoneyLine);
    *line = composed;
}

// 0x5D3: the schedule of the line of the side whose screen opened the pop-up menu.
void ChoosePopupSchedule(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(TheInterface().popupOpenerMode);
    const std::int32_t schedule = c.object->GetValue();
    if (!line || schedule < 0 || schedule >= kPopupChoices) return;
    line->frequency = std::uint8_t(schedule);
    line->count = std::int16_t(DefaultPaymentCount(schedule));
}

// 0x6D8: the region of the row is chosen and the map centred on its capital; obUdef 2 (or above 0
// with the option on) opens the diplomacy pop-up for any region but the local one.
void ChooseRegionRow(ActionContext& c) {
    World& world = TheWorld();
    InterfaceState& ui = TheInterface();
    const std::int32_t slot = c.listObject ? c.listObject->GetValue() : 0;
    if (!SlotSet::IsValidSlot(slot)) return;  // a row id that names no region slot
    if (Region* region = world.RegionAtSlot(slot)) region->CentreMapOnCapital();
    // Centring selects the capital's hex (and its owner); the row's region stays the chosen one.
    ui.selectedRegionSlot = slot;
    const std::int32_t udef = c.object->obUdef;
    const bool optionOn = (TheOptions().miscFlags & Options::MiscFlag::bdippopdclick) != 0;
    if ((udef == kAlwaysOpenDiplomacy || (udef > 0 && optionOn)) && slot != world.simulation.localSlot)
        TheEventServices().OpenLayoutAt("POP_DIP", kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

}  // namespace

void RegisterOfferEditingActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x501, StepRegion);
    click.Register(0x502, SetHalfFlag);
    click.Register(0x5A0, BalanceWithMoney);
    click.Register(0x5D3, ChoosePopupSchedule);
    tables.doubleClick.Register(0x6D8, ChooseRegionRow);
}

}  // namespace vt
