// The economy and region sections: the world market, continents and theatres, the keyed region
// record (CVP) and the rows that add texts, grants, products, social values, religions, flags,
// relations and region groups to it.
#include <cstddef>
#include <iterator>

#include "regions/region.h"
#include "sim/world_market.h"
#include "units/unit_class.h"
#include "world/data_schema.h"
#include "world/data_tables.h"
#include "world/schema_table.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt {

namespace {

using F = FieldType;

// The keys marked as state fill the region's confirmed state copy.
constexpr std::size_t StateField(std::size_t offsetInState) {
    // Turns an offset inside RegionState into one counted from the start of Region, because the
    // CVP table describes a single Region record. For defcon the result is offsetof(Region,
    // confirmedState) + offsetof(RegionState, defcon). With the inner offset alone the value would
    // land near the start of the Region, on an unrelated field.
    return offsetof(Region, confirmedState) + offsetInState;
}

// Keyed table: a value finds its field by the key's name, so the order of the entries follows no
// field order. An offset carries no type, so the FieldType has to match the width of the field:
// capitalx needs Int16, and Int would write over its neighbour. A last number on a Key is a count
// of values, as with the three altregionname strings or the four musictrack bytes. The KeyBit
// entries share a flag word and differ by mask. A key need not match its field's name:
// milspendresearch fills researchSpending.
constexpr FieldDescriptor kCvp[] = {
    Key("regionname", F::String, offsetof(Region, regionname)),
    Key("prefixname", F::String, offsetof(Region, prefixname)),
    Key("altregionname", F::String, offsetof(Region, altregionname), 3),
    Key("blocknum", F::Byte, offsetof(Region, blocknum)),
    Key("altblocknum", F::Byte, offsetof(Region, altblocknum)),
    Key("continentnum", F::Byte, offsetof(Region, continentnum)),
    Key("govtype", F::Byte, offsetof(Region, govtype)),
    Key("flagnum", F::Int16, offsetof(Region, flagnum)),
    Key("musictrack", F::Byte, offsetof(Region, musictrack), 4),
    Key("regioncolor", F::Hex, offsetof(Region, regioncolor)),
    Key("politic", F::Float, offsetof(Region, politic)),
    Key("refpopulation", F::Float, offsetof(Region, refpopulation)),
    Key("poptotalarmy", F::Float, offsetof(Region, poptotalarmy)),
    Key("popminreserve", F::Float, offsetof(Region, popminreserve)),
    Key("treasury", F::Float, offsetof(Region, treasury)),
    Key("nationaldebtgdp", F::Float, offsetof(Region, nationaldebtgdp)),
    Key("techlevel", F::Float, offsetof(Region, techlevel)),
    Key("civapproval", F::Float, offsetof(Region, civapproval)),
    Key("milapproval", F::Float, offsetof(Region, milapproval)),
    Key("loyalty", F::Float, offsetof(Region, loyalty)),
    Key("prodefficiency", F::Float, offsetof(Region, prodefficiency)),
    Key("playeragenda", F::Byte, offsetof(Region, playeragenda)),
    Key("playeraistance", F::Byte, offsetof(Region, playeraistance)),
    // Letters in the file; the end of the load turns them into the class availability masks.
    Key("worldavail", F::String, offsetof(Region, worldavail)),
    Key("armsavail", F::String, offsetof(Region, armsavail)),
    Key("worldintegrity", F::Float, offsetof(Region, worldintegrity)),
    Key("treatyintegrity", F::Float, offsetof(Region, treatyintegrity)),
    Key("envrating", F::Float, offsetof(Region, envrating)),
    Key("domsubsidyrating", F::Float, offsetof(Region, domsubsidyrating)),
    Key("milsubsidyrating", F::Float, offsetof(Region, milsubsidyrating)),
    Key("creditrating", F::Float, offsetof(Region, creditrating)),
    Key("tourismrating", F::Float, offsetof(Region, tourismrating)),
    Key("literacy", F::Float, offsetof(Region, literacy)),
    Key("lifeexp", F::Float, offsetof(Region, lifeexp)),
    Key("unemployment", F::Float, offsetof(Region, unemployment)),
    Key("crimerate", F::Float, offsetof(Region, crimerate)),
    Key("gdpc", F::Float, offsetof(Region, gdpc)),
    Key("inflation", F::Float, offsetof(Region, inflation)),
    Key("alertlevel", F::Float, offsetof(Region, alertlevel)),
    KeyBit("spawncmdunit", offsetof(Region, regionFlags), kRegionSpawnCommandUnit),
    KeyBit("nocapland", offsetof(Region, regionFlags), kRegionNoCapitalLand),
    KeyBit("masterdata", offsetof(Region, regionFlags), kRegionMasterData),
    KeyBit("inscenario", offsetof(Region, regionFlags), kRegionInScenario),
    KeyBit("nonplayable", offsetof(Region, regionFlags), kRegionNonPlayable),
    KeyBit("timeoutvictory", offsetof(Region, regionFlags), kRegionTimeoutVictory),
    KeyBit("lossforceend", offsetof(Region, regionFlags), kRegionLossForceEnd),
    KeyBit("keepregion", offsetof(Region, regionFlags), kRegionKeep),
    Key("milspendsalary", F::Float, StateField(offsetof(RegionState, milspendsalary))),
    Key("milspendmaint", F::Float, StateField(offsetof(RegionState, milspendmaint))),
    Key("milspendresearch", F::Float, StateField(offsetof(RegionState, researchSpending))),
    Key("religionstate", F::Byte, StateField(offsetof(RegionState, religionstate))),
    Key("defcon", F::Int, StateField(offsetof(RegionState, defcon))),
    KeyBit("bwmmember", StateField(offsetof(RegionState, stateFlags)), kStateWorldOrgMember),
    KeyBit("bconscript", StateField(offsetof(RegionState, stateFlags)), kStateConscription),
    Key("forcesplan", F::Byte, StateField(offsetof(RegionState, forcesplan))),
    Key("capitalx", F::Int16, StateField(offsetof(RegionState, capitalx))),
    Key("capitaly", F::Int16, StateField(offsetof(RegionState, capitaly))),
    Key("influence", F::Byte, offsetof(Region, influence), 4),
    Key("influenceval", F::Float, offsetof(Region, influenceval), 4),
    Key("fanaticism", F::Float, offsetof(Region, fanaticism)),
    Key("RacePrimary", F::Byte, offsetof(Region, RacePrimary)),
    Key("RaceSecondary", F::Byte, offsetof(Region, RaceSecondary)),
    Key("couppossibility", F::Float, offsetof(Region, couppossibility)),
    Key("revoltpossibility", F::Float, offsetof(Region, revoltpossibility)),
    Key("independencedesire", F::Float, offsetof(Region, independencedesire)),
    Key("parentloyalty", F::Float, offsetof(Region, parentloyalty)),
    Key("independencetarget", F::Hex, offsetof(Region, independencetarget)),
    Key("sphere", F::Float, offsetof(Region, sphere)),
    Key("civiliansphere", F::Float, offsetof(Region, civiliansphere)),
    Key("parentregion", F::Int16, offsetof(Region, parentregion)),
    Key("theatrehome", F::Byte, offsetof(Region, theatrehome)),
    kEndOfTable,
};
// Counts 71 keys plus the end marker, so a key added or lost by accident stops the build: one more
// key gives 73 entries against the expected 72. Change the number together with the table. It
// checks the count alone, so a wrong offset or type still compiles.
static_assert(std::size(kCvp) == 71 + 1);

// The six scenario flags of a region, in column order.
constexpr FieldDescriptor kRegionScen[] = {
    Column(F::Bit, offsetof(Region, regionFlags), 0, kRegionInScenario),
    Column(F::Bit, offsetof(Region, regionFlags), 0, kRegionTimeoutVictory),
    Column(F::Bit, offsetof(Region, regionFlags), 0, kRegionLossForceEnd),
    Column(F::Bit, offsetof(Region, regionFlags), 0, kRegionSpawnCommandUnit),
    Column(F::Bit, offsetof(Region, regionFlags), 0, kRegionNoCapitalLand),
    Column(F::Bit, offsetof(Region, regionFlags), 0, kRegionNonPlayable),
    kEndOfTable,
};

// GROUPING and REGIONINCL: up to 32 region ids.
constexpr FieldDescriptor kRegionGroup[] = {
    Column(F::Int, offsetof(RegionGroupList, ids), kRegionGroupSize),
    kEndOfTable,
};

// Four text columns for four neighbouring slots of names, each offset one StrRef further than the
// last; the third column goes to names[2]. The offsets are counted from a RegionIdTexts, not from
// a Region, so this table fits no other record.
constexpr FieldDescriptor kRegionText[] = {
    Column(F::String, offsetof(RegionIdTexts, names) + 0 * sizeof(StrRef)),
    Column(F::String, offsetof(RegionIdTexts, names) + 1 * sizeof(StrRef)),
    Column(F::String, offsetof(RegionIdTexts, names) + 2 * sizeof(StrRef)),
    Column(F::String, offsetof(RegionIdTexts, names) + 3 * sizeof(StrRef)),
    kEndOfTable,
};

// REGIONTECHS and REGIONUNITDESIGNS: the item of a grant whose region is the section's.
constexpr FieldDescriptor kRegionGrant[] = {
    Column(F::UInt16, offsetof(RegionGrant, item)),
    kEndOfTable,
};

// The columns are taken by position, so their order here is the order in the file. None of them
// names the product or the region; both have to be settled before the row is stored, because the
// offsets start at one ProductRecord. The last two columns borrow fields named for a day's extra
// amounts to carry values given at the start.
constexpr FieldDescriptor kRegionProducts[] = {
    Column(F::Float, offsetof(ProductRecord, outputBaseA)),
    Column(F::Float, offsetof(ProductRecord, extraDemandToday)),
    Column(F::Float, offsetof(ProductRecord, extraUseToday)),  // the start stock
    kEndOfTable,
};

// REGIONSOCIALS and REGIONRELIGIONS: the row's index picks the float.
constexpr FieldDescriptor kRegionShare[] = {
    Column(F::Float, 0),
    kEndOfTable,
};

// The relation's region id is the section's number; the columns fill the rest.
constexpr FieldDescriptor kCvpRel[] = {
    Column(F::Int, offsetof(RelationRecord, otherRegionId)),
    Column(F::Int, offsetof(RelationRecord, treatyType)),
    Column(F::Float, offsetof(RelationRecord, relation)),
    Column(F::Float, offsetof(RelationRecord, civilianRelation)),
    Column(F::Float, offsetof(RelationRecord, grievance)),
    kEndOfTable,
};

// One descriptor covers twelve floats in a row, from values[0] to values[11]. The count is a plain
// number here, so it has to be changed together with the size of the array in UnitOutputTable.
constexpr FieldDescriptor kRawProd[] = {
    Column(F::Float, offsetof(UnitOutputTable, values), 12),
    kEndOfTable,
};

// The text comes first and the number second, as in the file; swapping the two lines would read a
// name as an integer.
constexpr FieldDescriptor kContinents[] = {
    Column(F::String, offsetof(Continent, name)),
    Column(F::Int, offsetof(Continent, value)),
    kEndOfTable,
};

// Four single floats and three arrays, 4 + 22 + 8 + 8 = 42 values when all keys are given. The
// array counts are written out as numbers and nothing here compares them with WorldMarket, so a
// change to an array there needs the same change here; a count that is too large would write into
// the fields after the array.
constexpr FieldDescriptor kWmData[] = {
    Key("gdpcbase", F::Float, offsetof(WorldMarket, gdpcbase)),
    Key("wmrelrate", F::Float, offsetof(WorldMarket, wmrelrate)),
    Key("primerate", F::Float, offsetof(WorldMarket, primerate)),
    Key("socadj", F::Float, offsetof(WorldMarket, socadj)),
    Key("battstrdefault", F::Float, offsetof(WorldMarket, battstrdefault), 22),
    Key("hexresmults", F::Float, offsetof(WorldMarket, hexresmults), 8),
    Key("socialdefaults", F::Float, offsetof(WorldMarket, socialdefaults), 8),
    kEndOfTable,
};

// These offsets start at one WorldMarketProduct, not at the WorldMarket that WMDATA fills, so the
// section has to pick its product before a key is stored. The bwmterrain key sets a bit in
// productFlags, while producefrom takes kProduceFromCount floats on one key and follows that
// constant when it changes.
constexpr FieldDescriptor kWmProdData[] = {
    Key("wmbasecost", F::Float, offsetof(WorldMarketProduct, wmbasecost)),
    Key("wmfullcost", F::Float, offsetof(WorldMarketProduct, wmfullcost)),
    Key("wmnodeproduction", F::Float, offsetof(WorldMarketProduct, wmnodeproduction)),
    Key("wmprodperpersonmax", F::Float, offsetof(WorldMarketProduct, wmprodperpersonmax)),
    Key("wmprodperpersonmin", F::Float, offsetof(WorldMarketProduct, wmprodperpersonmin)),
    Key("wmmargin", F::Float, offsetof(WorldMarketProduct, wmmargin)),
    Key("wmurbanproduction", F::Float, offsetof(WorldMarketProduct, wmurbanproduction)),
    KeyBit("bwmterrain", offsetof(WorldMarketProduct, productFlags), WorldMarketProduct::bwmterrain),
    Key("producefrom", F::Float, offsetof(WorldMarketProduct, producefrom), kProduceFromCount),
    kEndOfTable,
};

// The third THEATRES column is the first class of the theatre's city series and the reference hex
// follows; THEATRESTEXT's third column is the ordering value, which THEATRES leaves alone. Both
// give the names: the section read last wins.
constexpr FieldDescriptor kTheatres[] = {
    Column(F::String, offsetof(Theatre, name)),
    Column(F::String, offsetof(Theatre, secondName)),
    Column(F::Int, offsetof(Theatre, cityClassBase)),
    Column(F::Int16, offsetof(Theatre, refHex) + offsetof(TheatreRefHex, x)),
    Column(F::Int16, offsetof(Theatre, refHex) + offsetof(TheatreRefHex, y)),
    kEndOfTable,
};

// Has no column for cityClassBase or refHex, so these keep what THEATRES gave even when this
// section is read later. The third column is an integer in both tables but goes to a different
// field, which is why the two sections can't share one table.
constexpr FieldDescriptor kTheatresText[] = {
    Column(F::String, offsetof(Theatre, name)),
    Column(F::String, offsetof(Theatre, secondName)),
    Column(F::Int, offsetof(Theatre, orderingValue)),
    kEndOfTable,
};

}  // namespace

