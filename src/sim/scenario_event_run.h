// One run of a scenario event once it has passed its filters: the regions it names, whether it
// runs in the catch-up pass, and the news its action leaves for the common end. The schedule and
// the filters (sim/scenario_event.cpp) make it; the actions and the conditions fill in the news.
#pragma once

#include <cstdint>

namespace vt {

struct Region;
struct ScenarioEvent;

struct ScenarioEventRun {
    ScenarioEvent& event;
    Region* subject = nullptr;        // the subject region, found by the filters
    Region* object = nullptr;         // null when there is no object (objectId 0 or not found)
    std::uint8_t subjectSlot = 0;
    std::uint8_t objectSlot = 0;      // 0 without an object
    bool catchUp = false;             // the catch-up pass at a minute counter of 2 or more
    std::uint32_t minute = 0;         // the minute counter
    std::int32_t newsTemplate = 0;    // chosen by the action; 0 posts nothing
    std::int32_t newsParams[4] = {};  // subject slot, object slot, 0, 0 unless the action changes them

    // The event has fired; with its news template (the event's value) for the common end.
    void Fire();
    void FireWithNews();
    // The filters found a subject / an object region with a slot.
    bool HasSubject() const { return subject && subjectSlot != 0; }
    bool HasObject() const { return object && objectSlot != 0; }
};

// How an action ends: at the common end (repeat cleared unless a condition, dissolved flags, news),
// or at once with nothing more done (the event keeps `repeat`).
enum class ScenarioActionEnd : std::uint8_t { kCommonEnd, kReturnAtOnce };

// The actions on regions, diplomacy, government, region figures, other events and the game
// (sim/scenario_actions_regions.cpp). False when `action` is none of theirs.
bool RunRegionEventAction(ScenarioEventRun& run, ScenarioActionEnd& end);
// The actions on hexes, units, facilities, technologies and hotspots
// (sim/scenario_actions_map.cpp). False when `action` is none of theirs.
bool RunMapEventAction(ScenarioEventRun& run, ScenarioActionEnd& end);
// Action 45: tests the condition of intParams[0] and sets `fired` (and the news) when it holds,
// inverted under `invertCondition` (sim/scenario_conditions.cpp).
void TestScenarioCondition(ScenarioEventRun& run);

}  // namespace vt
