// The daily look round of a unit in its minute update: who sees it, then what it sees. Under open
// sight (no fogofwar:) every region sees every unit, and nothing changes.
#include "sim/visibility.h"
#include "units/unit.h"
#include "units/update/minute_update.h"
#include "world/game_setup.h"
#include "world/world.h"

namespace vt {

void RunSpottingRefresh(MinuteUpdateContext& context) {
    Unit& unit = *context.unit;
    if (!(TheWorld().gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) || unit.classId == 0) return;
    LookRound(unit);
}

}  // namespace vt