// Ties each of the 17 section ids to the table that describes its lines. It has to run before such
// a section is read, since the table is what says where a value goes. The 17 sections use 14
// tables, because three tables serve two sections each. No id appears twice, so no call here
// replaces the table of another. The tables have static storage and outlive this call.
void RegisterEconomySections() {
    SetSectionTable(kSectionCvp, kCvp);
    // All six flags of this section are also keys of CVP and live in the same regionFlags word, so
    // both sections act on the same bits. CVP's masterdata and keepregion have no column here.
    SetSectionTable(kSectionRegionscen, kRegionScen);
    // GROUPING and REGIONINCL share one table, so a change to its columns or to kRegionGroupSize
    // alters the line format of both sections.
    SetSectionTable(kSectionGrouping, kRegionGroup);
    SetSectionTable(kSectionRegionincl, kRegionGroup);
    SetSectionTable(kSectionRegiontext, kRegionText);
    // Both grant sections store just the item number, as an unsigned 16-bit value. The table can't
    // tell a tech from a unit design; that difference rests on the section the row came from.
    SetSectionTable(kSectionRegiontechs, kRegionGrant);
    SetSectionTable(kSectionRegionunitdesigns, kRegionGrant);
    SetSectionTable(kSectionRegionproducts, kRegionProducts);
    // The shared table has a single float at offset 0, so it works only when the record handed to
    // it is the chosen float itself. With the start of a whole Region as the record, the value
    // would overwrite the first bytes of the Region.
    SetSectionTable(kSectionRegionsocials, kRegionShare);
    SetSectionTable(kSectionRegionreligions, kRegionShare);
    // The five columns start with the other region's id, because a relation is stored from the
    // side of the region that the section names.
    SetSectionTable(kSectionCvprel, kCvpRel);
    SetSectionTable(kSectionRawprod, kRawProd);
    SetSectionTable(kSectionContinents, kContinents);
    // WMDATA and WMPRODDATA look alike but count their offsets from different records, so their
    // tables must not be exchanged.
    SetSectionTable(kSectionWmdata, kWmData);
    SetSectionTable(kSectionWmproddata, kWmProdData);
    // THEATRES and THEATRESTEXT both write to Theatre records, so a row of one and a row of the
    // other describe the same theatre when they carry the same index.
    SetSectionTable(kSectionTheatres, kTheatres);
    SetSectionTable(kSectionTheatrestext, kTheatresText);
}

}  // namespace vt
