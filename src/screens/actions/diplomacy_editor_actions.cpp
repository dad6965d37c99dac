// The diplomacy pop-up opened for the selected region, the quantity units are added to an offer
// with, units added by double-click, an offer balanced with cash by the partner's predicted
// answer, and every tie with a region broken at once (four game commands).
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "regions/diplomacy_offer.h"
#include "regions/region.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/actions/offer_editor.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/record_heap.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kDiplomacyDepartment = 4;
constexpr std::int32_t kShiftStep = 10;
constexpr std::uint32_t kMoneyLine = 12;
// Cash is offered or asked in steps of this much, never above the ceiling (a 32-bit float of
// 1e12: from about 1.76e13 a step would no longer change it).
constexpr float kCashStep = 2000000.0f;
constexpr float kCashCeiling = 1e12f;
// The third argument of the treaty cancellation: every treaty type.
constexpr std::uint32_t kAllTreaties = 246;

enum Reply : std::int32_t { kRefuses = 0, kUndecided = 1, kAccepts = 2 };

// The selected region when it is one the local region can deal with: 0 otherwise.
std::int32_t DealingSlot() {
    const World& world = TheWorld();
    const std::int32_t s = TheInterface().selectedRegionSlot;
    const Region* region = world.RegionAtSlot(s);
    return s != 0 && s != world.simulation.localSlot && region ? s : 0;
}

void OpenDiplomacyForSelected(ActionContext&) {
    if (!DealingSlot()) return;
    TheInterface().OpenDepartment(kDiplomacyDepartment, 0);
    TheEventServices().OpenLayoutAt("POP_DIP", kKeepCurrent, -1, -1, kKeepCurrent, 0);
}

// 0x7A1: the pop-up in the mode the context slot holds; the department stays.
void OpenDiplomacyInMode(ActionContext& c) {
    if (DealingSlot()) TheEventServices().OpenLayoutAt("POP_DIP", c.context0, -1, -1, kKeepCurrent, 0);
}

// 0x79A: both regions cancel every treaty and every trade line with each other. The commands in
// the selected region's name go out only from a machine that runs it (GameCommand::Post).
void BreakAllTies(ActionContext&) {
    const std::int32_t s = DealingSlot();
    if (!s) return;
    const auto local = std::uint8_t(TheWorld().simulation.localSlot);
    const auto other = std::uint8_t(s);
    PostCommandInNameOf(local, CMD_CANCEL_ALL_TREATIES, {other, 0, kAllTreaties});
    PostCommandInNameOf(other, CMD_CANCEL_ALL_TREATIES, {local, 1, kAllTreaties});
    PostCommandInNameOf(local, CMD_CANCEL_TRADE_WITH, {other, 0, 0});
    PostCommandInNameOf(other, CMD_CANCEL_TRADE_WITH, {local, 1, 0});
}

// ---- The unit quantity ----

void SwitchWholeUnits(ActionContext& c) {
    if (std::int32_t* quantity = OfferUnitQuantity(c.screenMode)) *quantity = c.object->IsSelected() ? 0 : 1;
}

void StepUnitQuantity(ActionContext& c) {
    std::int32_t* quantity = OfferUnitQuantity(c.screenMode);
    if (!quantity) return;
    const std::int32_t step = c.shiftDown ? kShiftStep : 1;
    *quantity = c.object->obUdef != 0 ? std::min(*quantity + step, kMostOfferUnits) : std::max(*quantity - step, 1);
}

// 0x7AF: a typed quantity, held within 1..999 as the stepper holds it.
void TypeUnitQuantity(ActionContext& c) {
    std::int32_t* quantity = OfferUnitQuantity(c.screenMode);
    if (quantity && c.editObject)
        *quantity = ClampCount(static_cast<OBSTRING*>(c.editObject)->GetTextInt(), kMostOfferUnits);
}

