// The trade, production and budget panels: slide bars and step buttons that set the local
// region's trade settings per product, its research and military spending, the switches that let
// its advisers build on their own, and the switch between annual and daily money figures.
//
// Every change is a game command in the local region's name; posting applies it to the pending
// copy at once, so the step buttons, which read the region operand's pending copy, step from what
// the player last chose even before the command executes.
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/interface_state.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/game_command.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr float kBuyLevelRaise = 1.01f;
constexpr float kBuyLevelLower = 0.99f;
constexpr float kSaleShareStep = 0.01f;
constexpr float kLowestPriceFactor = 0.01f;
constexpr float kLowestMinExportShare = 0.01f;  // of the world market's full cost

bool IsProduct(std::int32_t p) { return IsIndexOf(p, kProductsUsed); }

// 0x10D: the money figures annual or daily; the refresh divides by the new figure.
void ToggleDailyFigures(ActionContext&) {
    TheOptions().panelFlags ^= Options::PanelFlag::dayannual;
    TheInterface().TakeFigureScaleFromOptions();
}

// 0x119: the advisers may build units of kind obUdef on their own.
void SetAutoBuildSwitch(ActionContext& c) {
    PostLocalCommand(CMD_SET_BUILD_SWITCH, {std::uint32_t(c.object->obUdef), c.ObjectSelectedWord()});
}

// 0x151: the product of the slot's first context value, flag 0x4 of its trade settings.
void SetProductFlag4(ActionContext& c) {
    PostLocalCommand(CMD_SET_PRODUCT_FLAG_4, {std::uint32_t(c.context0), c.ObjectSelectedWord()});
}

// The slide bars that send their value for the value operand's product as it is.
template <std::uint32_t Code>
void PostProductSlider(ActionContext& c) {
    float value = 0.0f;
    if (SliderValue(c, value)) PostLocalIndexedFloat(Code, std::uint32_t(c.value), value);
}

// 0x181: the slide bar shows the stock wanted; the command carries the difference the next day
// adds to the local region's stock.
void SetStockChange(ActionContext& c) {
    const Region* local = LocalRegion();
    float wanted = 0.0f;
    if (!local || !IsProduct(c.value) || !SliderValue(c, wanted)) return;
    PostLocalIndexedFloat(CMD_SET_PRODUCT_EXPORT_TRANSFER, std::uint32_t(c.value),
                          wanted - local->productRecords[c.value].stock);
}

// 0x182: the lowest export price, never below a hundredth of the world market's full cost.
void SetMinExportPrice(ActionContext& c) {
    const WorldMarket* market = TheWorld().worldMarket;
    float value = 0.0f;
    if (!market || !IsProduct(c.value) || !SliderValue(c, value)) return;
    const float floor = kLowestMinExportShare * market->products[c.value].wmfullcost;
    PostLocalIndexedFloat(CMD_SET_PRODUCT_MIN_EXPORT_PRICE, std::uint32_t(c.value), std::max(value, floor));
}

// 0x187: the buy level stepped by 1 % up (obUdef not 0) or down, within 0 .. the price limit.
void StepBuyLevel(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsProduct(c.value) || !TheWorld().worldMarket) return;
    const float factor = c.object->obUdef != 0 ? kBuyLevelRaise : kBuyLevelLower;
    float level = pending->productSettings[c.value].maxImportPrice * factor;
    const float limit = GetProductPriceLimit(c.value);
    if (level > limit) level = limit;
    if (level < 0.0f) level = 0.0f;
    PostLocalIndexedFloat(CMD_SET_PRODUCT_MAX_IMPORT_PRICE, std::uint32_t(c.value), level);
}

// 0x188: the price factor, never below 0.01.
void SetPriceFactor(ActionContext& c) {
    float value = 0.0f;
    if (SliderValue(c, value))
        PostLocalIndexedFloat(CMD_SET_PRODUCT_PRICE_FACTOR, std::uint32_t(c.value), std::max(value, kLowestPriceFactor));
}

// 0x1CA: research spending rate obUdef.
void SetResearchSpending(ActionContext& c) {
    float value = 0.0f;
    if (SliderValue(c, value)) PostLocalIndexedFloat(CMD_SET_RESEARCH_SPENDING, std::uint32_t(c.object->obUdef), value);
}

// 0x28C: the sale share stepped by 0.01 up (obUdef not 0) or down, within 0 .. 1.
void StepSaleShare(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsProduct(c.value)) return;
    const float step = c.object->obUdef != 0 ? kSaleShareStep : -kSaleShareStep;
    const float share = std::clamp(pending->productSettings[c.value].exportShare + step, 0.0f, 1.0f);
    PostLocalIndexedFloat(CMD_SET_PRODUCT_EXPORT_SHARE, std::uint32_t(c.value), share);
}

// 0x37D: military salaries, and the pending budget at once.
void SetMilitarySalaries(ActionContext& c) {
    float value = 0.0f;
    if (!SliderValue(c, value)) return;
    PostLocalFloat(CMD_SET_MILITARY_SALARIES, value);
    RecomputeLocalBudget();
}

}  // namespace

void RegisterEconomyActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x10D, ToggleDailyFigures);
    click.Register(0x119, SetAutoBuildSwitch);
    click.Register(0x151, SetProductFlag4);

    ActionTable& change = tables.change;
    change.Register(0x139, PostProductSlider<CMD_SET_PRODUCT_VALUE_8>);
    change.Register(0x16D, PostProductSlider<CMD_SET_PRODUCT_EXPORT_SHARE>);
    change.Register(0x17A, PostProductSlider<CMD_SET_PRODUCT_VALUE_28>);
    change.Register(0x17B, PostProductSlider<CMD_SET_PRODUCT_VALUE_32>);
    change.Register(0x181, SetStockChange);
    change.Register(0x182, SetMinExportPrice);
    change.Register(0x186, PostProductSlider<CMD_SET_PRODUCT_MAX_IMPORT_PRICE>);
    change.Register(0x187, StepBuyLevel);
    change.Register(0x188, SetPriceFactor);
    change.Register(0x189, PostProductSlider<CMD_SET_PRODUCT_VALUE_4>);
    change.Register(0x1CA, SetResearchSpending);
    change.Register(0x28C, StepSaleShare);
    change.Register(0x37D, SetMilitarySalaries);
}

}  // namespace vt
