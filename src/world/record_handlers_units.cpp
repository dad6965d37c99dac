// Handlers of the unit, terrain, technology and people sections: unit classes and models, the
// order-of-battle rows, terrain types, technologies, people, training programmes, order types and
// spotting records.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "regions/region.h"
#include "units/oob_row.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/kept_in_range.h"
#include "world/person.h"
#include "world/pic_num.h"
#include "world/record_handlers_internal.h"
#include "world/tech.h"
#include "world/terrain.h"

namespace vt::handlers {

namespace {

constexpr std::int32_t kLastUnitClass = kUnitClassCount - 1;  // 21,999
constexpr std::int32_t kLastModel = kPicNums - 1;
// OOB sections numbered above 0 name the classes 20000..20999 also as 21000..21999.
constexpr std::int32_t kAliasedClassesFirst = 21000;
constexpr std::int32_t kAliasedClassesLast = 21999;
constexpr std::int32_t kAliasedClassesOffset = 1000;
constexpr std::uint8_t kFallbackClassKind = 0;
// Unit types 0..7 index the attack values by target type; movement classes 0..15 the step
// minutes of a terrain.
constexpr std::uint8_t kUnitTypes = 8;
constexpr std::uint8_t kMovementClasses = 16;
constexpr std::uint8_t kFallbackUnitType = 0;
constexpr std::uint8_t kFallbackMovementClass = 0;

// ---- UNITS ----

std::int32_t BeginUnitClass(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.reader->ReadInt(0);
    if (!InRange(id, 1, kLastUnitClass) || !world.unitClasses) return kReject;
    // A class is defined by its last line: the record starts empty.
    UnitClass& unitClass = world.unitClasses[id];
    unitClass.Release();
    std::memset(static_cast<void*>(&unitClass), 0, sizeof unitClass);
    return Fill(file, &unitClass);
}

// Kinds index the 22-entry tables of unit kinds, unit types the attack values, movement classes the
// terrains' step minutes and sensors the spotting table: values that would read past them are
// repaired here, once, instead of at every use.
void RepairClassReferences(UnitClass& unitClass, std::int32_t id) {
    if (unitClass.kind >= kUnitClassKinds) {
        LogLine("UNITS: class %d has kind %u, which is not a kind of unit; kind %u is used", id,
                unsigned(unitClass.kind), unsigned(kFallbackClassKind));
        unitClass.kind = kFallbackClassKind;
    }
    if (unitClass.unitType >= kUnitTypes) {
        LogLine("UNITS: class %d has unit type %u, which is not a type of unit; type %u is used", id,
                unsigned(unitClass.unitType), unsigned(kFallbackUnitType));
        unitClass.unitType = kFallbackUnitType;
    }
    if (unitClass.group >= kMovementClasses) {
        LogLine("UNITS: class %d has movement class %u, which is not a movement class; class %u is used", id,
                unsigned(unitClass.group), unsigned(kFallbackMovementClass));
        unitClass.group = kFallbackMovementClass;
    }
    for (std::uint16_t& sensor : unitClass.sensors) {
        if (sensor < kSpottingRecords) continue;
        LogLine("UNITS: class %d names spotting entry %u, beyond the %d entries; it has none", id,
                unsigned(sensor), kSpottingRecords);
        sensor = 0;
    }
    // Successor designs and prerequisite techs are followed as table rows by the build lists.
    for (std::uint16_t* next : {&unitClass.successor, &unitClass.secondSuccessor}) {
        if (*next < kUnitClassCount) continue;
        LogLine("UNITS: class %d names successor class %u, beyond the %d classes; it has none", id,
                unsigned(*next), kUnitClassCount);
        *next = 0;
    }
    for (std::uint16_t& tech : unitClass.prerequisites) {
        if (tech < kTechCount) continue;
        LogLine("UNITS: class %d needs tech %u, beyond the %d techs; it needs none", id, unsigned(tech),
                kTechCount);
        tech = 0;
    }
}

// Whether following the prerequisite facilities (UnitClass::linkedClasses) of the classes read so
// far from class `from` reaches class `target`.
bool PrerequisitesReach(const UnitClass* table, std::uint32_t from, std::uint32_t target) {
    static std::vector<std::uint32_t> visitedStamp;
    static std::uint32_t stamp = 0;
    if (visitedStamp.size() != std::size_t(kUnitClassCount)) visitedStamp.assign(kUnitClassCount, 0);
    if (++stamp == 0) {
        std::fill(visitedStamp.begin(), visitedStamp.end(), 0);
        stamp = 1;
    }
    std::vector<std::uint32_t> stack{from};
    while (!stack.empty()) {
        const std::uint32_t id = stack.back();
        stack.pop_back();
        if (id == target) return true;
        if (id == 0 || id >= std::uint32_t(kUnitClassCount) || visitedStamp[id] == stamp) continue;
        visitedStamp[id] = stamp;
        for (std::uint16_t next : table[id].linkedClasses) stack.push_back(next);
    }
    return false;
}

// A facility's prerequisite facilities are ordered by posting their own builds, which order theirs
// in turn: an id outside the table, the class itself or a cycle would never end. Such an entry is
// dropped.
void RepairPrerequisiteFacilities(UnitClass& unitClass, std::int32_t id) {
    const UnitClass* table = TheWorld().unitClasses;
    for (std::uint16_t& prerequisite : unitClass.linkedClasses) {
        if (prerequisite == 0) continue;
        const char* why = nullptr;
        if (prerequisite >= kUnitClassCount)
            why = "is beyond the table";
        else if (std::int32_t(prerequisite) == id || (table && id >= 0 && PrerequisitesReach(table, prerequisite, std::uint32_t(id))))
            why = "leads back to the class";
        if (!why) continue;
        LogLine("UNITS: class %d needs facility class %u, which %s; it needs none", id, unsigned(prerequisite), why);
        prerequisite = 0;
    }
}

void EndUnitClass(SectionFile& file) {
    auto& unitClass = *static_cast<UnitClass*>(file.record);
    const auto id = static_cast<std::int32_t>(&unitClass - TheWorld().unitClasses);
    RepairClassReferences(unitClass, id);
    RepairPrerequisiteFacilities(unitClass, id);
    CurrentRecordServices().FinishUnitClass(unitClass);
}

// ---- TERRAIN ----

std::int32_t BeginTerrain(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t index = file.recordIndex;
    if (!InRange(index, 0, kTerrainTypeCount - 1) || !world.terrainTypes) return kReject;
    file.recordIndex = index + 1;
    world.simulation.terrainCount = index + 1;
    ++LoadCounts().terrainRows;
    return Fill(file, &world.terrainTypes[index]);
}

std::int32_t SumClamped(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The row's ranged figures, brought into range with a log line naming the row: the step values
// as every move reads them (TerrainType::StepValue), the defence factors and the level units dig
// in to, which the daily dig-in adds its step to.
void SettleTerrainFigures(std::int32_t row, TerrainType& terrain) {
    const char* name = terrain.name ? StrGet(terrain.name) : "";
    for (std::size_t column = 0; column < std::size(terrain.classValues); ++column) {
        std::int32_t& value = terrain.classValues[column];
        if (value >= 0 && value <= TerrainType::kStepValueLimit) continue;
        const std::int32_t kept = std::clamp(value, 0, TerrainType::kStepValueLimit);
        LogLine("TERRAIN row %d (%s): step value %zu of %d outside 0..%d; %d is used", row, name, column, value,
                TerrainType::kStepValueLimit, kept);
        value = kept;
    }
    for (std::size_t kind = 0; kind < std::size(terrain.defenceFactors); ++kind) {
        float& value = terrain.defenceFactors[kind];
        const float was = value;
        if (!KeepInRange(value, 0.0f, kMostTerrainDefenceFactor, 1.0f)) continue;
        LogLine("TERRAIN row %d (%s): defence factor %zu of %g outside 0..%g; %g is used", row, name, kind,
                double(was), double(kMostTerrainDefenceFactor), double(value));
    }
    std::int32_t& level = terrain.baseFortification;
    if (level < 0 || level > kMostTerrainFortification) {
        const std::int32_t kept = std::clamp(level, 0, kMostTerrainFortification);
        LogLine("TERRAIN row %d (%s): dig-in level %d outside 0..%d; %d is used", row, name, level,
                kMostTerrainFortification, kept);
        level = kept;
    }
}

// The file gives the atlas cell as left, top, width and height.
void EndTerrain(SectionFile& file) {
    auto& terrain = *static_cast<TerrainType*>(file.record);
    std::int32_t* rect = terrain.atlasRect;
    using Edge = TerrainType::AtlasEdge;
    rect[Edge::kAtlasRight] = SumClamped(rect[Edge::kAtlasRight], rect[Edge::kAtlasLeft]);
    rect[Edge::kAtlasBottom] = SumClamped(rect[Edge::kAtlasBottom], rect[Edge::kAtlasTop]);
    SettleTerrainFigures(file.recordIndex - 1, terrain);
}

// ---- OOB and OOF ----

// The row's unit: numbered from the slot-0 record's serial, owned (until the load ends) by the
// region the section's number names.
std::int32_t BeginUnitRow(SectionFile& file) {
    if (file.reader->PeekInt() == 0) return kReject;
    Region* numbering = TheWorld().defaultRegion;
    if (!numbering) return kReject;
    const std::uint32_t id = numbering->NextObjectId();
    if (id == 0) return kReject;  // the serials are used up: no unit
    Unit* unit = NewRecord<Unit>();
    unit->unitId = id;
    SetOobOwner(*unit, file.recordNumber);
    return Fill(file, unit);
}

// A name read from a row reaches the map, the screens and the files written later: it must not
// carry a quote or a line break.
void CleanText(StrRef& text) {
    if (!text || IsFieldText(StrGet(text))) return;
    const std::string clean = MakeFieldText(StrGet(text));
    StrSet(text, clean.c_str());
}

// The hex name travels in the unit's class word until the unit is handed over.
StrRef HexNameOf(const Unit& unit) { return StrRef::FromOffset(unit.unitClass); }

void EndUnitRow(SectionFile& file) {
    Unit* unit = static_cast<Unit*>(file.record);
    file.record = nullptr;
    StrRef hexName = HexNameOf(*unit);
    CleanText(hexName);
    unit->unitClass = hexName.offset();
    CleanText(unit->name);
    if (unit->classId == 0) {
        StrFree(hexName);
        unit->unitClass = 0;
        DeleteRecord(unit);
        return;
    }
    if (file.section == kSectionOob && file.recordNumber > 0 &&
        InRange(unit->classId, kAliasedClassesFirst, kAliasedClassesLast))
        unit->classId = static_cast<std::uint16_t>(unit->classId - kAliasedClassesOffset);
    ++LoadCounts().unitRows;
    CurrentRecordServices().AddUnitFromRow(*unit);
}

// ---- PICNUMS and PEOPLE ----

std::int32_t BeginModel(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.reader->ReadInt(0);
    if (!InRange(id, 1, kLastModel) || !world.picNums) return kReject;
    PicNum& model = world.picNums[id];
    std::memset(static_cast<void*>(&model), 0, sizeof model);
    return Fill(file, &model);
}

void EndModel(SectionFile& file) { CurrentRecordServices().LoadModelTextures(*static_cast<PicNum*>(file.record)); }

std::int32_t BeginPerson(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.reader->ReadInt(0);
    const std::int32_t last = std::min(world.simulation.personCount, kPersonCount) - 1;
    if (!InRange(id, 1, last) || !world.persons) return kReject;
    Person& person = world.persons[id];
    person.personId = id;
    file.recordIndex = id + 1;
    return Fill(file, &person);
}

std::int32_t BeginTech(SectionFile& file) {
    World& world = TheWorld();
    const std::int32_t id = file.reader->ReadInt(-1);
    const std::int32_t last = std::min(world.simulation.techCount, kTechCount) - 1;
    if (!InRange(id, 0, last) || !world.techs) return kReject;
    return Fill(file, &world.techs[id]);
}

UnitClass* UnitClassRow(World& world, std::int32_t id) {
    return world.unitClasses ? &world.unitClasses[id] : nullptr;
}

}  // namespace

void RegisterUnitHandlers() {
    SetRecordHandler(kSectionUnits, Handler(BeginUnitClass, EndUnitClass));
    SetRecordHandler(kSectionUnitstext, RowsById(-1, 1, kLastUnitClass, UnitClassRow));
    SetRecordHandler(kSectionTerrain, Handler(BeginTerrain, EndTerrain));
    SetRecordHandler(kSectionTerraintext, RowsById(-1, 0, kTerrainTypeCount - 1, [](World& world, std::int32_t id) {
                         return world.terrainTypes ? &world.terrainTypes[id] : nullptr;
                     }));
    SetRecordHandler(kSectionOob, Handler(BeginUnitRow, EndUnitRow));
    SetRecordHandler(kSectionOof, Handler(BeginUnitRow, EndUnitRow));
    SetRecordHandler(kSectionPicnums, Handler(BeginModel, EndModel));
    SetRecordHandler(kSectionPeople, Handler(BeginPerson));
    SetRecordHandler(kSectionTtr, Handler(BeginTech));
    SetRecordHandler(kSectionTtrtext, Handler(BeginTech));
    SetRecordHandler(kSectionSpotting, RowsById(-1, 0, kSpottingRecords - 1, [](World& world, std::int32_t id) {
                         return &world.spottingRecords[id];
                     }));
    SetRecordHandler(kSectionTecheffectstext, RowsById(-1, 0, kTechEffectNames - 1, [](World& world, std::int32_t id) {
                         return &world.techEffectNames[id];
                     }));
    for (int section : {kSectionTraining, kSectionTrainingtext})
        SetRecordHandler(section, RowsById(0, 1, kTrainingProgrammes - 1, [](World& world, std::int32_t id) {
                             return &world.trainingProgrammes[id];
                         }));
    for (int section : {kSectionOrders, kSectionOrderstext})
        SetRecordHandler(section, RowsById(-1, 0, kOrderRows - 1, [](World& world, std::int32_t id) {
                             return &world.orderRows[id];
                         }));
}

}  // namespace vt::handlers
