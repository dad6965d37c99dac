// The engagement phase of the minute update (RunEngagement): the values its steps share, and the
// wide-area search that ends its ring-search path.
#pragma once

#include <cstdint>

namespace vt {

struct MinuteUpdateContext;

struct EngagementState {
    float reaches[4] = {};             // weapon reach against categories 0..3, widened
    float reach = 0.0f;                // the largest of the four
    bool airEngagedAtStart = false;    // kUnitAirEngaged before the phase cleared it
    bool launched = false;             // a carried missile was launched this minute
    bool ownHexOnly = false;           // the order's option bit 0x800
    bool engaged = false;              // an attack took place
};

// The attack on the mission target hex, when the search around the unit found nothing and its
// order names no target unit (units/update/mission_target_hex.cpp): within reach it fires on the
// hex, out of reach with an order to attack it steps toward it, and a unit whose attack has no
// point is disengaged. Then the wide-area search runs.
void AttackMissionTargetHex(MinuteUpdateContext& context, EngagementState& state);

// The wide-area search: every few minutes, over the active units of the other regions within the
// unit's reach, the most rewarding hostile unit becomes the unit's recorded target (confirmed
// order's parameter and mission target); no shot is fired. Runs after the ring search, the
// ordered target and the mission target hex have engaged nothing.
void RunWideAreaSearch(MinuteUpdateContext& context, EngagementState& state);

}  // namespace vt
