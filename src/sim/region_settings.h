// The region setting commands: each stores one or a few fields of the region's state copy of the
// pass (pending at posting, confirmed at the execution minute). They are one table, a row per
// field written, with where the field lies, how the command's words fill it, and what the
// command may ask for. ApplyRegionSetting (sim/command_executor.h) runs it.
//
// A command from a peer can carry any words, so every index is checked against its array and
// every rate against what the game's own controls can ask for; a command that fails a check
// changes nothing (the executor still counts it).
#pragma once

#include <cstdint>
#include <vector>

#include "regions/budget.h"
#include "regions/region_state.h"  // the DEFCON range

namespace vt {

// No command may raise the overall tax rate above this.
inline constexpr float kMaxOverallTaxRate = 1.0f;
// The highest level the spending controls offer (social, military, research and the four
// further spending rates); 1.0 is the base.
inline constexpr float kMaxSpendingLevel = 2.0f;

// The codes the region setting table serves, each once, in table order.
std::vector<std::uint32_t> RegionSettingCodes();

}  // namespace vt
