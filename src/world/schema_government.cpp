// The government, news, AI and event sections: the cabinet's priorities and concerns, treaty
// types, the world organisation's treaties and votes, news templates, the computer player's
// tables and scenario events.
#include <cstddef>

#include "ai/ai_tables.h"
#include "regions/news.h"
#include "regions/treaty_type.h"
#include "sim/scenario_event.h"
#include "world/data_schema.h"
#include "world/data_tables.h"
#include "world/schema_table.h"

namespace vt {

namespace {

using F = FieldType;

// The second and third columns become bits when the row ends (the entry's own bit and the bit
// the third column names), so the entry's bit word leads the record.
constexpr FieldDescriptor kCabinetPriorities[] = {
    Column(F::Int, offsetof(CabinetPriority, value)),
    Column(F::Int, offsetof(CabinetPriority, priorityBit)),
    Column(F::Int, offsetof(CabinetPriority, valueBit)),
    kEndOfTable,
};

// Fills the four text slots of the CabinetPriority record whose numbers come from CABPRIORITIES.
// The value and the two bit fields have no column here, so localized texts can be read without
// disturbing them.
constexpr FieldDescriptor kCabinetPriorityTexts[] = {
    Column(F::String, offsetof(CabinetPriority, texts) + 0 * sizeof(StrRef)),
    Column(F::String, offsetof(CabinetPriority, texts) + 1 * sizeof(StrRef)),
    Column(F::String, offsetof(CabinetPriority, texts) + 2 * sizeof(StrRef)),
    Column(F::String, offsetof(CabinetPriority, texts) + 3 * sizeof(StrRef)),
    kEndOfTable,
};

// The whole mask comes from one Hex column, unlike the priorities, whose bits are worked out from
// column values when the row ends.
constexpr FieldDescriptor kCabinetConcerns[] = {
    Column(F::Hex, offsetof(CabinetConcern, mask)),
    kEndOfTable,
};

// The first three columns are bytes, so each holds 0 to 255 at most, and the weight follows as the
// fourth. The name and description are left to RTREATIESTEXT, which writes to the same kind of
// record.
constexpr FieldDescriptor kTreatyTypeColumns[] = {
    Column(F::Byte, offsetof(TreatyType, parent)),
    Column(F::Byte, offsetof(TreatyType, column2)),
    Column(F::Byte, offsetof(TreatyType, column3)),
    Column(F::Float, offsetof(TreatyType, weight)),
    kEndOfTable,
};

// Both columns are strings of TreatyType, kept apart from the numbers so that a text file in
// another language can supply them alone.
constexpr FieldDescriptor kTreatyTypeTexts[] = {
    Column(F::String, offsetof(TreatyType, name)),
    Column(F::String, offsetof(TreatyType, description)),
    kEndOfTable,
};

// One byte column shorter than the table for treaty types: the weight is the third column here and
// the fourth there. Reading one section with the other's table would shift the weight by a column.
constexpr FieldDescriptor kWorldTreatyColumns[] = {
    Column(F::Byte, offsetof(WorldTreaty, column1)),
    Column(F::Byte, offsetof(WorldTreaty, column2)),
    Column(F::Float, offsetof(WorldTreaty, weight)),
    kEndOfTable,
};

// The columns look the same as those of RTREATIESTEXT, but the offsets come from WorldTreaty, so
// the two tables are not interchangeable.
constexpr FieldDescriptor kWorldTreatyTexts[] = {
    Column(F::String, offsetof(WorldTreaty, name)),
    Column(F::String, offsetof(WorldTreaty, description)),
    kEndOfTable,
};

// A vote row gives only its index: the table has no columns.
constexpr FieldDescriptor kVotes[] = {
    kEndOfTable,
};

// Of the two vote sections, this is the one whose columns store something: WMVOTES gives an index
// and no values.
constexpr FieldDescriptor kVoteTexts[] = {
    Column(F::String, offsetof(VoteEntry, name)),
    Column(F::String, offsetof(VoteEntry, description)),
    kEndOfTable,
};

// The d numbers count descriptors, not columns of the file. Up to d14 the two agree, but auxInts
// at d15 takes four columns, so d16 is the 20th column, not the 17th. With paramKinds and
// actionKinds, also four each, the 23 descriptors read 32 columns. The order is the file's:
// auxWord4 comes before auxWord2, auxWord3 and auxWord1. The two Bit columns share optionFlags and
// are told apart by their masks.
constexpr FieldDescriptor kNewsItems[] = {
    Column(F::Byte, offsetof(NewsTemplate, flags)),                     // d0
    Column(F::Byte, offsetof(NewsTemplate, category)),                  // 0 = switched off
    Column(F::Byte, offsetof(NewsTemplate, scheduleKind)),
    Column(F::Byte, offsetof(NewsTemplate, scheduleValue)),
    Column(F::Byte, offsetof(NewsTemplate, reporterSeat)),
    Column(F::Byte, offsetof(NewsTemplate, mapMarker)),                 // d5
    Column(F::Byte, offsetof(NewsTemplate, priority)),
    Column(F::Bit, offsetof(NewsTemplate, optionFlags), 0, NewsTemplate::pauseWhenRaisedFlag),
    Column(F::Bit, offsetof(NewsTemplate, optionFlags), 0, NewsTemplate::keepHiddenItemsFlag),
    Column(F::Hex, offsetof(NewsTemplate, auxWord4)),
    Column(F::UInt16, offsetof(NewsTemplate, actionCode)),              // d10
    Column(F::UInt16, offsetof(NewsTemplate, auxWord2)),
    Column(F::UInt16, offsetof(NewsTemplate, auxWord3)),
    Column(F::UInt16, offsetof(NewsTemplate, auxWord1)),
    Column(F::UInt16, offsetof(NewsTemplate, soundNumber)),
    Column(F::Int, offsetof(NewsTemplate, auxInts), 4),                 // d15
    Column(F::Float, offsetof(NewsTemplate, auxValues) + 0 * sizeof(float)),
    Column(F::Float, offsetof(NewsTemplate, auxValues) + 1 * sizeof(float)),
    Column(F::Float, offsetof(NewsTemplate, auxValues) + 2 * sizeof(float)),
    Column(F::Float, offsetof(NewsTemplate, auxValues) + 3 * sizeof(float)),
    Column(F::Byte, offsetof(NewsTemplate, paramKinds), 4),             // d20
    Column(F::Byte, offsetof(NewsTemplate, textAction)),
    Column(F::Byte, offsetof(NewsTemplate, actionKinds), 4),
    kEndOfTable,
};

// Four descriptors read nine strings: title, short format, then three body formats as columns 3 to
// 5 and four labels as columns 6 to 9. Raising the count of bodyFormats would move the labels
// along in the file.
constexpr FieldDescriptor kNewsItemTexts[] = {
    Column(F::String, offsetof(NewsTemplate, title)),
    Column(F::String, offsetof(NewsTemplate, shortFormat)),
    Column(F::String, offsetof(NewsTemplate, bodyFormats), 3),
    Column(F::String, offsetof(NewsTemplate, labels), 4),
    kEndOfTable,
};

// A row is one run of kBuildSequenceSteps Hex values, stored in file order, so changing the
// constant changes the number of columns as well.
constexpr FieldDescriptor kBuildSequence[] = {
    Column(F::Hex, offsetof(BuildSequenceRow, steps), kBuildSequenceSteps),
    kEndOfTable,
};

// UNITWEIGHTING and MISSILEWEIGHTING.
constexpr FieldDescriptor kWeighting[] = {
    Column(F::Float, offsetof(WeightingRow, weights), kWeightingValues),
    kEndOfTable,
};

// The entries are read as one flat run of integers, three for each entry: entry 0 takes integers 0
// to 2, and entry 2 starts at integer 6. This needs an entry to stay exactly three integers with
// nothing between them.
constexpr FieldDescriptor kAiRequestResponse[] = {
    Column(F::Int, offsetof(AiRequestResponseRow, entries), 3 * kAiResponseEntries),
    kEndOfTable,
};

// The first column is the event's id, its last ordering key; the due minute follows.
constexpr FieldDescriptor kScenarioEvents[] = {
    Column(F::Hex, offsetof(ScenarioEvent, eventId)),                   // d0
    Column(F::Hex, offsetof(ScenarioEvent, dueMinute)),
    Column(F::Hex, offsetof(ScenarioEvent, delayRange)),
    Column(F::Hex, offsetof(ScenarioEvent, action)),
    Column(F::Int, offsetof(ScenarioEvent, value)),
    Column(F::Int, offsetof(ScenarioEvent, subjectId)),                 // d5
    Column(F::Int, offsetof(ScenarioEvent, objectId)),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::notAllied),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::alliedOrAtWar),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::notAtWar),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::subjectNotHuman),  // d10
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::objectNotHuman),
    Column(F::Int, offsetof(ScenarioEvent, intParams), 4),
    Column(F::Float, offsetof(ScenarioEvent, floatParams), 4),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::allowDefunct),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::allowDissolved),  // d15
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::repeat),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::catchUpOnly),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::notInCatchUp),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::eitherLinked),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::singlePlayerOnly),  // d20
    Column(F::Hex, offsetof(ScenarioEvent, linkedEventId)),
    Column(F::Int16, offsetof(ScenarioEvent, priority)),
    Column(F::Hex, offsetof(ScenarioEvent, secondLinkedEventId)),
    Column(F::Hex, offsetof(ScenarioEvent, repeatCount)),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::invertCondition),  // d25
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, ScenarioEvent::notInCampaign),
    Column(F::Bit, offsetof(ScenarioEvent, eventFlags), 0, 0x4000),    // no rule reads it
    kEndOfTable,
};

}  // namespace

