// The scenario's scripted events: the minute pass, the catch-up pass at game start, and one run of
// an event (filters, linked events, the action or condition, and the common end with its news).
// Events run on every machine at the same minute and post no commands of their own; whatever
// they draw comes from the event id and the game seed, so every machine draws alike.
#include "sim/scenario_event.h"

#include "regions/news.h"
#include "regions/news_services.h"
#include "regions/region.h"
#include "sim/scenario_event_run.h"
#include "sim/transport.h"
#include "world/world.h"

namespace vt {
namespace {

constexpr std::int32_t kLowestEventNews = 1;
constexpr std::int32_t kHighestEventNews = 3999;
// News of an event is posted only when it runs at most this many minutes after its due minute, so
// the catch-up pass of a long-started game does not flood the inboxes with old news.
constexpr std::uint32_t kNewsLateness = 1;
constexpr std::uint8_t kNewsFlagsToOneRegion = NewsTemplate::emailFlag | NewsTemplate::objectiveFlag |
                                               NewsTemplate::briefingFlag;
constexpr std::uint8_t kNewsCategoryToObject = 2;
constexpr std::uint32_t kConditionAction = 45;
constexpr std::uint32_t kLastActionCode = 75;
// The minute counter from which the catch-up pass counts as catching up (at minute 0 or 1 the
// game has only just begun, and its events are not late).
constexpr std::uint32_t kCatchUpFromMinute = 2;

// Dissolved, and neither empty nor defunct: a region whose record still plays but that the
// events leave alone unless they allow it.
bool IsDissolvedInPlay(const Region& region) { return (region.regionFlags & kRegionDissolved) && region.IsLive(); }

// An event's linked event has fired; a missing one has not.
bool LinkedFired(std::uint32_t eventId) {
    const ScenarioEvent* linked = FindScenarioEventById(eventId);
    return linked && linked->HasFired();
}

bool LinkedEventsAllow(const ScenarioEvent& event) {
    if (event.linkedEventId == 0) return true;
    const bool first = LinkedFired(event.linkedEventId);
    if (event.secondLinkedEventId == 0) return first;
    if (event.eventFlags & ScenarioEvent::eitherLinked) return first || LinkedFired(event.secondLinkedEventId);
    return first && LinkedFired(event.secondLinkedEventId);
}

// The relation filters against an object region of another slot.
bool ObjectRelationAllows(std::uint32_t flags, const Region& subject, const Region& object) {
    if (object.slotIndex == subject.slotIndex) return true;
    const RegionState& state = subject.confirmedState;
    const bool allied = state.alliedSet.Has(object.slotIndex);
    const bool atWar = state.atWarSet.Has(object.slotIndex);
    if ((flags & ScenarioEvent::notAllied) && allied) return false;
    if ((flags & ScenarioEvent::alliedOrAtWar) && !allied && !atWar) return false;
    if ((flags & ScenarioEvent::notAtWar) && atWar && !allied) return false;
    return true;
}

// The relation filters without an object: the sets of the object record (the slot-0 record for
// id 0) against the regions in play; with no record at all only alliedOrAtWar passes.
bool NoObjectRelationAllows(std::uint32_t flags, const World& world, const Region* objectRecord) {
    if (!objectRecord) return !(flags & (ScenarioEvent::notAllied | ScenarioEvent::notAtWar));
    const RegionState& state = objectRecord->confirmedState;
    const bool allied = state.alliedSet.Intersects(world.activeRegions);
    const bool atWar = state.atWarSet.Intersects(world.activeRegions);
    if ((flags & ScenarioEvent::notAllied) && allied) return false;
    if ((flags & ScenarioEvent::alliedOrAtWar) && !allied && !atWar) return false;
    if ((flags & ScenarioEvent::notAtWar) && atWar) return false;
    return true;
}

// The news an action left, posted at the common end.
void PostEventNews(World& world, const ScenarioEventRun& run) {
    const ScenarioEvent& event = run.event;
    const std::int32_t t = run.newsTemplate;
    if (t < kLowestEventNews || t > kHighestEventNews) return;
    const NewsTemplate* newsTemplate = world.NewsTemplateById(std::uint32_t(t));
    if (!newsTemplate || !run.subject) return;
    if (std::uint64_t(run.minute) > std::uint64_t(event.dueMinute) + kNewsLateness) return;
    NewsServices& news = TheNewsServices();
    const std::uint32_t* p = reinterpret_cast<const std::uint32_t*>(run.newsParams);
    const std::uint32_t templateId = std::uint32_t(t);
    constexpr std::uint32_t kDuringSetup = 1;
    const bool toAll = (newsTemplate->flags & NewsTemplate::newsFlag) != 0;
    if (newsTemplate->flags & kNewsFlagsToOneRegion) {
        if (run.object && run.objectSlot != 0 && newsTemplate->category == kNewsCategoryToObject) {
            news.PostNews(*run.object, run.subjectSlot, templateId, nullptr, p[0], p[1], p[2], p[3], 0, 0,
                          event.eventId, kDuringSetup);
            return;
        }
        const std::uint8_t about = run.objectSlot != 0 ? run.objectSlot : run.subjectSlot;
        news.PostNews(*run.subject, about, templateId, nullptr, p[0], p[1], p[2], p[3], 0, 0, event.eventId,
                      kDuringSetup);
        if (toAll)
            news.PostNewsToAll(*run.subject, 0, templateId, templateId, templateId, p[0], p[1], p[2], p[3],
                               event.eventId, kDuringSetup);
    } else if (toAll) {
        news.PostNewsToAll(*run.subject, templateId, templateId, templateId, templateId, p[0], p[1], p[2], p[3],
                           event.eventId, kDuringSetup);
    }
}

// The codes that do nothing: gaps in the table and anything past its end.
bool IsIdleActionCode(std::uint32_t action) {
    switch (action) {
        case 23:
        case 28:
        case 50:
        case 51:
        case 52:
        case 58: return true;
        default: return action > kLastActionCode;
    }
}

// Where this minute's pass starts: past the leading events that were due before an earlier pass
// of this game. An event's due minute moves only when it runs (in a minute pass at its due
// minute, or in the catch-up pass, which rewinds the cursor), so an event due before the minute
// counter stays behind it for good; command 0x131 and the actions that re-arm an event change its
// fired bit and count, never its due minute, and so cannot make one of them due again.
ScenarioEventNode* FirstLiveEvent(World& world, std::uint32_t minute) {
    auto& list = world.scenarioEvents;
    ScenarioEventCursor& cursor = world.scenarioEventCursor;
    if (!cursor.valid || cursor.minute > minute || cursor.count != list.Count()) {
        cursor.node = list.Head();
        cursor.valid = true;
    }
    while (cursor.node && (!cursor.node->event.get() || cursor.node->event->dueMinute < minute))
        cursor.node = list.Next(cursor.node);
    cursor.minute = minute;
    cursor.count = list.Count();
    return cursor.node;
}

void RunMinutePass(World& world) {
    const std::uint32_t minute = world.simulation.minute;
    const std::uint32_t seed = world.gameSetup.gameSeed;
    auto& list = world.scenarioEvents;
    for (ScenarioEventNode* node = FirstLiveEvent(world, minute); node; node = list.Next(node)) {
        ScenarioEvent* event = node->event.get();
        if (!event) continue;
        if (event->dueMinute > minute) break;
        if (event->dueMinute < minute) continue;
        if (event->delayRange != 0) {
            if (!(event->eventFlags & ScenarioEvent::delayDrawn)) {
                event->delayRange = DrawScenarioEventDelay(event->eventId, seed, event->delayRange);
                event->eventFlags |= ScenarioEvent::delayDrawn;
            }
            event->delayRange -= 1;
            if (event->delayRange != 0) {
                event->dueMinute = minute + 1;
                continue;
            }
        }
        event->Execute(0);
        if ((event->eventFlags & ScenarioEvent::repeat) && !event->HasFired()) {
            if (event->repeatCount != 0 && --event->repeatCount == 0) event->eventFlags &= ~ScenarioEvent::repeat;
            event->dueMinute = minute + 1;
        }
    }
}

void RunCatchUpPass(World& world) {
    const std::uint32_t minute = world.simulation.minute;
    auto& list = world.scenarioEvents;
    for (ScenarioEventNode* node = list.Head(); node; node = list.Next(node)) {
        ScenarioEvent* event = node->event.get();
        if (!event) continue;
        if (event->dueMinute > minute) break;
        if (event->dueMinute == minute) continue;  // this minute's pass runs it
        event->Execute(1);
        if ((event->eventFlags & ScenarioEvent::repeat) && !event->HasFired()) {
            const std::uint32_t elapsed = minute - event->dueMinute;
            if (event->repeatCount != 0 && event->repeatCount <= elapsed) {
                event->repeatCount = 0;
                event->eventFlags &= ~ScenarioEvent::repeat;
            } else {
                if (event->repeatCount != 0) event->repeatCount -= elapsed;
                event->dueMinute = minute;
            }
        }
        event->delayRange = 0;
    }
    // Due minutes moved: the next minute pass starts again from the head.
    world.scenarioEventCursor.Reset();
}

}  // namespace

std::uint32_t DrawScenarioEventDelay(std::uint32_t eventId, std::uint32_t gameSeed, std::uint32_t range) {
    if (range == 0) return 0;
    return (eventId * eventId + gameSeed) % range + 1;
}

ScenarioEvent* FindScenarioEventById(std::uint32_t eventId) {
    for (ScenarioEventNode* node : TheWorld().scenarioEvents) {
        ScenarioEvent* event = node->event.get();
        if (event && event->eventId == eventId) return event;
    }
    return nullptr;
}

void ScenarioEvent::Execute(std::uint32_t catchUp) {
    World& world = TheWorld();
    const Simulation& sim = world.simulation;
    const bool network = IsNetworkGame();
    if (action == 0) return;
    if (network && (subjectId == -1 || objectId == -1)) return;
    if (network && (eventFlags & singlePlayerOnly)) return;
    if ((eventFlags & notInCampaign) && (world.gameSetup.ruleFlags & GameSetup::RuleFlag::campaigngame)) return;

    Region* subject = subjectId == -1 ? world.localRegion : world.FindRegionById(std::uint32_t(subjectId));
    if (!subject) return;
    const bool dueNow = dueMinute == sim.minute;
    if ((eventFlags & subjectNotHuman) && subject->IsHuman() && dueNow) return;
    if (!(eventFlags & allowDefunct) && !subject->IsLive()) return;
    if (IsDissolvedInPlay(*subject) && !(eventFlags & allowDissolved)) return;

    Region* objectRecord = objectId == -1 ? world.localRegion : world.FindRegionById(std::uint32_t(objectId));
    Region* object = objectId != 0 ? objectRecord : nullptr;
    const bool inCatchUp = catchUp == 1 && sim.minute >= kCatchUpFromMinute;
    if ((eventFlags & catchUpOnly) && !inCatchUp) return;
    if ((eventFlags & notInCatchUp) && inCatchUp) return;

    if (object) {
        if (!(eventFlags & allowDefunct) && !object->IsLive()) return;
        if (!ObjectRelationAllows(eventFlags, *subject, *object)) return;
        if ((eventFlags & objectNotHuman) && object->IsHuman() && dueNow) return;
        if (IsDissolvedInPlay(*object) && !(eventFlags & allowDissolved)) return;
    } else if (!NoObjectRelationAllows(eventFlags, world, objectRecord)) {
        return;
    }
    if (!LinkedEventsAllow(*this)) return;

    eventFlags = (eventFlags & ~fired) | hasStarted;
    const bool subjectWasGone = !subject->IsLive();
    const bool objectWasGone = object && !object->IsLive();

    ScenarioEventRun run{*this};
    run.subject = subject;
    run.object = object;
    run.subjectSlot = subject->slotIndex;
    run.objectSlot = object ? object->slotIndex : 0;
    run.catchUp = inCatchUp;
    run.minute = sim.minute;
    run.newsParams[0] = run.subjectSlot;
    run.newsParams[1] = run.objectSlot;

    ScenarioActionEnd end = ScenarioActionEnd::kCommonEnd;
    if (action == kConditionAction) TestScenarioCondition(run);
    else if (!IsIdleActionCode(action) && !RunRegionEventAction(run, end)) RunMapEventAction(run, end);
    if (end == ScenarioActionEnd::kReturnAtOnce) return;

    // The common end: only conditions keep repeating once they have run.
    if (action != kConditionAction) eventFlags &= ~repeat;
    if (subjectWasGone && subject->IsLive()) subject->regionFlags &= ~kRegionDissolved;
    if (objectWasGone && object->IsLive()) object->regionFlags &= ~kRegionDissolved;
    PostEventNews(world, run);
}

void Simulation::RunScenarioEvents(std::uint32_t catchUp) {
    World& world = TheWorld();
    if (catchUp) RunCatchUpPass(world);
    else RunMinutePass(world);
}

}  // namespace vt
