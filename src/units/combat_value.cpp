/*
 * Derives a unit's stored combat values from its ratings, so call it after changing them.
 */
#include "units/combat_value.h"

#include <algorithm>
#include <cmath>

#include "units/unit.h"

namespace vt {

void ComputeCombatValues(Unit& unit) {
    // Readiness above 1.1 adds nothing more.
    const float value = (unit.quality + 0.2f) * unit.strength *
                        std::sqrt((unit.condition + 0.8f) * (unit.equipment + 1.0f)) *
                        std::min(unit.readiness + 0.2f, 1.3f);
    unit.combatValue = value;
    // Damage 0.25 leaves 0.76 of the value, damage 1 still 0.01.
    unit.combatValueNow = unit.damage > 0.0f ? value * (1.01f - unit.damage) : value;
    unit.ClearFlags3(kUnitCombatContextValid);
}

}  // namespace vt
