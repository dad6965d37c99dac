// Scenario events: one 88-byte record per SEVENTS row, stored whole in game images (so every offset
// is part of the save format), and the node that keeps them in the World's event list sorted by
// due minute, then falling priority, then id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "world/containers.h"
#include "world/record_heap.h"

namespace vt {

struct ScenarioEvent {
    std::uint32_t dueMinute;    // absolute once loaded (the row gives it relative to the load)
    std::uint32_t delayRange;   // range of the random extra delay; at run time the delay left
    std::uint32_t action;       // 1..75; 0 never runs
    std::int32_t value;         // mostly the news template posted when the action takes effect
    std::int32_t subjectId;     // region id; -1 = the local player's region
    std::int32_t objectId;      // region id; -1 = the local player's region; 0 = none
    std::uint32_t eventFlags;
    std::uint32_t linkedEventId;
    std::uint32_t eventId;      // the row's first column; also the last sort key
    std::int16_t priority;      // among events due at one minute, higher first
    std::int8_t choice;         // set by the choice action, read by conditions and the mail list
    std::uint8_t reserved39;
    std::uint32_t secondLinkedEventId;
    std::uint32_t repeatCount;  // re-runs left for a repeating event; 0 = unlimited
    std::uint8_t reserved48[8];
    std::int32_t intParams[4];
    float floatParams[4];

    // Runs the event once: the filters, the linked events, the action or condition and the common
    // end with its news (sim/scenario_event.cpp). `catchUp` is 1 in the catch-up pass at game start.
    void Execute(std::uint32_t catchUp);
    bool HasFired() const { return (eventFlags & fired) != 0; }

    // eventFlags bits from the row.
    static constexpr std::uint32_t notAllied = 0x1;
    static constexpr std::uint32_t alliedOrAtWar = 0x2;
    static constexpr std::uint32_t notAtWar = 0x4;
    static constexpr std::uint32_t subjectNotHuman = 0x8;
    static constexpr std::uint32_t objectNotHuman = 0x10;
    static constexpr std::uint32_t allowDefunct = 0x20;
    static constexpr std::uint32_t allowDissolved = 0x40;
    static constexpr std::uint32_t repeat = 0x80;
    static constexpr std::uint32_t catchUpOnly = 0x100;
    static constexpr std::uint32_t notInCatchUp = 0x200;
    static constexpr std::uint32_t eitherLinked = 0x400;
    static constexpr std::uint32_t singlePlayerOnly = 0x800;
    static constexpr std::uint32_t invertCondition = 0x1000;
    static constexpr std::uint32_t notInCampaign = 0x2000;
    // eventFlags bits of the run time.
    static constexpr std::uint32_t delayDrawn = 0x20000000;
    static constexpr std::uint32_t hasStarted = 0x40000000;
    static constexpr std::uint32_t fired = 0x80000000;
};

static_assert(sizeof(ScenarioEvent) == 88);
static_assert(std::is_trivially_copyable_v<ScenarioEvent>);
static_assert(offsetof(ScenarioEvent, dueMinute) == 0);
static_assert(offsetof(ScenarioEvent, delayRange) == 4);
static_assert(offsetof(ScenarioEvent, action) == 8);
static_assert(offsetof(ScenarioEvent, value) == 12);
static_assert(offsetof(ScenarioEvent, subjectId) == 16);
static_assert(offsetof(ScenarioEvent, objectId) == 20);
static_assert(offsetof(ScenarioEvent, eventFlags) == 24);
static_assert(offsetof(ScenarioEvent, linkedEventId) == 28);
static_assert(offsetof(ScenarioEvent, eventId) == 32);
static_assert(offsetof(ScenarioEvent, priority) == 36);
static_assert(offsetof(ScenarioEvent, choice) == 38);
static_assert(offsetof(ScenarioEvent, reserved39) == 39);
static_assert(offsetof(ScenarioEvent, secondLinkedEventId) == 40);
static_assert(offsetof(ScenarioEvent, repeatCount) == 44);
static_assert(offsetof(ScenarioEvent, reserved48) == 48);
static_assert(offsetof(ScenarioEvent, intParams) == 56);
static_assert(offsetof(ScenarioEvent, floatParams) == 72);

inline constexpr std::int32_t kScenarioPriorityBase = 100;

// A node of the scenario event list. The keys are copied when the node is made and stay as they
// are when the event is re-armed later.
struct ScenarioEventNode : ListNode {
    Ref<ScenarioEvent> event;
    std::int32_t dueMinute;
    std::int32_t priorityKey;  // 100 - the event's priority: higher priorities sort first
    std::int32_t tieBreak;

    ScenarioEventNode() = default;
    ScenarioEventNode(ScenarioEvent* event_, std::int32_t dueMinute_, std::int32_t priorityKey_,
                      std::int32_t tieBreak_)
        : ListNode{}, event(event_), dueMinute(dueMinute_), priorityKey(priorityKey_), tieBreak(tieBreak_) {}

    // The node the loaders make for an event: its due minute, 100 - its priority and its id.
    static ScenarioEventNode* MakeFor(ScenarioEvent* event);

    // Signed keys, compared in order; equal keys are not less, so equal events keep arrival order.
    bool LessThan(const ScenarioEventNode& other) const {
        if (dueMinute != other.dueMinute) return dueMinute < other.dueMinute;
        if (priorityKey != other.priorityKey) return priorityKey < other.priorityKey;
        return tieBreak < other.tieBreak;
    }
    std::uint32_t GetItem() const { return event.offset(); }
};

static_assert(sizeof(ScenarioEventNode) == 28);
// List records derive from ListNode, so they are not standard-layout and offsetof on them is only
// conditionally supported; g++ supports it, and the checks guard the layout.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(ScenarioEventNode, event) == 12);
static_assert(offsetof(ScenarioEventNode, dueMinute) == 16);
static_assert(offsetof(ScenarioEventNode, priorityKey) == 20);
static_assert(offsetof(ScenarioEventNode, tieBreak) == 24);
#pragma GCC diagnostic pop

inline ScenarioEventNode* ScenarioEventNode::MakeFor(ScenarioEvent* event) {
    return NewRecord<ScenarioEventNode>(event, static_cast<std::int32_t>(event->dueMinute),
                                        kScenarioPriorityBase - event->priority,
                                        static_cast<std::int32_t>(event->eventId));
}

// Frees an unlinked node and the event it holds (the list owns both).
inline void FreeScenarioEventNode(ScenarioEventNode* node) {
    if (!node) return;
    RecordFree(node->event.get(), sizeof(ScenarioEvent));
    RecordFree(node, sizeof(ScenarioEventNode));
}

// Empties the scenario event list, freeing every node and its event.
inline void ClearScenarioEvents(IntrusiveList<ScenarioEventNode>& list) {
    list.ClearWith(FreeScenarioEventNode);
}

// The random extra delay an event waits after its due minute, drawn from its id and the game seed
// alone, so that every machine draws the same: (id x id + seed) mod range, plus 1 for the minute
// the countdown takes at the due minute itself.
std::uint32_t DrawScenarioEventDelay(std::uint32_t eventId, std::uint32_t gameSeed, std::uint32_t range);

// The first event of the current World's list, from its head, whose id is `eventId`; null when
// none has it.
ScenarioEvent* FindScenarioEventById(std::uint32_t eventId);

}  // namespace vt
