// The descriptor tables of the economy, region, unit, terrain, technology, people, government,
// news, AI and event sections: their sizes, that every field lies inside its record, and the
// bindings that other rules depend on.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"  // Unit derives from the list node

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "ai/ai_tables.h"
#include "regions/news.h"
#include "regions/region.h"
#include "regions/treaty_type.h"
#include "sim/scenario_event.h"
#include "sim/world_market.h"
#include "units/oob_row.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_schema.h"
#include "world/data_tables.h"
#include "world/person.h"
#include "world/pic_num.h"
#include "world/tech.h"
#include "world/terrain.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {
namespace {

// One expected section: the count its descriptor table must add up to and the record its fields
// must lie in. The first test compares such a row with what SectionName, IsKeyedSection and
// SectionTable give for the same section number.
struct SectionCase {
    int section;
    const char* name;
    int values;         // keys of a keyed section, values after the leading ones of a positional one
    bool keyed;
    // Upper bound for a field's offset plus its span. For REGIONSOCIALS, whose record is a single
    // float, it is 4, so a four-byte value fits only at offset 0.
    std::size_t recordSize;
};

// A data section and its text section can fill the same record, as UNITS and UNITSTEXT both do
// with UnitClass. The counts are compared exactly, so a column added to or dropped from a table
// needs the same change here. WMVOTES expects 0 values, yet its table must still exist and hold
// the end mark.
constexpr SectionCase kSections[] = {
    {kSectionCvp, "CVP", 71, true, sizeof(Region)},
    {kSectionGrouping, "GROUPING", 32, false, sizeof(RegionGroupList)},
    {kSectionRegionincl, "REGIONINCL", 32, false, sizeof(RegionGroupList)},
    {kSectionRawprod, "RAWPROD", 12, false, sizeof(UnitOutputTable)},
    {kSectionContinents, "CONTINENTS", 2, false, sizeof(Continent)},
    {kSectionWmdata, "WMDATA", 7, true, sizeof(WorldMarket)},
    {kSectionWmproddata, "WMPRODDATA", 9, true, sizeof(WorldMarketProduct)},
    {kSectionRegiontext, "REGIONTEXT", 4, false, sizeof(RegionIdTexts)},
    {kSectionRegiontechs, "REGIONTECHS", 1, false, sizeof(RegionGrant)},
    {kSectionRegionunitdesigns, "REGIONUNITDESIGNS", 1, false, sizeof(RegionGrant)},
    {kSectionRegionproducts, "REGIONPRODUCTS", 3, false, sizeof(ProductRecord)},
    {kSectionRegionsocials, "REGIONSOCIALS", 1, false, sizeof(float)},
    {kSectionRegionreligions, "REGIONRELIGIONS", 1, false, sizeof(float)},
    {kSectionRegionscen, "REGIONSCEN", 6, false, sizeof(Region)},
    {kSectionCvprel, "CVPREL", 5, false, sizeof(RelationRecord)},
    {kSectionTheatres, "THEATRES", 5, false, sizeof(Theatre)},
    {kSectionTheatrestext, "THEATRESTEXT", 3, false, sizeof(Theatre)},
    {kSectionUnits, "UNITS", 132, false, sizeof(UnitClass)},
    {kSectionUnitstext, "UNITSTEXT", 1, false, sizeof(UnitClass)},
    {kSectionTerrain, "TERRAIN", 360, false, sizeof(TerrainType)},
    {kSectionTerraintext, "TERRAINTEXT", 1, false, sizeof(TerrainType)},
    {kSectionOob, "OOB", 16, false, sizeof(Unit)},
    {kSectionOof, "OOF", 20, false, sizeof(Unit)},
    {kSectionPicnums, "PICNUMS", 47, false, sizeof(PicNum)},
    {kSectionOrders, "ORDERS", 125, false, sizeof(OrderRow)},
    {kSectionOrderstext, "ORDERSTEXT", 1, false, sizeof(OrderRow)},
    {kSectionPeople, "PEOPLE", 25, false, sizeof(Person)},
    {kSectionTraining, "TRAINING", 5, false, sizeof(TrainingProgramme)},
    {kSectionTrainingtext, "TRAININGTEXT", 2, false, sizeof(TrainingProgramme)},
    {kSectionTtr, "TTR", 21, false, sizeof(Tech)},
    {kSectionTtrtext, "TTRTEXT", 2, false, sizeof(Tech)},
    {kSectionSpotting, "SPOTTING", 2, false, sizeof(SpottingRecord)},
    {kSectionTecheffectstext, "TECHEFFECTSTEXT", 1, false, sizeof(TechEffectName)},
    {kSectionCabpriorities, "CABPRIORITIES", 3, false, sizeof(CabinetPriority)},
    {kSectionCabprioritiestext, "CABPRIORITIESTEXT", 4, false, sizeof(CabinetPriority)},
    {kSectionCabconcerns, "CABCONCERNS", 1, false, sizeof(CabinetConcern)},
    {kSectionRtreaties, "RTREATIES", 4, false, sizeof(TreatyType)},
    {kSectionRtreatiestext, "RTREATIESTEXT", 2, false, sizeof(TreatyType)},
    {kSectionWtreaties, "WTREATIES", 3, false, sizeof(WorldTreaty)},
    {kSectionWtreatiestext, "WTREATIESTEXT", 2, false, sizeof(WorldTreaty)},
    {kSectionWmvotes, "WMVOTES", 0, false, sizeof(VoteEntry)},
    {kSectionWmvotestext, "WMVOTESTEXT", 2, false, sizeof(VoteEntry)},
    {kSectionBuildsequence, "BUILDSEQUENCE", 16, false, sizeof(BuildSequenceRow)},
    {kSectionUnitweighting, "UNITWEIGHTING", 30, false, sizeof(WeightingRow)},
    {kSectionMissileweighting, "MISSILEWEIGHTING", 30, false, sizeof(WeightingRow)},
    {kSectionAireqresponse, "AIREQRESPONSE", 24, false, sizeof(AiRequestResponseRow)},
    {kSectionNewsitems, "NEWSITEMS", 32, false, sizeof(NewsTemplate)},
    {kSectionNewsitemstext, "NEWSITEMSTEXT", 9, false, sizeof(NewsTemplate)},
    {kSectionSevents, "SEVENTS", 34, false, sizeof(ScenarioEvent)},
};

// Bytes that one value takes in the record, used below for both the span and the alignment of a
// field. FieldType::End would also fall into the default and give 4, so the callers stop before
// the end mark.
std::size_t ElementSize(FieldType type) {
    switch (type) {
        case FieldType::Byte: return 1;
        case FieldType::Int16:
        case FieldType::UInt16: return 2;
        default: return 4;  // ints, floats, string references and the word of a bit
    }
}

class SchemaTablesTest : public ::testing::Test {
protected:
    // Googletest runs this once, before the first test of the suite, so the schema is set up by
    // the time a test asks for a section's table.
    static void SetUpTestSuite() { InitDataSchema(); }
};

// Walks each listed table once and keeps two counts, because the two kinds of section are measured
// differently: a keyed one by its named descriptors, a positional one by the sum of their
// elements. Bounds, alignment and masks are checked on the same walk.
TEST_F(SchemaTablesTest, EverySectionHasItsValuesAndKeepsInsideItsRecord) {
    for (const SectionCase& c : kSections) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(SectionName(c.section), c.name);
        EXPECT_EQ(IsKeyedSection(c.section), c.keyed);
        const FieldDescriptor* table = SectionTable(c.section);
        // Fatal, since the walk below reads through the pointer. An ASSERT returns from the test
        // body, so the sections after the failing one are not checked in that run.
        ASSERT_NE(table, nullptr);

        int values = 0;
        int keys = 0;
        int descriptors = 0;
        std::set<std::string> names;
        for (const FieldDescriptor* d = table; d->type != FieldType::End; ++d, ++descriptors) {
            SCOPED_TRACE("descriptor " + std::to_string(descriptors));
            // Ends the walk when the end mark does not turn up in time, instead of reading on past
            // the array. The index starts at 0, so a table may hold up to kMaxSectionDescriptors
            // descriptors before its end mark.
            ASSERT_LT(descriptors, kMaxSectionDescriptors);
            // The range check comes before ElementSize, whose default would quietly count an
            // unknown type as four bytes.
            ASSERT_GE(static_cast<std::uint32_t>(d->type), 1u);
            ASSERT_LE(static_cast<std::uint32_t>(d->type), 8u);
            // One descriptor may cover several columns: with three elements it adds 3 to the
            // values but at most 1 to the keys.
            values += d->Elements();
            if (d->name) {
                EXPECT_TRUE(c.keyed) << "a named column in a positional section";
                // insert gives false in second when the name is already in the set, which is how a
                // repeated key is found.
                EXPECT_TRUE(names.insert(d->name).second) << "key " << d->name << " twice";
                ++keys;
            }

            const std::size_t size = ElementSize(d->type);
            // A run of bits shares one word, so its span stays 4 whatever its count, while an
            // Int16 with 3 elements spans 2 * 3 = 6 bytes.
            const std::size_t span = d->type == FieldType::Bit ? size : size * std::size_t(d->Elements());
            // Must come before the casts below: a negative offset turned into size_t would become
            // a huge number and give a misleading failure.
            ASSERT_GE(d->offset, 0);
            EXPECT_LE(std::size_t(d->offset) + span, c.recordSize);
            // An Int16 at offset 5 leaves 5 % 2 = 1 and fails; at offset 6 it leaves 0 and passes.
            EXPECT_EQ(std::size_t(d->offset) % size, 0u) << "misaligned field";
            if (d->type == FieldType::Bit) {
                ASSERT_NE(d->mask, 0u);
                // The last bit of a run is the mask shifted by count - 1, worked out in 64 bits so
                // that an overflow stays visible. Mask 0x80000000 with 1 element leaves 0 after
                // the shift right; with 2 elements it becomes 0x100000000, leaves 1 and fails.
                EXPECT_EQ((std::uint64_t(d->mask) << (d->Elements() - 1)) >> 32, 0u) << "bits past the word";
            } else {
                // In the sections listed here a mask goes with bit fields only, so a field of
                // another type must leave it 0.
                EXPECT_EQ(d->mask, 0u);
            }
        }
        EXPECT_EQ(c.keyed ? keys : values, c.values);
    }
}

