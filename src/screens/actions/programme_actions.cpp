// The government panels' economy controls (the extra spending levels, a product's price factor,
// the mobilisation choice), research queued and the technology the research views show, and the
// programmes run over many facilities at once (complexes raised or lowered, facilities switched
// on or off in an area).
#include <algorithm>
#include <cstdint>

#include "gui/hap_object.h"
#include "regions/budget.h"
#include "regions/region.h"
#include "regions/research.h"
#include "screens/actions/interface_actions.h"
#include "screens/actions/region_commands.h"
#include "screens/events/action_context.h"
#include "screens/events/event_services.h"
#include "screens/interface_state.h"
#include "sim/game_command.h"
#include "world/hex.h"
#include "world/world.h"

namespace vt {

namespace {

constexpr std::int32_t kSpendingLevels = 4;   // RegionState::spendingRates
constexpr float kSpendingLevelStep = 0.02f;
constexpr float kHighestSpendingLevel = 2.0f;
constexpr float kPriceFactorStep = 0.01f;
constexpr float kLowestPriceFactor = 0.01f;
constexpr std::int32_t kKeep = kKeepCurrent;
constexpr std::int32_t kAtMouse = -1;

// ---- Economy ----

// 0x939, 0x93A: spending level `value` up or down by 0.02, within 0 .. 2.0 (posted at a bound
// too).
template <bool Raise>
void StepSpendingLevel(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsIndexOf(c.value, kSpendingLevels)) return;
    const float level = pending->spendingRates[c.value];
    const float v = Raise ? std::min(kHighestSpendingLevel, level + kSpendingLevelStep)
                          : std::max(0.0f, level - kSpendingLevelStep);
    PostLocalIndexedFloat(CMD_SET_FLOAT_SETTING, std::uint32_t(c.value), v);
}

// 0x933: spending level obUdef from the slide bar.
void SlideSpendingLevel(ActionContext& c) {
    float value = 0.0f;
    if (SliderValue(c, value)) PostLocalIndexedFloat(CMD_SET_FLOAT_SETTING, std::uint32_t(c.object->obUdef), value);
}

// 0x969: the price factor of product `value` stepped by 0.01 up (obUdef not 0) or down, within
// 0.01 .. the region's highest price factor for it.
void StepPriceFactor(ActionContext& c) {
    const RegionState* pending = PendingOf(c);
    if (!pending || !IsIndexOf(c.value, kProductsUsed) || !TheWorld().worldMarket) return;
    const float step = c.object->obUdef != 0 ? kPriceFactorStep : -kPriceFactorStep;
    const float v = pending->productSettings[c.value].priceFactor + step;
    const float limit = GetProductPriceFactor(*c.region, c.value);
    PostLocalIndexedFloat(CMD_SET_PRODUCT_PRICE_FACTOR, std::uint32_t(c.value),
                          std::max(kLowestPriceFactor, std::min(v, limit)));
}

// 0x959: the mobilisation choice the object's value names.
void ChooseMobilisation(ActionContext& c) {
    PostLocalCommand(CMD_SET_SETTING_BYTE_B, {std::uint32_t(c.object->GetValue())});
}

// ---- Research ----

// Ids from 1 up name an item; QueueResearch refuses those past its tables itself.
void Queue(std::int32_t item, std::uint32_t kind) {
    Region* local = LocalRegion();
    if (local && item > 0) TheEventServices().QueueResearch(*local, std::uint32_t(item), kind);
}

// 0x9DC: a technology on the technology tab, a unit design on any other.
void QueueShownResearch(ActionContext& c) {
    Queue(c.value, ShownResearchKind());
}

// 0xA27: always a technology.
void QueueTechnology(ActionContext& c) { Queue(c.value, ResearchProject::kTech); }

// The technology the research views and pop-ups show; they read it through the checked lookup.
void ChooseTechByValue(ActionContext& c) { TheInterface().panelTech = c.value; }
void ChooseTechByObjectValue(ActionContext& c) { TheInterface().panelTech = c.object->GetValue(); }
void ChooseTechByRowValue(ActionContext& c) { TheInterface().panelTech = c.object->value; }

// 0x98E: the technology of obUdef, shown in the research pop-up at the mouse.
void OpenTechPopup(ActionContext& c) {
    TheInterface().panelTech = c.object->obUdef;
    TheEventServices().OpenLayoutAt("POP_RES", kKeep, kAtMouse, kAtMouse, kKeep, 0);
}

// ---- Facility programmes ----

// 0xA61, 0xA62: the tens of `value` choose the area (1 the hex's theatre area, 2 its theatre, 3
// and more everywhere), the units the programme; 0xA61 only switches facilities on (0) or off
// (1), 0xA62 also raises (0) or lowers (1) complexes. Nothing without a hex, nor for a negative
// value (its remainder would name another programme).
template <std::int32_t FirstProgramme>
void RunFacilityProgramme(ActionContext& c) {
    const Region* local = LocalRegion();
    if (!c.hex || !local || c.value < 0) return;
    const std::uint32_t at = HexCoordOf(TheWorld(), *c.hex).Packed();
    TheEventServices().ManageFacilities(local->slotIndex, at, c.value / 10 + 1, c.value % 10 + FirstProgramme);
}

}  // namespace

void RegisterProgrammeActions(ActionTables& tables) {
    ActionTable& click = tables.click;
    click.Register(0x939, StepSpendingLevel<true>);
    click.Register(0x93A, StepSpendingLevel<false>);
    click.Register(0x9DC, QueueShownResearch);
    click.Register(0xA27, QueueTechnology);
    click.Register(0xA61, RunFacilityProgramme<2>);
    click.Register(0xA62, RunFacilityProgramme<0>);

    ActionTable& change = tables.change;
    change.Register(0x8DC, ChooseTechByValue);
    change.Register(0x933, SlideSpendingLevel);
    change.Register(0x959, ChooseMobilisation);
    change.Register(0x969, StepPriceFactor);

    ActionTable& doubleClick = tables.doubleClick;
    doubleClick.Register(0x8DA, ChooseTechByObjectValue);
    doubleClick.Register(0x8DB, ChooseTechByObjectValue);
    doubleClick.Register(0x98E, OpenTechPopup);
    doubleClick.Register(0x9C8, ChooseTechByRowValue);
    doubleClick.Register(0x9C9, ChooseTechByObjectValue);
}

}  // namespace vt
