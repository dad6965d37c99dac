// A unit's combat values, from its ratings and size: the one formula every routine that changes
// one of those figures uses, so that every machine gets the same bits.
#pragma once

namespace vt {

struct Unit;

// Unit::combatValue = (quality + 0.2) x strength x sqrt((condition + 0.8) x (equipment + 1)) x
// min(readiness + 0.2, 1.3), evaluated left to right; Unit::combatValueNow is that reduced by the
// damage (x (1.01 - damage)) when there is damage. The cached combat context is then stale.
void ComputeCombatValues(Unit& unit);

}  // namespace vt