// ---- Bindings ----

const FieldDescriptor* FindKey(int section, const char* key) {
    // The null test has to come first, because a std::string may not be built from a null pointer
    // and a keyed table may hold descriptors without a name. The comparison is exact, letter case
    // included.
    for (const FieldDescriptor* d = SectionTable(section); d->type != FieldType::End; ++d)
        if (d->name && std::string(d->name) == key) return d;
    return nullptr;
}

// The descriptor that reads value column `column` (numbered from 1 after the leading values) and
// the element of it that the column is.
struct ColumnBinding {
    // Stays null when the table has no such column; Offset and Mask may be called only after that
    // has been ruled out.
    const FieldDescriptor* descriptor = nullptr;
    // Counts from 0 within the descriptor, while columns count from 1.
    int element = 0;

    // Elements of a value array lie one after another, so element 1 of a UInt16 pair is 2 bytes
    // further on. The bits of a run share their word, so for them the step is 0 and only Mask
    // changes.
    std::size_t Offset() const {
        const std::size_t step = descriptor->type == FieldType::Bit ? 0 : ElementSize(descriptor->type);
        return std::size_t(descriptor->offset) + step * std::size_t(element);
    }
    // Meaningful for bit descriptors only. For a run that starts at 0x1, element 31 gives
    // 0x80000000.
    std::uint32_t Mask() const { return descriptor->mask << element; }
};

