// How each record family is stored in a game image, described once for the writer and the reader
// of world/game_image_write.cpp and world/game_image_read.cpp. A record is stored whole, at its
// in-memory size, with the bytes before `takenFrom` written as zero (a list record's table word
// belongs to the writing process); a string field holds a pool offset; a cleared word is written and
// read as 0 (list links, caches, texts that the data files give again). Every reference a record
// holds is one or the other, so a record read back keeps nothing of the file's reference words
// but the strings made from its pool. Unit and command fields that need more are handled by their
// sections.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

#include "ai/hotspot.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/research.h"
#include "regions/trade_item.h"
#include "regions/treaty_type.h"
#include "screens/unit_group.h"
#include "sim/game_command.h"
#include "sim/scenario_event.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/person.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/theatre.h"

namespace vt::image {

struct RecordLayout {
    std::uint32_t size;          // bytes of the record, in memory and in the image
    std::uint32_t takenFrom;     // first byte taken from the record; the bytes before it are stored as zero
    std::uint32_t restoredFrom;  // first byte the reader takes back (the rest keep constructed values)
    std::span<const std::uint32_t> strings;
    std::span<const std::uint32_t> cleared;

    std::uint32_t StoredSize() const { return size; }
};

// List records: the links at 4 and 8 are record-heap offsets of the writing process.
inline constexpr std::uint32_t kListLinks[] = {4, 8};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

inline constexpr std::uint32_t kRegionStrings[] = {
    offsetof(Region, regionname), offsetof(Region, prefixname), offsetof(Region, altregionname),
    offsetof(Region, altregionname) + 4, offsetof(Region, altregionname) + 8};
inline constexpr std::uint32_t kRegionCleared[] = {offsetof(Region, displayNameCache)};
inline constexpr RecordLayout kRegionLayout{sizeof(Region), 0, 0, kRegionStrings, kRegionCleared};

inline constexpr RecordLayout kWorldMarketLayout{sizeof(WorldMarket), 0, 0, {}, {}};

// Unit references (carrier, orders, ...) are stored as save keys by the unit section itself.
inline constexpr std::uint32_t kUnitStrings[] = {offsetof(Unit, name)};
// The paths (pool blocks in the image) are cleared here and restored by the unit section.
inline constexpr std::uint32_t kUnitCleared[] = {4,
                                                 8,
                                                 offsetof(Unit, paths),
                                                 offsetof(Unit, paths) + 4,
                                                 offsetof(Unit, unitClass),
                                                 offsetof(Unit, queueEntry),
                                                 offsetof(Unit, combatContext)};
inline constexpr RecordLayout kUnitLayout{sizeof(Unit), 4, 4, kUnitStrings, kUnitCleared};

inline constexpr RecordLayout kTradeItemLayout{sizeof(TradeItem), 4, 4, {}, kListLinks};
// The payload word holds a pool offset; the command section restores it.
inline constexpr std::uint32_t kCommandCleared[] = {offsetof(GameCommand, payload)};
inline constexpr RecordLayout kCommandLayout{sizeof(GameCommand), 0, 0, {}, kCommandCleared};

inline constexpr std::uint32_t kNewsItemStrings[] = {offsetof(NewsItem, shortText), offsetof(NewsItem, title),
                                                     offsetof(NewsItem, bodyText),
                                                     offsetof(NewsItem, attachedText)};
inline constexpr RecordLayout kNewsItemLayout{sizeof(NewsItem), 4, 4, kNewsItemStrings, kListLinks};

inline constexpr RecordLayout kResearchLayout{sizeof(ResearchProject), 4, 12, {}, kListLinks};

inline constexpr std::uint32_t kPersonStrings[] = {offsetof(Person, firstName), offsetof(Person, lastName),
                                                   offsetof(Person, thirdText), offsetof(Person, fourthText)};
inline constexpr RecordLayout kPersonLayout{sizeof(Person), 0, 0, kPersonStrings, {}};

// The output table is a 48-byte pool block; the class section restores it.
inline constexpr std::uint32_t kUnitClassStrings[] = {offsetof(UnitClass, name)};
inline constexpr std::uint32_t kUnitClassCleared[] = {offsetof(UnitClass, outputTable)};
inline constexpr RecordLayout kUnitClassLayout{sizeof(UnitClass), 0, 0, kUnitClassStrings, kUnitClassCleared};

inline constexpr std::uint32_t kTechCleared[] = {offsetof(Tech, name), offsetof(Tech, description)};
inline constexpr RecordLayout kTechLayout{sizeof(Tech), 0, 0, {}, kTechCleared};

inline constexpr std::uint32_t kTerrainStrings[] = {offsetof(TerrainType, name)};
inline constexpr RecordLayout kTerrainLayout{sizeof(TerrainType), 0, 0, kTerrainStrings, {}};

// The nine texts and the two run-time words after them (52..95).
inline constexpr std::uint32_t kNewsTemplateCleared[] = {52, 56, 60, 64, 68, 72, 76, 80, 84, 88, 92};
static_assert(offsetof(NewsTemplate, title) == 52 && offsetof(NewsTemplate, lastRaisedDate) == 92);
inline constexpr RecordLayout kNewsTemplateLayout{sizeof(NewsTemplate), 0, 0, {}, kNewsTemplateCleared};

inline constexpr std::uint32_t kTwoTexts[] = {0, 4};
inline constexpr RecordLayout kTreatyTypeLayout{sizeof(TreatyType), 0, 0, {}, kTwoTexts};
inline constexpr RecordLayout kWorldTreatyLayout{sizeof(WorldTreaty), 0, 0, {}, kTwoTexts};
inline constexpr RecordLayout kVoteEntryLayout{sizeof(VoteEntry), 0, 0, {}, kTwoTexts};
inline constexpr std::uint32_t kTrainingCleared[] = {offsetof(TrainingProgramme, name),
                                                     offsetof(TrainingProgramme, description)};
inline constexpr RecordLayout kTrainingLayout{sizeof(TrainingProgramme), 0, 0, {}, kTrainingCleared};
inline constexpr RecordLayout kSpottingLayout{sizeof(SpottingRecord), 0, 0, {}, {}};

inline constexpr RecordLayout kHotspotLayout{sizeof(Hotspot), 4, 12, {}, kListLinks};

inline constexpr std::uint32_t kUnitGroupStrings[] = {offsetof(UnitGroup, name)};
inline constexpr RecordLayout kUnitGroupLayout{sizeof(UnitGroup), 0, 0, kUnitGroupStrings, {}};

inline constexpr RecordLayout kScenarioEventLayout{sizeof(ScenarioEvent), 0, 0, {}, {}};

inline constexpr std::uint32_t kTheatreStrings[] = {offsetof(Theatre, name), offsetof(Theatre, secondName)};
inline constexpr RecordLayout kTheatreLayout{sizeof(Theatre), 0, 0, kTheatreStrings, {}};
inline constexpr std::uint32_t kTheatreAreaStrings[] = {offsetof(TheatreArea, name)};
inline constexpr RecordLayout kTheatreAreaLayout{sizeof(TheatreArea), 0, 0, kTheatreAreaStrings, {}};

// Record offsets the sections read or rewrite themselves.
inline constexpr std::uint32_t kUnitFlagsOffset = offsetof(Unit, unitFlags);
inline constexpr std::uint32_t kUnitFlags2Offset = offsetof(Unit, unitFlags2);
inline constexpr std::uint32_t kUnitFlags3Offset = offsetof(Unit, unitFlags3);
inline constexpr std::uint32_t kUnitClassIdOffset = offsetof(Unit, classId);
inline constexpr std::uint32_t kUnitPathsOffset = offsetof(Unit, paths);
// The words that name other units: stored as save keys.
inline constexpr std::uint32_t kUnitReferences[] = {
    offsetof(Unit, linkedUnit), offsetof(Unit, firstCarried), offsetof(Unit, carrier), offsetof(Unit, nextOnHex),
    offsetof(Unit, confirmedOrder) + offsetof(UnitOrder, missionParameter),
    offsetof(Unit, confirmedOrder) + offsetof(UnitOrder, targetUnit),
    offsetof(Unit, pendingOrder) + offsetof(UnitOrder, missionParameter),
    offsetof(Unit, pendingOrder) + offsetof(UnitOrder, targetUnit)};
inline constexpr std::uint32_t kTradeItemProductOffset = offsetof(TradeItem, product);
inline constexpr std::uint32_t kNewsItemTemplateOffset = offsetof(NewsItem, templateId);
inline constexpr std::uint32_t kResearchItemOffset = offsetof(ResearchProject, item);
inline constexpr std::uint32_t kResearchKindOffset = offsetof(ResearchProject, kind);
inline constexpr std::uint32_t kHotspotOwnerOffset = offsetof(Hotspot, ownerSlot);

#pragma GCC diagnostic pop

// Fixed-size sections of block 2.
inline constexpr int kTreatyTypeRecords = kTreatyTypeCount;
inline constexpr int kWorldTreatyRecords = kWorldTreaties;
inline constexpr int kVoteRecords = kVoteEntries;
inline constexpr int kTrainingRecords = kTrainingProgrammes;
inline constexpr int kSpottingRecordsStored = kSpottingRecords;
inline constexpr int kCountTableSlots = 256;  // news and research count tables

// A byte and a u32 inside a stored record, by the record's own offset.
inline std::uint8_t StoredByte(const std::uint8_t* stored, const RecordLayout&, std::uint32_t offset) {
    return stored[offset];
}
inline std::uint32_t StoredWord(const std::uint8_t* stored, const RecordLayout&, std::uint32_t offset) {
    std::uint32_t value;
    std::memcpy(&value, stored + offset, sizeof value);
    return value;
}
inline void PutStoredWord(std::uint8_t* stored, const RecordLayout&, std::uint32_t offset, std::uint32_t value) {
    std::memcpy(stored + offset, &value, sizeof value);
}

}  // namespace vt::image
