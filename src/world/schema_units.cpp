// The unit, terrain, technology and people sections: unit classes and models, the order-of-battle
// rows, terrain types, technologies, people, training programmes, order types and spotting.
//
// Unit derives from the list node, so it is not standard-layout; g++ supports offsetof on it, and
// unit.h checks every offset used here.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#include <array>
#include <cstddef>
#include <iterator>

#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_schema.h"
#include "world/data_tables.h"
#include "world/person.h"
#include "world/pic_num.h"
#include "world/schema_table.h"
#include "world/tech.h"
#include "world/terrain.h"

namespace vt {

namespace {

using F = FieldType;

// A table computed at compile time: N descriptors and the end of the table. The builders count
// what they add; a wrong count stops the compilation.
template <std::size_t N>
using Descriptors = std::array<FieldDescriptor, N + 1>;

// The sum of the four runs below: 37 entries (d0 to d36), 28 class flags, 24 flags of the second
// word and 18 closing entries make 107. This counts descriptors and not values in a row: arrays
// such as the nine attack values are one descriptor, so a full row holds 132 values.
constexpr std::size_t kUnitsDescriptors = 107;

// The order of the entries is the column order of the file, since a positional row has no keys to
// go by. Leaving out or swapping one entry shifts the value of every column after it into the
// wrong field. A column whose value is not used must therefore still have an entry, which is why
// the unread ones are bound.
constexpr auto kUnits = [] {
    // The array has one element more than the count, and no step below fills it. It keeps its
    // value-initialised state and serves as the end of the table, so that state has to carry the
    // End type; ReadFields has no other limit on a positional table.
    Descriptors<kUnitsDescriptors> t{};
    std::size_t i = 0;
    for (const FieldDescriptor& d : {
             Column(F::String, offsetof(UnitClass, name)),               // d0
             Column(F::Byte, offsetof(UnitClass, kind)),
             Column(F::UInt16, offsetof(UnitClass, pictureNumber)),
             Column(F::Byte, offsetof(UnitClass, introYear)),
             Column(F::Byte, offsetof(UnitClass, retireYear)),
             Column(F::Byte, offsetof(UnitClass, rarity)),             // d5
             Column(F::Byte, offsetof(UnitClass, unitType)),
             Column(F::Byte, offsetof(UnitClass, group)),
             Column(F::Byte, offsetof(UnitClass, reaction)),
             Column(F::Byte, offsetof(UnitClass, signature)),
             Column(F::Byte, offsetof(UnitClass, aircraftCapacity)),   // d10
             // Letters; the end of the section turns them into the mask.
             Column(F::String, offsetof(UnitClass, availabilityMask)),
             Column(F::UInt16, offsetof(UnitClass, baseQuantity)),
             Column(F::UInt16, offsetof(UnitClass, personnel)),
             Column(F::UInt16, offsetof(UnitClass, successor)),
             Column(F::UInt16, offsetof(UnitClass, secondSuccessor)),  // d15
             Column(F::UInt16, offsetof(UnitClass, unreadD16)),
             Column(F::UInt16, offsetof(UnitClass, unreadD17)),
             Column(F::UInt16, offsetof(UnitClass, speed)),
             Column(F::UInt16, offsetof(UnitClass, cargoCapacity)),
             Column(F::UInt16, offsetof(UnitClass, sensors), 2),       // d20: SPOTTING indices
             Column(F::UInt16, offsetof(UnitClass, prerequisites), 2),
             Column(F::Float, offsetof(UnitClass, buildTime)),
             Column(F::Float, offsetof(UnitClass, baseCost)),
             Column(F::Float, offsetof(UnitClass, materialA)),
             Column(F::Float, offsetof(UnitClass, product6Cost)),      // d25
             Column(F::Float, offsetof(UnitClass, materialB)),
             Column(F::Float, offsetof(UnitClass, levelWeight)),
             Column(F::Float, offsetof(UnitClass, liftCapacity)),
             Column(F::Float, offsetof(UnitClass, range)),
             Column(F::Float, offsetof(UnitClass, warheadYield)),      // d30
             Column(F::Float, offsetof(UnitClass, missileFuel)),
             Column(F::Float, offsetof(UnitClass, supplyPerStrength)),
             Column(F::Float, offsetof(UnitClass, missileSupplies)),
             Column(F::UInt16, offsetof(UnitClass, attackValues), 9),
             Column(F::UInt16, offsetof(UnitClass, defenceValues), 4), // d35
             Column(F::Float, offsetof(UnitClass, ranges), 4),
         })
        t[i++] = d;
    // The position of a mask in kClassFlagColumns is the position of its column, so the bits need
    // not be in numeric order. All these entries share one offset, and each changes only its own
    // bit of the word.
    for (std::uint32_t mask : UnitClass::kClassFlagColumns)              // d37..d64
        t[i++] = Column(F::Bit, offsetof(UnitClass, classFlags), 0, mask);
    // A mask added to either array lengthens the table and shifts the columns after it, so the
    // count, the d numbers and the rows of the data file have to change together.
    for (std::uint32_t mask : UnitClass::kClassFlag2Columns)             // d65..d88
        t[i++] = Column(F::Bit, offsetof(UnitClass, classFlags2), 0, mask);
    for (const FieldDescriptor& d : {
             Column(F::Byte, offsetof(UnitClass, carrierMask)),        // d89
             Column(F::Byte, offsetof(UnitClass, cargoWeight)),
             Column(F::Float, offsetof(UnitClass, populationThreshold)),
             Column(F::Byte, offsetof(UnitClass, complexKinds)),
             Column(F::Byte, offsetof(UnitClass, facilityRole)),
             Column(F::Byte, offsetof(UnitClass, fortificationLevel)),
             Column(F::Byte, offsetof(UnitClass, unreadD95)),
             Column(F::Byte, offsetof(UnitClass, outputEffect)),
             Column(F::Byte, offsetof(UnitClass, garrisonSize)),
             Column(F::Byte, offsetof(UnitClass, unreadD98)),
             Column(F::Byte, offsetof(UnitClass, unreadD99)),
             Column(F::Byte, offsetof(UnitClass, passageCost)),        // d100
             Column(F::Byte, offsetof(UnitClass, railPassageCost)),
             Column(F::UInt16, offsetof(UnitClass, inputMask)),
             Column(F::UInt16, offsetof(UnitClass, linkedClasses), 2),
             Column(F::Hex, offsetof(UnitClass, hostedTypes)),
             // Three sound numbers, the loss sound and two unread bytes.
             Column(F::Byte, offsetof(UnitClass, soundNumbers), 6),    // d105
             Column(F::Byte, offsetof(UnitClass, unreadD106), 4),
         })
        t[i++] = d;
    // Reaching a throw during constant evaluation is a compile error, so this costs nothing at run
    // time. One entry too many would land in the spare end element, index 107, and is caught here
    // because i is then 108.
    if (i != kUnitsDescriptors) throw "UNITS descriptors miscounted";
    return t;
}();

// Binds the same field as d0 of UNITS. ReadElement frees the string already there and stores the
// new one, so a text section read after UNITS replaces the name, and an empty field leaves the
// reference null.
constexpr FieldDescriptor kUnitText[] = {
    Column(F::String, offsetof(UnitClass, name)),
    kEndOfTable,
};

// The order-of-battle rows: OOB gives units, OOF facilities, which add four bytes. The hex's name
// is carried in the unit's class word until the record handler takes it over, and the load value
// in its order-change count until the handler hands it to the unit.
constexpr std::size_t kOobDescriptors = 15;
// One more than OOB, for the single descriptor that covers the four facility bytes. In values, an
// OOB row has 16, because x and y share a descriptor, and an OOF row has 20.
constexpr std::size_t kOofDescriptors = 16;

// Builds both layouts from one list so that their common columns cannot drift apart. They differ
// in the field bound by d7, passed in as an offset, and in the closing entry added for the longer
// table. WriteUnitSection writes its lines from the same tables, so a change here alters the
// reading and the writing of a row together.
template <std::size_t N>
constexpr Descriptors<N> OrderOfBattleColumns(std::size_t byteColumnOffset) {
    Descriptors<N> t{};
    std::size_t i = 0;
    for (const FieldDescriptor& d : {
             Column(F::UInt16, offsetof(Unit, classId)),               // d0
             Column(F::Int16, offsetof(Unit, x), 2),                   // x, y
             Column(F::String, offsetof(Unit, unitClass)),             // the hex's name
             Column(F::Float, offsetof(Unit, storedGarrison)),
             Column(F::Int16, offsetof(Unit, pendingOrderChanges)),    // the load value
             Column(F::UInt16, offsetof(Unit, ordinal)),               // d5
             Column(F::String, offsetof(Unit, name)),
             Column(F::Byte, byteColumnOffset),
             Column(F::Float, offsetof(Unit, quality)),
             Column(F::Float, offsetof(Unit, equipment)),
             Column(F::Byte, offsetof(Unit, trainingDaysLeft)),        // d10
             Column(F::Float, offsetof(Unit, strength)),
             Column(F::Float, offsetof(Unit, targetSize)),
             Column(F::Float, offsetof(Unit, remainingCost)),
             Column(F::Float, offsetof(Unit, facing)),
         })
        t[i++] = d;
    // An ordinary condition, so this line is compiled for both values of N but runs for the
    // facility table alone. With N equal to 15 the index would still lie inside the array, whose
    // spare element is number 15.
    if (N == kOofDescriptors) t[i++] = Column(F::Byte, offsetof(Unit, facilityBytes), 4);  // d15
    if (i != N) throw "order-of-battle descriptors miscounted";
    return t;
}
// The ninth value of a row is the byte column: for a unit it goes into fortification.
constexpr auto kOob = OrderOfBattleColumns<kOobDescriptors>(offsetof(Unit, fortification));
// For a facility the same ninth value goes into facilitySlot, so a row placed in the wrong section
// is read without an error but sets the wrong field.
constexpr auto kOof = OrderOfBattleColumns<kOofDescriptors>(offsetof(Unit, facilitySlot));

// A model's flag word is read by bit positions 7, 6, 5, 4, each of bytes 0, 1, 2, 3 in turn.
template <std::size_t M>
constexpr void AddModelFlagColumns(std::array<FieldDescriptor, M>& t, std::size_t& i, std::size_t offset) {
    // Adds 16 entries. The first four masks are 0x80, 0x8000, 0x800000 and 0x80000000, the next
    // four start at 0x40, and the last of all is 0x10000000. The shift is made on an unsigned
    // 32-bit value because bit 31 is among them. The low four bits of each byte have no column, so
    // reading a row leaves them as they were.
    for (int bit = 7; bit >= 4; --bit)
        for (int byte = 0; byte < 4; ++byte)
            t[i++] = Column(F::Bit, offset, 0, std::uint32_t(1) << (8 * byte + bit));
}

// Two runs of 16 flag entries and five others: 1 + 16 + 1 + 16 + 3 = 37. A row holds 47 values, as
// four of those entries cover several elements.
constexpr std::size_t kPicNumsDescriptors = 37;

constexpr auto kPicNums = [] {
    Descriptors<kPicNumsDescriptors> t{};
    std::size_t i = 0;
    t[i++] = Column(F::Byte, offsetof(PicNum, partSubset), 4);        // d0
    // The helper takes i by reference and moves it on by 16, so the entries that follow continue
    // at d17 without any index being worked out here.
    AddModelFlagColumns(t, i, offsetof(PicNum, partFlags));            // d1..d16
    t[i++] = Column(F::Byte, offsetof(PicNum, partKind), 4);          // d17
    AddModelFlagColumns(t, i, offsetof(PicNum, partFlags2));           // d18..d33
    // Two elements from the offset of meshA reach meshB only while the two 16-bit fields stay next
    // to each other in PicNum.
    t[i++] = Column(F::UInt16, offsetof(PicNum, meshA), 2);           // meshA, meshB
    // Reading frees the string reference found in each of the four slots before storing the new
    // name. A slot must therefore hold null or a name when a row is read, never what loading puts
    // there later.
    t[i++] = Column(F::String, offsetof(PicNum, textures), 4);        // names until loaded
    t[i++] = Column(F::Float, offsetof(PicNum, pictureScale));
    if (i != kPicNumsDescriptors) throw "PICNUMS descriptors miscounted";
    return t;
}();

// Look group g of a terrain fills layers 2g (A) and 2g + 1 (B), in the interleaved order of the
// file: A.a, A.x, A bits 0x4 and 0x1, the same of B, then A.b, A.c, A.y, A.z, A bits 0x8 and 0x2,
// the same of B.
constexpr int kTerrainLookGroups = 16;
// Each look group adds 20 entries, four front and six back for each of its two layers. With the 22
// before them that gives 22 + 320 = 342 descriptors, d0 to d341.
constexpr std::size_t kTerrainDescriptors = 22 + 20 * kTerrainLookGroups;

// Adds the first four columns of one layer. The parameter `layer` is the layer's byte offset
// within TerrainType, not its number, so adding a member's offset within TerrainLayer gives the
// field's place in the whole record.
template <std::size_t M>
constexpr void AddTerrainLayerFront(std::array<FieldDescriptor, M>& t, std::size_t& i, std::size_t layer) {
    t[i++] = Column(F::Byte, layer + offsetof(TerrainLayer, decalTexture));
    t[i++] = Column(F::Float, layer + offsetof(TerrainLayer, decalAlpha));
    t[i++] = Column(F::Bit, layer + offsetof(TerrainLayer, layerFlags), 0, 0x4);
    t[i++] = Column(F::Bit, layer + offsetof(TerrainLayer, layerFlags), 0, 0x1);
}

// Adds the other six columns of the same layer. They are kept apart from the first four because
// the columns of the partner layer stand between the two runs in a row.
template <std::size_t M>
constexpr void AddTerrainLayerBack(std::array<FieldDescriptor, M>& t, std::size_t& i, std::size_t layer) {
    t[i++] = Column(F::Byte, layer + offsetof(TerrainLayer, objectMesh));
    t[i++] = Column(F::Byte, layer + offsetof(TerrainLayer, objectTexture));
    t[i++] = Column(F::Float, layer + offsetof(TerrainLayer, objectAlpha));
    t[i++] = Column(F::Float, layer + offsetof(TerrainLayer, layerScale));
    t[i++] = Column(F::Bit, layer + offsetof(TerrainLayer, layerFlags), 0, 0x8);
    t[i++] = Column(F::Bit, layer + offsetof(TerrainLayer, layerFlags), 0, 0x2);
}

constexpr auto kTerrain = [] {
    Descriptors<kTerrainDescriptors> t{};
    std::size_t i = 0;
    t[i++] = Column(F::String, offsetof(TerrainType, name));           // d0
    // Six separate one-byte entries and not one entry of six; ReadFields handles both alike, but
    // the count and the d numbers depend on this form.
    for (std::size_t k = 0; k < 6; ++k)                                // d1..d6
        t[i++] = Column(F::Byte, offsetof(TerrainType, byteColumns) + k);
    t[i++] = Column(F::Int, offsetof(TerrainType, classValues), 16);   // d7
    t[i++] = Column(F::Float, offsetof(TerrainType, defenceFactors), 4);
    t[i++] = Column(F::Int, offsetof(TerrainType, valueD9));
    t[i++] = Column(F::Int, offsetof(TerrainType, valueD10));
    t[i++] = Column(F::Int, offsetof(TerrainType, baseFortification)); // d11
    // The mask doubles from 0x1 to 0x20, which gives six columns for the six lowest bits of
    // terrainFlags, lowest bit first.
    for (std::uint32_t mask = 0x1; mask <= 0x20; mask <<= 1)           // d12..d17
        t[i++] = Column(F::Bit, offsetof(TerrainType, terrainFlags), 0, mask);
    // d18..d21: left, top, width, height (the record handler turns the last two into edges).
    for (std::size_t edge = 0; edge < 4; ++edge)
        t[i++] = Column(F::Int, offsetof(TerrainType, atlasRect) + edge * sizeof(std::int32_t));
    // Group 3, for example, fills layers 6 and 7 with d82 to d101, as 22 + 3 * 20 = 82. The order
    // of the four calls below is the file's order and cannot be regrouped by layer.
    for (std::size_t group = 0; group < kTerrainLookGroups; ++group) { // d22..d341
        const std::size_t a = offsetof(TerrainType, looks) + 2 * group * sizeof(TerrainLayer);
        const std::size_t b = a + sizeof(TerrainLayer);
        AddTerrainLayerFront(t, i, a);
        AddTerrainLayerFront(t, i, b);
        AddTerrainLayerBack(t, i, a);
        AddTerrainLayerBack(t, i, b);
    }
    if (i != kTerrainDescriptors) throw "TERRAIN descriptors miscounted";
    return t;
}();

// Shares its field with d0 of TERRAIN, so whichever of the two sections is read later decides the
// name.
constexpr FieldDescriptor kTerrainText[] = {
    Column(F::String, offsetof(TerrainType, name)),
    kEndOfTable,
};

// The sensors column of UNITS holds indices into this section, so the place or number of a row
// here matters to the unit rows that refer to it.
constexpr FieldDescriptor kSpotting[] = {
    Column(F::Float, offsetof(SpottingRecord, range)),
    Column(F::Int, offsetof(SpottingRecord, strength)),
    kEndOfTable,
};

// A row holds 21 values in these 18 entries. The flags named column17 to column20 carry their
// place in the row counted from one: 14 values come before tradeable, which makes it the 15th. The
// fourth factor stands after the flags, as the 21st value, so the factors are bound one by one; a
// single entry of four would take the tradeable column as a number.
constexpr FieldDescriptor kTechs[] = {
    Column(F::Byte, offsetof(Tech, defined)),                           // d0
    Column(F::Byte, offsetof(Tech, introYear)),
    Column(F::Int16, offsetof(Tech, completionNews)),
    Column(F::Int16, offsetof(Tech, prerequisites), 2),
    Column(F::Byte, offsetof(Tech, effectKinds), 2),
    Column(F::Float, offsetof(Tech, effectValues), 2),                  // d5
    Column(F::Float, offsetof(Tech, days)),
    Column(F::Float, offsetof(Tech, cost)),
    Column(F::Float, offsetof(Tech, factors) + 0 * sizeof(float)),
    Column(F::Float, offsetof(Tech, factors) + 1 * sizeof(float)),
    Column(F::Float, offsetof(Tech, factors) + 2 * sizeof(float)),      // d10
    Column(F::Bit, offsetof(Tech, techFlags), 0, Tech::TechFlag::tradeable),
    Column(F::Bit, offsetof(Tech, techFlags), 0, Tech::TechFlag::grantedByLevel),
    Column(F::Bit, offsetof(Tech, techFlags), 0, Tech::TechFlag::column17),
    Column(F::Bit, offsetof(Tech, techFlags), 0, Tech::TechFlag::column18),
    Column(F::Bit, offsetof(Tech, techFlags), 0, Tech::TechFlag::column19),  // d15
    Column(F::Bit, offsetof(Tech, techFlags), 0, Tech::TechFlag::column20),
    Column(F::Float, offsetof(Tech, factors) + 3 * sizeof(float)),      // d17
    kEndOfTable,
};

// The order is name, then description. Each is a string owned by the record, and a blank field
// clears the earlier text because the old reference is released before the new value is read.
constexpr FieldDescriptor kTechText[] = {
    Column(F::String, offsetof(Tech, name)),
    Column(F::String, offsetof(Tech, description)),
    kEndOfTable,
};

constexpr FieldDescriptor kTechEffectText[] = {
    Column(F::String, offsetof(TechEffectName, name)),
    kEndOfTable,
};

// The cabinet trait (d15) is read as a float: the cabinet reviews compute with it as one.
constexpr FieldDescriptor kPeople[] = {
    Column(F::Int, offsetof(Person, regionCode)),                       // d0
    Column(F::String, offsetof(Person, firstName)),
    Column(F::String, offsetof(Person, lastName)),
    Column(F::String, offsetof(Person, thirdText)),
    Column(F::String, offsetof(Person, fourthText)),
    Column(F::Bit, offsetof(Person, personFlags), 0, Person::PersonFlag::modernFigure),  // d5
    Column(F::Int, offsetof(Person, role)),
    Column(F::Int, offsetof(Person, startAge)),
    Column(F::Int, offsetof(Person, pictureNumber)),
    Column(F::Float, offsetof(Person, politic)),
    Column(F::Float, offsetof(Person, values44) + 0 * sizeof(float)),   // d10
    Column(F::Float, offsetof(Person, values44) + 1 * sizeof(float)),
    Column(F::Float, offsetof(Person, values44) + 2 * sizeof(float)),
    Column(F::Int, offsetof(Person, race)),
    Column(F::Int, offsetof(Person, secondaryRegionId)),
    Column(F::Float, offsetof(Person, cabinetTrait)),                   // d15
    Column(F::Float, offsetof(Person, values68) + 0 * sizeof(float)),
    Column(F::Float, offsetof(Person, values68) + 1 * sizeof(float)),
    Column(F::Hex, offsetof(Person, seatMask)),
    Column(F::Hex, offsetof(Person, values80), 6),                      // d19
    kEndOfTable,
};

// Reading goes by type, so branchMask accepts what ReadUnsigned takes and is written back in 0x
// form, while the other four go through the float reader.
constexpr FieldDescriptor kTraining[] = {
    Column(F::Float, offsetof(TrainingProgramme, costPerStrength)),
    Column(F::Float, offsetof(TrainingProgramme, days)),
    Column(F::Hex, offsetof(TrainingProgramme, branchMask)),
    Column(F::Float, offsetof(TrainingProgramme, experienceGain)),
    Column(F::Float, offsetof(TrainingProgramme, skillGains)),
    kEndOfTable,
};

constexpr FieldDescriptor kTrainingText[] = {
    Column(F::String, offsetof(TrainingProgramme, name)),
    Column(F::String, offsetof(TrainingProgramme, description)),
    kEndOfTable,
};

// Each block of 32 flag columns is one descriptor: bit i of the word in its column i.
constexpr FieldDescriptor kOrders[] = {
    Column(F::String, offsetof(OrderRow, name)),                        // d0
    Column(F::Hex, offsetof(OrderRow, hexValue)),
    Column(F::Byte, offsetof(OrderRow, bytes16), 4),
    Column(F::Bit, offsetof(OrderRow, flags20), 32, 0x1),
    Column(F::Byte, offsetof(OrderRow, bytes28), 12),
    Column(F::Byte, offsetof(OrderRow, byte40)),                        // d5
    Column(F::Bit, offsetof(OrderRow, missionFlags), 32, 0x1),
    Column(F::Byte, offsetof(OrderRow, byte41)),
    Column(F::Bit, offsetof(OrderRow, extraFlags), 32, 0x1),
    Column(F::Int, offsetof(OrderRow, value44)),
    Column(F::Int, offsetof(OrderRow, ints48), 4),                      // d10
    Column(F::Float, offsetof(OrderRow, floats64), 4),
    kEndOfTable,
};

constexpr FieldDescriptor kOrderText[] = {
    Column(F::String, offsetof(OrderRow, name)),
    kEndOfTable,
};

}  // namespace

// Connects each table to its section and has to run before such a section is read. The computed
// tables are std::array objects and need data(), while the plain arrays turn into pointers by
// themselves. All have static storage, so the pointers stay valid for the whole run.
void RegisterUnitSections() {
    SetSectionTable(kSectionUnits, kUnits.data());
    SetSectionTable(kSectionUnitstext, kUnitText);
    // OOB and OOF both describe a Unit record. The section number is what separates them, in the
    // choice of table here and in the choice of units when the lines are written.
    SetSectionTable(kSectionOob, kOob.data());
    SetSectionTable(kSectionOof, kOof.data());
    SetSectionTable(kSectionPicnums, kPicNums.data());
    SetSectionTable(kSectionTerrain, kTerrain.data());
    SetSectionTable(kSectionTerraintext, kTerrainText);
    SetSectionTable(kSectionSpotting, kSpotting);
    SetSectionTable(kSectionTtr, kTechs);
    SetSectionTable(kSectionTtrtext, kTechText);
    SetSectionTable(kSectionTecheffectstext, kTechEffectText);
    SetSectionTable(kSectionPeople, kPeople);
    SetSectionTable(kSectionTraining, kTraining);
    SetSectionTable(kSectionTrainingtext, kTrainingText);
    SetSectionTable(kSectionOrders, kOrders);
    SetSectionTable(kSectionOrderstext, kOrderText);
}

}  // namespace vt