// Keeps in first the column number of the current descriptor's first value. With element counts 1
// and 2, column 3 is not below 1 + 1, so first becomes 2; then 3 is below 2 + 2 and the result is
// the second descriptor, element 3 - 2 = 1.
ColumnBinding FindColumn(int section, int column) {
    int first = 1;
    for (const FieldDescriptor* d = SectionTable(section); d->type != FieldType::End; ++d) {
        if (column < first + d->Elements()) return {d, column - first};
        first += d->Elements();
    }
    return {};
}

// Descriptor offsets count from the start of the Region, so a field of the state embedded in it
// needs this base added to its offset within RegionState.
constexpr std::size_t kConfirmed = offsetof(Region, confirmedState);

// One CVP line set fills two places: fields of the Region itself and fields of the RegionState
// inside it. The sampled keys cover both, together with their types, counts and masks.
TEST_F(SchemaTablesTest, RegionKeysFillTheRegionAndItsConfirmedState) {
    struct KeyCase {
        const char* key;
        FieldType type;
        std::size_t offset;
        int count;
        std::uint32_t mask;
    };
    // The region's own fields are given as plain byte offsets, so moving one of them within Region
    // makes its row fail even if table and struct still agree. The rows on the confirmed state
    // follow the struct through offsetof instead.
    const KeyCase cases[] = {
        {"treasury", FieldType::Float, 31536, 1, 0},
        {"gdpc", FieldType::Float, 31712, 1, 0},
        {"domsubsidyrating", FieldType::Float, 31432, 1, 0},
        {"altregionname", FieldType::String, 43408, 3, 0},
        {"regioncolor", FieldType::Hex, 20, 1, 0},
        {"flagnum", FieldType::Int16, 10, 1, 0},
        {"keepregion", FieldType::Bit, 144, 1, 0x100},
        {"theatrehome", FieldType::Byte, 68, 1, 0},
        {"defcon", FieldType::Int, kConfirmed + offsetof(RegionState, defcon), 1, 0},
        {"milspendresearch", FieldType::Float, kConfirmed + offsetof(RegionState, researchSpending), 1, 0},
        {"bwmmember", FieldType::Bit, kConfirmed + offsetof(RegionState, stateFlags), 1, 0x1},
        {"bconscript", FieldType::Bit, kConfirmed + offsetof(RegionState, stateFlags), 1, 0x40},
        {"capitaly", FieldType::Int16, kConfirmed + offsetof(RegionState, capitaly), 1, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        const FieldDescriptor* d = FindKey(kSectionCvp, c.key);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->type, c.type);
        EXPECT_EQ(std::size_t(d->offset), c.offset);
        EXPECT_EQ(d->Elements(), c.count);
        EXPECT_EQ(d->mask, c.mask);
    }
    // Region flag 0x2 is the region's own and has no key.
    for (const FieldDescriptor* d = SectionTable(kSectionCvp); d->type != FieldType::End; ++d)
        if (d->type == FieldType::Bit && d->offset == offsetof(Region, regionFlags)) {
            EXPECT_NE(d->mask, 0x2u);
        }
}