// 0x7AB: the row's unit joins the side once, with the side's quantity.
void AddUnitRow(ActionContext& c) {
    if (!EditsOffer(c)) return;
    const std::uint32_t unit = c.listObject ? std::uint32_t(c.listObject->GetValue()) : 0;
    AddOfferItem(c, *c.offerSide, OfferHalf::kItemUnit, unit);
}

// ---- Cash balancing ----

// The side's new cash line of `payment` (the composed line of the side lends its other fields
// and is the same afterwards); null when none was added.
TradeItem* AddCashLine(ActionContext& c, TradeItem& composed, float payment) {
    const TradeItem kept = composed;
    composed.payment = payment;
    composed.count = 1;
    composed.frequency = 0;
    composed.itemId = 0;
    OfferHalf& side = *c.offerSide;
    const std::int32_t before = side.tradeItems.Count();
    AddOfferItem(c, side, OfferHalf::kItemTradeLine, kMoneyLine);
    composed = kept;
    if (side.tradeItems.Count() == before) return nullptr;
    return static_cast<TradeItem*>(RecordAddress(side.tradeItems.At(side.tradeItems.Count() - 1)));
}

void RemoveCashLine(OfferHalf& side, TradeItem* line) {
    side.RemoveItem(OfferHalf::kRowMoneyLine, RecordOffset(line), true);
}

// What the local region gives: the smallest gift, in steps, that turns the partner to accept, as
// far as the treasury reaches; a gift past the ceiling is withdrawn.
void OfferCashUntilAccepted(ActionContext& c, TradeItem& composed, EventServices& services, const Region& local) {
    const auto partner = std::uint8_t(c.partnerSlot);
    if (services.PredictOfferReply(*c.offer, partner) != kUndecided) return;
    TradeItem* line = AddCashLine(c, composed, kCashStep);
    if (!line) return;
    while (services.PredictOfferReply(*c.offer, partner) == kUndecided && local.treasury > line->payment) {
        line->payment += kCashStep;
        if (line->payment > kCashCeiling) return RemoveCashLine(*c.offerSide, line);
    }
    RecomputeOfferHalf(*c.offerSide);
}

// What the partner gives: the largest sum, in steps, that it still accepts, held at the ceiling.
void AskCashWhileAccepted(ActionContext& c, TradeItem& composed, EventServices& services) {
    const auto partner = std::uint8_t(c.partnerSlot);
    if (services.PredictOfferReply(*c.offer, partner) != kAccepts) return;
    TradeItem* line = AddCashLine(c, composed, kCashStep);
    if (!line) return;
    while (services.PredictOfferReply(*c.offer, partner) == kAccepts) {
        if (line->payment + kCashStep > kCashCeiling) return RecomputeOfferHalf(*c.offerSide);
        line->payment += kCashStep;
    }
    line->payment -= kCashStep;
    if (line->payment <= 0.0f) return RemoveCashLine(*c.offerSide, line);
    RecomputeOfferHalf(*c.offerSide);
}

void BalanceWithCash(ActionContext& c) {
    TradeItem* composed = ComposedOfferLine(c.screenMode);
    const Region* local = TheWorld().localRegion;
    if (!EditsOffer(c) || !composed || !local || c.partnerSlot == 0) return;
    EventServices& services = TheEventServices();
    if (c.screenMode == 0) OfferCashUntilAccepted(c, *composed, services, *local);
    else AskCashWhileAccepted(c, *composed, services);
}

}  // namespace

void RegisterDiplomacyEditorActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x76C, OpenDiplomacyForSelected);
    click.Register(0x79A, BreakAllTies);
    click.Register(0x7A1, OpenDiplomacyInMode);
    click.Register(0x7AC, SwitchWholeUnits);
    click.Register(0x7AE, StepUnitQuantity);
    click.Register(0x7CB, BalanceWithCash);
    tables.change.Register(0x7AF, TypeUnitQuantity);
    tables.doubleClick.Register(0x7AB, AddUnitRow);
}

}  // namespace vt
