#include "sim/scenario_event.h"

#include "world/world.h"

namespace vt {

ScenarioEvent* FindScenarioEventById(std::uint32_t eventId) {
    for (ScenarioEventNode* node : TheWorld().scenarioEvents) {
        ScenarioEvent* event = node->event.get();
        if (event && event->eventId == eventId) return event;
    }
    return nullptr;
}

}  // namespace vt
