// Rebuilding the tech-effect rows. The products are taken in the order the techs are visited and
// in the thread's rounding mode (the game's), so every machine gets the same bits.
#include "world/tech_effects.h"

#include <algorithm>

#include "regions/region.h"
#include "world/world.h"

namespace vt {
namespace {

void ApplyTechEffect(int code, float value, float* row, std::uint32_t& flags) {
    if (code >= kFirstFlagEffect && code < kFirstFlagEffect + kFlagEffectCount) {
        flags |= 1u << (code - kFirstFlagEffect);
    } else if (code >= kFirstScaledEffect && code < kTechEffects) {
        row[code] = (value + 1.0f) * row[code];
    }
}

// Tech 0 is everybody's; the others count only for the regions that know them.
bool TechCountsFor(const Tech& tech, int techIndex, const Region& region) {
    if (!tech.defined) return false;
    return techIndex == 0 || TechKnownBySlot(tech, region.slotIndex);
}

void ComputeRegionTechEffects(const Tech* techs, int techCount, Region& region, float* row) {
    std::fill(row, row + kTechEffects, 1.0f);
    for (int t = 0; t < techCount; ++t) {
        const Tech& tech = techs[t];
        if (!TechCountsFor(tech, t, region)) continue;
        for (int e = 0; e < 2; ++e)
            ApplyTechEffect(tech.effectKinds[e], tech.effectValues[e], row, region.techFlags);
    }
}

}  // namespace

void World::ComputeTechEffects() {
    // Both counts may come from a saved game: keep them inside the tables.
    const int lastSlot = std::min(simulation.regionCount, kRegionSlots - 1);
    const int techCount = techs ? std::clamp(simulation.techCount, 0, kTechCount) : 0;
    for (int slot = 1; slot <= lastSlot; ++slot) {
        Region* region = regionsBySlot[slot];
        if (!region || region->regionType == kRegionEmpty) continue;
        ComputeRegionTechEffects(techs, techCount, *region, techEffects[slot]);
    }
}

}  // namespace vt