// Registers 16 sections. Five of them come in pairs with a text section, where the first gives the
// numbers and the second the strings of the same kind of record. A new column belongs in the table
// of the section whose lines carry it, at the position it has in the file.
void RegisterGovernmentSections() {
    SetSectionTable(kSectionCabpriorities, kCabinetPriorities);
    SetSectionTable(kSectionCabprioritiestext, kCabinetPriorityTexts);
    SetSectionTable(kSectionCabconcerns, kCabinetConcerns);
    SetSectionTable(kSectionRtreaties, kTreatyTypeColumns);
    SetSectionTable(kSectionRtreatiestext, kTreatyTypeTexts);
    SetSectionTable(kSectionWtreaties, kWorldTreatyColumns);
    SetSectionTable(kSectionWtreatiestext, kWorldTreatyTexts);
    SetSectionTable(kSectionWmvotes, kVotes);
    // The table holds nothing but its end marker; registering it gives the section a table like
    // the others.
    SetSectionTable(kSectionWmvotestext, kVoteTexts);
    SetSectionTable(kSectionNewsitems, kNewsItems);
    SetSectionTable(kSectionNewsitemstext, kNewsItemTexts);
    SetSectionTable(kSectionBuildsequence, kBuildSequence);
    // Unit and missile weighting share a table and so a row length, kWeightingValues; they can't
    // be given different lengths without a second table.
    SetSectionTable(kSectionUnitweighting, kWeighting);
    SetSectionTable(kSectionMissileweighting, kWeighting);
    SetSectionTable(kSectionAireqresponse, kAiRequestResponse);
    // The d numbers in this table also count descriptors: intParams and floatParams take four
    // columns each, so the 28 descriptors read 34 columns, and d14 is the 21st column. Fifteen of
    // the columns are single bits of the one eventFlags word. The last of them sets a bit that no
    // rule reads, but it still takes up its column.
    SetSectionTable(kSectionSevents, kScenarioEvents);
}

}  // namespace vt
