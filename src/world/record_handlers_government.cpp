// Handlers of the government, news, AI and event sections: the cabinet's priorities and concerns,
// treaty types, the world organisation's treaties and votes, news templates, the computer
// player's tables and scenario events.
#include "platform/log.h"
#include "regions/news.h"
#include "regions/treaty_type.h"
#include "sim/scenario_event.h"
#include "world/record_handlers_internal.h"

namespace vt::handlers {

namespace {

constexpr std::int32_t kLastCabinetGroup = kCabinetGroups - 1;
constexpr std::int32_t kLastCabinetEntry = kCabinetEntries - 1;
constexpr std::int32_t kLastTreaty = kTreatyTypeCount - 1;
constexpr std::int32_t kLastNewsTemplate = kNewsTemplates - 1;

// ---- Cabinet ----

// A priority line leads with its group and entry; the group is kept as the section's number.
std::int32_t BeginCabinetPriority(SectionFile& file) {
    file.recordNumber = file.reader->ReadInt(0);
    if (!InRange(file.recordNumber, 0, kLastCabinetGroup)) return kReject;
    file.recordIndex = file.reader->ReadInt(0);
    if (!InRange(file.recordIndex, 1, kLastCabinetEntry)) return kReject;
    return Fill(file, &TheWorld().cabinetPriorities[file.recordNumber][file.recordIndex]);
}

// An entry in use gets its own bit, and its value column becomes the bit it names.
void EndCabinetPriority(SectionFile& file) {
    auto& priority = *static_cast<CabinetPriority*>(file.record);
    if (priority.priorityBit == 0) return;
    priority.priorityBit = 1u << (file.recordIndex & 31);
    priority.valueBit = 1u << (priority.valueBit & 31);
}

std::int32_t BeginCabinetConcern(SectionFile& file) {
    if (!InRange(file.recordNumber, 0, kLastCabinetGroup)) return kReject;
    const std::int32_t entry = file.reader->ReadInt(0);
    if (!InRange(entry, 1, kLastCabinetEntry)) return kReject;
    return Fill(file, &TheWorld().cabinetConcerns[file.recordNumber][entry]);
}

// ---- News templates ----

std::int32_t BeginNewsTemplate(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.reader->ReadInt(0);
    if (!InRange(id, 1, kLastNewsTemplate) || !world.newsTemplates) return kReject;
    NewsTemplate*& entry = world.newsTemplates[id];
    if (!entry) {
        entry = NewRecord<NewsTemplate>();
        entry->id = static_cast<std::uint16_t>(id);
    }
    return Fill(file, entry);
}

// ---- Scenario events ----

std::int32_t BeginScenarioEvent(SectionFile& file) { return Fill(file, NewRecord<ScenarioEvent>()); }

// The row's due minute counts from the minute of the load; 0 stays "at once".
void EndScenarioEvent(SectionFile& file) {
    auto* event = static_cast<ScenarioEvent*>(file.record);
    file.record = nullptr;
    World& world = TheWorld();
    if (event->dueMinute != 0) event->dueMinute += world.simulation.minute;
    ScenarioEventNode* node = CurrentRecordServices().NewScenarioEventNode(*event);
    if (!node) {
        LogLine("SEVENTS: event %u is dropped: there is no memory for its list node", event->eventId);
        RecordFree(event, sizeof(ScenarioEvent));
        return;
    }
    world.scenarioEvents.InsertSortedFromTail(node);
}

}  // namespace

void RegisterGovernmentHandlers() {
    SetRecordHandler(kSectionCabpriorities, Handler(BeginCabinetPriority, EndCabinetPriority));
    SetRecordHandler(kSectionCabprioritiestext, Handler(BeginCabinetPriority));
    SetRecordHandler(kSectionCabconcerns, Handler(BeginCabinetConcern));
    for (int section : {kSectionRtreaties, kSectionRtreatiestext})
        SetRecordHandler(section, RowsById(0, 1, kLastTreaty, [](World& world, std::int32_t id) {
                             return world.treatyTypes ? &world.treatyTypes[id] : nullptr;
                         }));
    for (int section : {kSectionWtreaties, kSectionWtreatiestext})
        SetRecordHandler(section, RowsById(0, 1, kWorldTreaties - 1, [](World& world, std::int32_t id) {
                             return world.voteTables[0] ? &world.WorldTreaties()[id] : nullptr;
                         }));
    for (int section : {kSectionWmvotes, kSectionWmvotestext})
        SetRecordHandler(section, RowsById(-1, 0, kVoteEntries - 1, [](World& world, std::int32_t id) {
                             return world.voteTables[1] ? &world.VoteEntries()[id] : nullptr;
                         }));
    SetRecordHandler(kSectionNewsitems, Handler(BeginNewsTemplate));
    SetRecordHandler(kSectionNewsitemstext, Handler(BeginNewsTemplate));

    // The computer player's tables hold exactly the rows it reads; further lines are dropped.
    SetRecordHandler(kSectionBuildsequence, RowsInOrder(kBuildSequenceRows, [](World& world, std::int32_t row) {
                         return &world.buildSequence[row];
                     }));
    SetRecordHandler(kSectionUnitweighting, RowsInOrder(kUnitWeightingRows, [](World& world, std::int32_t row) {
                         return &world.unitWeighting[row];
                     }));
    SetRecordHandler(kSectionMissileweighting, RowsInOrder(kMissileWeightingRows, [](World& world, std::int32_t row) {
                         return &world.missileWeighting[row];
                     }));
    SetRecordHandler(kSectionAireqresponse, RowsInOrder(kAiRequestResponseRows, [](World& world, std::int32_t row) {
                         return &world.aiRequestResponses[row];
                     }));

    SetRecordHandler(kSectionSevents, Handler(BeginScenarioEvent, EndScenarioEvent));
}

}  // namespace vt::handlers