// Expected binding of a single column. The offset is that of the column itself, not of the
// descriptor that covers it, so splitting or joining descriptors does not change a row.
struct ColumnCase {
    int section;
    int column;
    FieldType type;
    std::size_t offset;
    std::uint32_t mask;  // for bits
};

// Takes a half-open range and looks up each column afresh from the start of its table. It returns
// void because the fatal ASSERT inside needs that; a column that is not found ends the helper, and
// the cases after it are skipped.
void ExpectColumns(const ColumnCase* begin, const ColumnCase* end) {
    for (const ColumnCase* c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(SectionName(c->section)) + " column " + std::to_string(c->column));
        const ColumnBinding b = FindColumn(c->section, c->column);
        ASSERT_NE(b.descriptor, nullptr);
        EXPECT_EQ(b.descriptor->type, c->type);
        EXPECT_EQ(b.Offset(), c->offset);
        // The other types pass 0 as their mask, which is not compared.
        if (c->type == FieldType::Bit) {
            EXPECT_EQ(b.Mask(), c->mask);
        }
    }
}

// Offset of a field within one of the terrain's look layers, counted from the start of
// TerrainType. Layers count from 0, so Look(31, f) lies 31 whole TerrainLayer records past looks,
// plus f.
constexpr std::size_t Look(int layer, std::size_t field) {
    return offsetof(TerrainType, looks) + std::size_t(layer) * sizeof(TerrainLayer) + field;
}

