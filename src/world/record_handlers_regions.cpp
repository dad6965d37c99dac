// Handlers of the economy and region sections: the region records (CVP) and the rows that add
// flags, texts, grants, products, social values, religions, relations and region groups to them,
// the world market, raw production, continents and theatres.
#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/log.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/finish_load.h"
#include "world/kept_in_range.h"
#include "world/record_handlers_internal.h"
#include "world/theatre.h"

namespace vt::handlers {

namespace {

constexpr std::int32_t kLastRegionId = kRegionIdCount - 1;         // 12,899
constexpr std::int32_t kLastRegionIndex = kRegionTableSize - 1;    // 1,023
constexpr std::int32_t kLastContinent = kContinentCount - 1;
constexpr std::int32_t kLastTheatre = kTheatreCount - 1;
constexpr std::int32_t kLastProduct = kWorldMarketProducts - 1;
constexpr std::int32_t kSocialValues = 8;
constexpr std::int32_t kReligions = 12;

// Scratch records a row is read into and that its end applies.
RegionGroupList g_groupList;
RegionIdTexts g_regionTexts;
RegionGrant g_grant;
RelationRecord g_relation;
// The availability masks of the region being read: its fields take the letters' texts while the
// section is read and get the masks back at its end (the letters are kept aside for the load's end).
std::uint32_t g_worldAvailMask = 0;
std::uint32_t g_armsAvailMask = 0;

// ---- CVP ----

// The region of an id, made when there is none: a new table index is taken for it.
Region* RegionForId(World& world, std::int32_t id) {
    if (Region* region = world.FindRegionById(static_cast<std::uint32_t>(id))) return region;
    std::uint16_t& index = world.gameSetup.regionIndexById[id];
    if (index == 0 && id != 0) {
        std::int32_t& taken = world.simulation.regionTableCount;
        if (taken >= kLastRegionIndex || taken < 0) return nullptr;  // the region table is full
        index = static_cast<std::uint16_t>(++taken);
    }
    if (index >= kRegionTableSize) return nullptr;
    Region*& region = world.regionsByIndex[index];
    if (!region) {
        region = NewRecord<Region>();
        ForgetAvailabilityLetters(*region);  // a record at an address a freed one had
    }
    return region;
}

std::int32_t BeginRegion(SectionFile& file) {
    const std::int32_t id = file.recordNumber;
    if (!InRange(id, 0, kLastRegionId)) return kReject;
    Region* region = RegionForId(TheWorld(), id);
    if (!region) return kReject;
    region->regionId = static_cast<std::uint16_t>(id);
    // A record read again (the data set after a saved game) holds masks, which the text fields
    // must not take for texts.
    g_worldAvailMask = std::exchange(region->worldavail, 0u);
    g_armsAvailMask = std::exchange(region->armsavail, 0u);
    return Fill(file, region);
}

// The row's ranged figures: a sphere runs from -1 (one camp) to 1 (the other), approvals, literacy
// and unemployment are shares. A figure outside its range (or not a number) is brought into it with a
// log line naming the row, so that what is computed from it stays within its types.
struct RangedRegionFigure {
    const char* key;
    float Region::*field;
    float least;
    float most;
};

constexpr RangedRegionFigure kRangedRegionFigures[] = {
    {"sphere", &Region::sphere, -1.0f, 1.0f},
    {"civiliansphere", &Region::civiliansphere, -1.0f, 1.0f},
    {"civapproval", &Region::civapproval, 0.0f, 1.0f},
    {"milapproval", &Region::milapproval, 0.0f, 1.0f},
    {"literacy", &Region::literacy, 0.0f, 1.0f},
    {"unemployment", &Region::unemployment, 0.0f, 1.0f},
};

void SettleRegionFigures(Region& region) {
    for (const RangedRegionFigure& figure : kRangedRegionFigures) {
        float& value = region.*figure.field;
        const float was = value;
        if (!KeepInRange(value, figure.least, figure.most, 0.0f)) continue;
        LogLine("REGION %u: %s %g outside %g..%g; %g is used", unsigned(region.regionId), figure.key, double(was),
                double(figure.least), double(figure.most), double(value));
    }
}

void EndRegion(SectionFile& file) {
    auto& region = *static_cast<Region*>(file.record);
    if (region.regionType == kRegionEmpty) region.regionType = kRegionComputer;
    SettleRegionFigures(region);
    // The lobby groups regions by continent in 16 groups: a region outside them is in none.
    if (region.continentnum >= kContinentCount)
        LogLine("REGION %u: continent %u is outside 0..%d; the region is in no continent group",
                unsigned(region.regionId), unsigned(region.continentnum), kContinentCount - 1);
    KeepAvailabilityLetters(region, StrRef::FromOffset(std::exchange(region.worldavail, g_worldAvailMask)),
                            StrRef::FromOffset(std::exchange(region.armsavail, g_armsAvailMask)));
}

// ---- GROUPING and REGIONINCL ----

// The region an id names through the region table, or null.
Region* IndexedRegion(World& world, std::int32_t id) {
    if (!InRange(id, 0, kLastRegionId)) return nullptr;
    const std::uint16_t index = world.gameSetup.regionIndexById[id];
    if (index == 0 || index >= kRegionTableSize) return nullptr;
    return world.regionsByIndex[index];
}

// The ids of the list fill the region's empty group entries in order, up to the list's first 0.
void MergeGroupList(Region& region, const RegionGroupList& list) {
    int next = 0;
    for (std::uint16_t& entry : region.subRegionIds) {
        if (next >= kRegionGroupSize || list.ids[next] == 0) return;
        if (entry == 0) entry = static_cast<std::uint16_t>(list.ids[next++]);
    }
}

std::int32_t TakeGroupList(SectionFile& file) {
    g_groupList = {};
    return Fill(file, &g_groupList);
}

std::int32_t BeginGrouping(SectionFile& file) {
    if (!IndexedRegion(TheWorld(), file.recordNumber)) return kReject;
    return TakeGroupList(file);
}

void EndGrouping(SectionFile& file) {
    if (Region* region = IndexedRegion(TheWorld(), file.recordNumber)) MergeGroupList(*region, g_groupList);
}

std::int32_t BeginRegionIncl(SectionFile& file) {
    const std::int32_t id = file.reader->ReadInt(0);
    if (!InRange(id, 1, kLastRegionId)) return kReject;
    file.recordIndex = id;
    return TakeGroupList(file);
}

// The presence mark is what gives the id a slot, even when its region record comes later; only
// the merge needs the record.
void EndRegionIncl(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.recordIndex;
    world.gameSetup.regionPresentById[id] = 1;
    if (Region* region = IndexedRegion(world, id)) {
        MergeGroupList(*region, g_groupList);
    } else if (g_groupList.ids[0] != 0) {
        LogLine("REGIONINCL: region %d has no record yet; its group list is not merged", id);
    }
}

// ---- REGIONTEXT ----

void ClearRegionTexts() {
    for (StrRef& text : g_regionTexts.names) StrFree(text);
}

std::int32_t BeginRegionText(SectionFile& file) {
    const std::int32_t id = file.reader->ReadInt(-1);
    if (!InRange(id, 0, kLastRegionId)) return kReject;
    file.recordIndex = id;
    ClearRegionTexts();
    return Fill(file, &g_regionTexts);
}

// The texts given replace those of the id; an empty one keeps the earlier text.
void EndRegionText(SectionFile& file) {
    RegionIdTexts& stored = TheWorld().regionIdTexts[file.recordIndex];
    for (int i = 0; i < 4; ++i) {
        StrRef& text = g_regionTexts.names[i];
        if (StrEmpty(text)) continue;
        StrFree(stored.names[i]);
        stored.names[i] = text;
        text = nullptr;
    }
    ClearRegionTexts();
}

// ---- REGIONTECHS, REGIONUNITDESIGNS and CVPREL ----

std::int32_t BeginGrant(SectionFile& file) {
    if (!InRange(file.recordNumber, 0, kLastRegionId)) return kReject;
    g_grant = {};
    g_grant.regionId = static_cast<std::uint16_t>(file.recordNumber);
    return Fill(file, &g_grant);
}

std::int32_t BeginRelation(SectionFile& file) {
    if (!TheWorld().FindRegionById(static_cast<std::uint32_t>(file.recordNumber))) return kReject;
    g_relation = {};
    g_relation.regionId = file.recordNumber;
    return Fill(file, &g_relation);
}

// ---- Rows of an existing region ----

Region* SectionRegion(const SectionFile& file) {
    return TheWorld().FindRegionById(static_cast<std::uint32_t>(file.recordNumber));
}

// Rows that fill entry `index` (the line's leading value) of an array of the section's region.
template <class EntryOf>
RecordHandler RegionEntries(std::int32_t entries, EntryOf entryOf) {
    return Handler([=](SectionFile& file) -> std::int32_t {
        Region* region = SectionRegion(file);
        if (!region) return kReject;
        const std::int32_t index = file.reader->ReadInt(-1);
        if (!InRange(index, 0, entries - 1)) return kReject;
        return Fill(file, entryOf(*region, index));
    });
}

// A blank line names no region: its six flag columns would otherwise clear the world
// organisation's flags.
std::int32_t BeginRegionScenario(SectionFile& file) {
    const std::int32_t id = file.reader->ReadInt(-1);
    if (id < 0) return kReject;
    return Fill(file, TheWorld().FindRegionById(static_cast<std::uint32_t>(id)));
}

// ---- RAWPROD and the world market ----

std::int32_t BeginRawProduction(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.reader->ReadInt(0);
    if (!InRange(id, 1, kUnitClassCount - 1) || !world.unitClasses) return kReject;
    UnitClass& unitClass = world.unitClasses[id];
    if (!(unitClass.classFlags2 & UnitClass::ClassFlag2::outputFacility)) return kReject;
    if (unitClass.outputTable) RecordFree(unitClass.outputTable.get(), sizeof(UnitOutputTable));
    unitClass.outputTable = NewRecord<UnitOutputTable>();
    return Fill(file, unitClass.outputTable.get());
}

std::int32_t BeginProductData(SectionFile& file) {
    WorldMarket* market = TheWorld().worldMarket;
    if (!market || !InRange(file.recordNumber, 0, kLastProduct)) return kReject;
    return Fill(file, &market->products[file.recordNumber]);
}

}  // namespace

void RegisterRegionHandlers() {
    SetRecordHandler(kSectionCvp, Handler(BeginRegion, EndRegion));
    SetRecordHandler(kSectionGrouping, Handler(BeginGrouping, EndGrouping));
    SetRecordHandler(kSectionRegionincl, Handler(BeginRegionIncl, EndRegionIncl));
    SetRecordHandler(kSectionRegiontext, Handler(BeginRegionText, EndRegionText));
    SetRecordHandler(kSectionRegiontechs, Handler(BeginGrant, [](SectionFile&) {
                         TheWorld().regionTechGrants.PushElement(&g_grant);
                     }));
    SetRecordHandler(kSectionRegionunitdesigns, Handler(BeginGrant, [](SectionFile&) {
                         TheWorld().regionDesignGrants.PushElement(&g_grant);
                     }));
    SetRecordHandler(kSectionCvprel, Handler(BeginRelation, [](SectionFile&) {
                         TheWorld().relationRecords.PushElement(&g_relation);
                     }));
    SetRecordHandler(kSectionRegionproducts, RegionEntries(kProductSlots, [](Region& region, std::int32_t i) {
                         return &region.productRecords[i];
                     }));
    SetRecordHandler(kSectionRegionsocials, RegionEntries(kSocialValues, [](Region& region, std::int32_t i) {
                         return &region.socialRatings[i];
                     }));
    SetRecordHandler(kSectionRegionreligions, RegionEntries(kReligions, [](Region& region, std::int32_t i) {
                         return &region.religionShares[i];
                     }));
    SetRecordHandler(kSectionRegionscen, Handler(BeginRegionScenario));
    SetRecordHandler(kSectionRawprod, Handler(BeginRawProduction));
    SetRecordHandler(kSectionContinents, RowsById(0, 1, kLastContinent, [](World& world, std::int32_t id) {
                         return &world.continents[id];
                     }));
    SetRecordHandler(kSectionWmdata, Handler([](SectionFile& file) { return Fill(file, TheWorld().worldMarket); }));
    SetRecordHandler(kSectionWmproddata, Handler(BeginProductData));
    for (int section : {kSectionTheatres, kSectionTheatrestext})
        SetRecordHandler(section, RowsById(0, 1, kLastTheatre, [](World& world, std::int32_t id) {
                             return &world.theatres[id];
                         }));
}

}  // namespace vt::handlers
