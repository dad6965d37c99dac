// The diplomacy offer editor's item pages: a chosen list entry remembered, a double-clicked row
// or the remembered entry added to the side being edited (a treaty always to both halves), the
// trade line composed for the side (schedule, number of payments, amount) and the offer's
// validity. Only the offer record and the composed lines change here; sending the offer and its
// execution are game commands of their own.
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "gui/list_box.h"
#include "gui/slider.h"
#include "gui/text.h"
#include "regions/diplomacy_offer.h"
#include "regions/trade_item.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/offer_editor.h"
#include "screens/events/action_context.h"
#include "screens/interface_state.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "world/world.h"

namespace vt {

// ---- Shared by the editor's action files ----

TradeItem* ComposedOfferLine(std::int64_t side) {
    return side == 0 || side == 1 ? &TheWorld().scratchTradeItems[side] : nullptr;
}

std::int32_t* OfferUnitQuantity(std::int64_t side) {
    return side == 0 || side == 1 ? &TheInterface().offerQuantity[side] : nullptr;
}

std::int32_t DefaultPaymentCount(std::int64_t schedule) {
    return schedule >= 0 && schedule < std::int64_t(kTradeItemDefaultCounts.size())
               ? kTradeItemDefaultCounts[std::size_t(schedule)]
               : -1;
}

std::int32_t ClampCount(std::int64_t n, std::int32_t most) {
    return std::int32_t(std::clamp<std::int64_t>(n, 1, most));
}

void RecomputeOfferHalf(OfferHalf& half) {
    half.RecalcAndFillList(nullptr);
    RemoveImpliedTreaties(half);
}

bool EditsOffer(const ActionContext& c) { return c.offer && c.offerSide && ComposedOfferLine(c.screenMode); }

void AddOfferItem(const ActionContext& c, OfferHalf& half, std::int32_t kind, std::uint32_t value) {
    // The unit lists name a unit by its interface word; the offer keeps the unit's handle. A row
    // that names no unit (gone since the list was filled) adds nothing.
    if (kind == OfferHalf::kItemUnit) {
        const Unit* unit = ResolveUnitWord(value);
        if (!unit) return;
        value = unit->tableWord;
    }
    const std::int32_t* quantity = OfferUnitQuantity(c.screenMode);
    half.AddItem(kind, value, std::uint8_t(c.partnerSlot), c.screenMode != 0, true,
                 quantity ? std::uint32_t(std::max(0, *quantity)) : 0u);
}

namespace {

// The entry context slot 15 keeps: the kind of item the add button adds.
constexpr std::int32_t kItemKindSlot = 15;
// Treaty rows of 0x4FB above this are treaties (1000 and up cancel one); the others add nothing.
constexpr std::int32_t kLowestTreatyRow = 128;
constexpr std::int32_t kShiftStep = 10;

// The selected row's id of a double-clicked list; 0 without a selected row or a list.
std::uint32_t RowValue(const ActionContext& c) { return c.listObject ? std::uint32_t(c.listObject->GetValue()) : 0; }

// A treaty is mutual: the requested half first, then the offered one.
void AddTreatyToBoth(const ActionContext& c, std::uint32_t treaty) {
    AddOfferItem(c, c.offer->requested, OfferHalf::kItemTreaty, treaty);
    AddOfferItem(c, c.offer->offered, OfferHalf::kItemTreaty, treaty);
}

// ---- The remembered trade item ----

// 0x447: choosing another trade item starts its line afresh; the same one keeps what the player set.
void ChooseTradeItem(ActionContext& c) {
    const std::int32_t v = c.object->GetValue();
    if (v == c.context0) return;
    c.context0 = v;
    if (TradeItem* line = ComposedOfferLine(c.screenMode)) {
        line->count = 1;
        line->frequency = 0;
        line->payment = 0.0f;
    }
}

// ---- Double-clicked rows ----

template <std::int32_t Kind>
void AddRow(ActionContext& c) {
    if (EditsOffer(c)) AddOfferItem(c, *c.offerSide, Kind, RowValue(c));
}

void AddTreatyRow(ActionContext& c) {
    if (EditsOffer(c)) AddTreatyToBoth(c, RowValue(c));
}

void RecomputeSide(ActionContext& c) {
    if (EditsOffer(c)) RecomputeOfferHalf(*c.offerSide);
}

// 0x4FB: rows above 128 are treaties; the others only bring a recompute.
void AddTreatyOrRecompute(ActionContext& c) {
    if (!EditsOffer(c)) return;
    const std::uint32_t v = RowValue(c);
    if (v > std::uint32_t(kLowestTreatyRow)) AddOfferItem(c, *c.offerSide, OfferHalf::kItemTreaty, v);
    else RecomputeOfferHalf(*c.offerSide);
}

// ---- The add button ----

void AddRememberedEntry(ActionContext& c) {
    if (!EditsOffer(c)) return;
    const std::int32_t kind = TheInterface().panelSelection[kItemKindSlot];
    if (kind == OfferHalf::kItemTreaty) AddTreatyToBoth(c, std::uint32_t(c.context0));
    else AddOfferItem(c, *c.offerSide, kind, std::uint32_t(c.context0));
}

// ---- The composed trade line ----

// 0x470: another schedule proposes its own count. The schedule the line already has keeps a count
// of several payments: the group showing the schedule echoes its value back through this action
// whenever the line's schedule changes elsewhere (the payments menu's daily line of 30 or 90
// payments), and that echo must not turn the count back to the schedule's first proposal. A line
// not yet counted (the window's first showing) still takes the proposal.
void ChooseSchedule(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    const std::int32_t schedule = c.object->GetValue();
    const std::int32_t count = DefaultPaymentCount(schedule);
    if (!line || count < 0 || (schedule == line->frequency && line->count > 1)) return;
    line->frequency = std::uint8_t(schedule);
    line->count = std::int16_t(count);
}

// 0x467: a typed number of payments, held within 1..999 (a larger one would wrap the 16-bit count
// into "no limit").
void TypePaymentCount(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    if (!line || !c.editObject) return;
    line->count = std::int16_t(ClampCount(static_cast<OBSTRING*>(c.editObject)->GetTextInt(), kMostPayments));
}

void SlidePayment(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    if (line && c.sliderObject) line->payment = c.sliderObject->GetValueFloat();
}

void StepPaymentCount(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    if (!line) return;
    const std::int32_t step = c.shiftDown ? kShiftStep : 1;
    const std::int32_t count = line->count;
    line->count = std::int16_t(c.object->obUdef != 0 ? std::min(count + step, kMostPayments) : std::max(count - step, 1));
}

// 0x46B: the no-limit box; cleared, the schedule's own count comes back.
void SwitchNoLimit(ActionContext& c) {
    TradeItem* line = ComposedOfferLine(c.screenMode);
    if (!line) return;
    if (c.object->IsSelected()) {
        line->count = 0;
    } else if (const std::int32_t count = DefaultPaymentCount(line->frequency); count >= 0) {
        line->count = std::int16_t(count);
    }
}

// ---- The offer's validity ----

void ChooseValidity(ActionContext& c) {
    if (c.offer)
        c.offer->expiryChoice = std::uint8_t(std::clamp(c.object->GetValue(), 0, std::int32_t(kOfferValidityDays.size()) - 1));
}

}  // namespace

void RegisterOfferEditorActions(ActionTables& tables) {
    // The remembered entries of 0x445 ... 0x4DE are value choices of the interface's values.
    ActionTable& change = tables.change;
    change.Register(0x447, ChooseTradeItem);
    change.Register(0x467, TypePaymentCount);
    change.Register(0x46D, SlidePayment);
    change.Register(0x470, ChooseSchedule);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x445, AddTreatyRow);
    doubleClick.Register(0x447, AddRow<OfferHalf::kItemTradeLine>);
    doubleClick.Register(0x448, AddRow<OfferHalf::kItemTech>);
    doubleClick.Register(0x449, AddRow<OfferHalf::kItemUnitClass>);
    doubleClick.Register(0x44A, AddRow<OfferHalf::kItemUnit>);
    doubleClick.Register(0x462, AddRow<OfferHalf::kItemHexList>);
    doubleClick.Register(0x463, RecomputeSide);
    doubleClick.Register(0x4DE, AddRow<OfferHalf::kItemUnitClass>);
    doubleClick.Register(0x4FB, AddTreatyOrRecompute);

    ActionTable& click = tables.click;
    click.Register(0x469, StepPaymentCount);
    click.Register(0x46B, SwitchNoLimit);
    click.Register(0x46C, AddRememberedEntry);
    click.Register(0x4FD, ChooseValidity);
}

}  // namespace vt