// Samples columns near the places where a slip would show. A descriptor missing early in a table
// shifts the columns after it, so the last column of a section, such as 132 of UNITS or 360 of
// TERRAIN, guards those before it too.
TEST_F(SchemaTablesTest, ColumnsFillTheFieldsOtherRulesRead) {
    using F = FieldType;
    const std::size_t flags = offsetof(UnitClass, classFlags);
    const std::size_t flags2 = offsetof(UnitClass, classFlags2);
    const std::size_t layerFlags = offsetof(TerrainLayer, layerFlags);
    // Neighbouring rows pin the seams: UNITS column 81 is the top bit of the first flag word and
    // 82 the lowest bit of the second. In TERRAIN the layers are not read one after another:
    // columns 41 and 45 belong to layers 0 and 1, 52 returns to layer 0 and 61 goes to layer 2.
    const ColumnCase cases[] = {
        // Unit classes: the spotting pair, the flag words and the fields after them.
        {kSectionUnits, 1, F::String, offsetof(UnitClass, name), 0},
        {kSectionUnits, 12, F::String, offsetof(UnitClass, availabilityMask), 0},
        {kSectionUnits, 21, F::UInt16, offsetof(UnitClass, sensors), 0},
        {kSectionUnits, 22, F::UInt16, offsetof(UnitClass, sensors) + 2, 0},
        {kSectionUnits, 35, F::Float, offsetof(UnitClass, supplyPerStrength), 0},
        {kSectionUnits, 54, F::Bit, flags, 0x1},
        {kSectionUnits, 63, F::Bit, flags, 0x400},
        {kSectionUnits, 81, F::Bit, flags, 0x80000000u},
        {kSectionUnits, 82, F::Bit, flags2, 0x1},
        {kSectionUnits, 96, F::Bit, flags2, 0x10000},
        {kSectionUnits, 105, F::Bit, flags2, 0x10000000},
        {kSectionUnits, 110, F::Byte, offsetof(UnitClass, facilityRole), 0},
        {kSectionUnits, 122, F::Hex, offsetof(UnitClass, hostedTypes), 0},
        {kSectionUnits, 132, F::Byte, offsetof(UnitClass, unreadD106) + 3, 0},
        // Terrain: the atlas rectangle and the interleaved look groups.
        {kSectionTerrain, 37, F::Int, offsetof(TerrainType, atlasRect), 0},
        {kSectionTerrain, 41, F::Byte, Look(0, offsetof(TerrainLayer, decalTexture)), 0},
        {kSectionTerrain, 43, F::Bit, Look(0, layerFlags), 0x4},
        {kSectionTerrain, 45, F::Byte, Look(1, offsetof(TerrainLayer, decalTexture)), 0},
        {kSectionTerrain, 52, F::Float, Look(0, offsetof(TerrainLayer, layerScale)), 0},
        {kSectionTerrain, 61, F::Byte, Look(2, offsetof(TerrainLayer, decalTexture)), 0},
        {kSectionTerrain, 360, F::Bit, Look(31, layerFlags), 0x2},
        // The cabinet trait is a float.
        {kSectionPeople, 16, F::Float, offsetof(Person, cabinetTrait), 0},
        {kSectionPeople, 25, F::Hex, offsetof(Person, values80) + 20, 0},
        // Theatres: the third column is the city class base; the text's third the ordering value.
        {kSectionTheatres, 3, F::Int, offsetof(Theatre, cityClassBase), 0},
        {kSectionTheatres, 5, F::Int16, offsetof(Theatre, refHex) + 2, 0},
        {kSectionTheatrestext, 3, F::Int, offsetof(Theatre, orderingValue), 0},
        // Technologies: the fourth factor comes last.
        {kSectionTtr, 15, F::Bit, offsetof(Tech, techFlags), 0x1},
        {kSectionTtr, 21, F::Float, offsetof(Tech, factors) + 12, 0},
        // Order types: one column per bit of the three flag words.
        {kSectionOrders, 7, F::Bit, offsetof(OrderRow, flags20), 0x1},
        {kSectionOrders, 38, F::Bit, offsetof(OrderRow, flags20), 0x80000000u},
        {kSectionOrders, 52, F::Bit, offsetof(OrderRow, missionFlags), 0x1},
        {kSectionOrders, 116, F::Bit, offsetof(OrderRow, extraFlags), 0x80000000u},
        {kSectionOrders, 125, F::Float, offsetof(OrderRow, floats64) + 12, 0},
        // Unit models: the first flag word by bit position, then by byte.
        {kSectionPicnums, 5, F::Bit, offsetof(PicNum, partFlags), 0x80},
        {kSectionPicnums, 6, F::Bit, offsetof(PicNum, partFlags), 0x8000},
        {kSectionPicnums, 9, F::Bit, offsetof(PicNum, partFlags), 0x40},
        {kSectionPicnums, 40, F::Bit, offsetof(PicNum, partFlags2), 0x10000000},
        {kSectionPicnums, 47, F::Float, offsetof(PicNum, pictureScale), 0},
        // News templates and scenario events.
        {kSectionNewsitems, 9, F::Bit, offsetof(NewsTemplate, optionFlags), 0x4},
        {kSectionNewsitems, 15, F::UInt16, offsetof(NewsTemplate, soundNumber), 0},
        {kSectionNewsitems, 28, F::Byte, offsetof(NewsTemplate, textAction), 0},
        {kSectionSevents, 1, F::Hex, offsetof(ScenarioEvent, eventId), 0},
        {kSectionSevents, 2, F::Hex, offsetof(ScenarioEvent, dueMinute), 0},
        {kSectionSevents, 27, F::Bit, offsetof(ScenarioEvent, eventFlags), 0x800},
        {kSectionSevents, 29, F::Int16, offsetof(ScenarioEvent, priority), 0},
        {kSectionSevents, 34, F::Bit, offsetof(ScenarioEvent, eventFlags), 0x4000},
        // Region rows.
        {kSectionRegionscen, 4, F::Bit, offsetof(Region, regionFlags), kRegionSpawnCommandUnit},
        {kSectionRegionproducts, 3, F::Float, offsetof(ProductRecord, extraUseToday), 0},
        {kSectionCvprel, 1, F::Int, offsetof(RelationRecord, otherRegionId), 0},
        {kSectionRegiontechs, 1, F::UInt16, offsetof(RegionGrant, item), 0},
        {kSectionCabpriorities, 2, F::Int, offsetof(CabinetPriority, priorityBit), 0},
    };
    ExpectColumns(std::begin(cases), std::end(cases));
}

// The order-of-battle rows are read by the section reader and by the unit row reader: both must
// see the same columns.
TEST_F(SchemaTablesTest, OrderOfBattleTablesMatchTheUnitRowColumns) {
    // Steps through the section's descriptors and the row reader's columns side by side, one
    // descriptor per column, so both lists must be divided in the same way and not merely add up
    // to the same number of values.
    for (OobSection section : {OobSection::kOob, OobSection::kOof}) {
        const int index = section == OobSection::kOob ? kSectionOob : kSectionOof;
        SCOPED_TRACE(SectionName(index));
        const FieldDescriptor* d = SectionTable(index);
        for (const OobColumn& column : OobColumns(section)) {
            // Catches a section table that is shorter than the column list, before its end mark is
            // compared as if it were a field.
            ASSERT_NE(d->type, FieldType::End);
            // The types are compared by their numbers, so the numbering on both sides has to stay
            // the same.
            EXPECT_EQ(static_cast<int>(d->type), static_cast<int>(column.type));
            EXPECT_EQ(d->Elements(), column.count);
            // kHexNameColumn marks a column that has no offset of its own in the column list. The
            // section table binds that column to unitClass, so that offset is expected instead.
            const std::size_t offset =
                column.unitOffset == kHexNameColumn ? offsetof(Unit, unitClass) : column.unitOffset;
            EXPECT_EQ(std::size_t(d->offset), offset);
            ++d;
        }
        // The opposite case to the check inside the loop: a section table with descriptors left
        // over fails here.
        EXPECT_EQ(d->type, FieldType::End);
    }
}

}  // namespace
}  // namespace vt
