// The unit steps of finishing a load, the unit rows of the data files, the hex unit chain and the
// movement figures.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/fp_mode.h"
#include "regions/region.h"
#include "sim/world_market.h"
#include "screens/game_ui.h"
#include "support/finish_load_support.h"
#include "units/hex_chain.h"
#include "units/hex_unit_owners.h"
#include "units/movement_rate.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_placement.h"
#include "units/unit_rows.h"
#include "world/world.h"

namespace vt {
namespace {

using F = UnitClass::ClassFlag;
using F2 = UnitClass::ClassFlag2;

constexpr int kInfantry = 10;
constexpr int kBase = 20;
constexpr int kComplex = 21;
constexpr int kMissile = 30;
constexpr int kTransport = 20301;
constexpr int kCoastalTransport = 20305;

std::vector<std::uint32_t> Ids(const IntrusiveList<Unit>& units) {
    std::vector<std::uint32_t> ids;
    for (Unit* unit : units) ids.push_back(unit->unitId);
    return ids;
}

std::vector<std::uint32_t> ChainIds(const World& world, const Hex& hex) {
    std::vector<std::uint32_t> ids;
    for (Unit* unit = FirstUnitOnHex(world, hex); unit; unit = NextUnitOnHex(*unit)) ids.push_back(unit->unitId);
    return ids;
}

class FinishUnitsTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        AddRegion(0, 0, "Concord");
        velmora_ = AddRegion(101, 1, "Velmora");
        AddClass(kInfantry, 1, 0);
        UnitClass& base = AddFacilityClass(kBase);
        base.classFlags2 |= F2::base;
        base.aircraftCapacity = 4;
        UnitClass& complex = AddFacilityClass(kComplex);
        complex.classFlags2 |= F2::complex;
        UnitClass& missile = AddClass(kMissile, 2, 0);
        missile.classFlags |= F::missile;
        for (int id : {kTransport, kCoastalTransport}) {
            UnitClass& t = AddClass(id, 3, 2);
            t.speed = 30;
            t.liftCapacity = 10.0f;
            t.missileSupplies = 2.0f;
        }
        MakeMap(8, 6);
    }

    Region& velmora() { return *velmora_; }

    UnitClass& AddAirBaseClass(int id) {
        UnitClass& c = AddFacilityClass(id);
        c.classFlags |= F::airBaseOrCarrier;
        c.classFlags2 |= F2::base;
        c.aircraftCapacity = 4;
        return c;
    }

    Region* velmora_ = nullptr;
};

// ---- Classes and bad entries ----

TEST_F(FinishUnitsTest, UnitsTakeTheirClassAndBadEntriesAreReported) {
    UnitClass& odd = AddClass(40, 8, 3);
    odd.classFlags = F::facility | F::missile;
    odd.classFlags2 = F2::outputFacility;
    Unit* good = AddUnit(1, 40, 2, 2, 1);
    good->unitFlags2 = 0x40 | 0x400000;
    Unit* beyond = AddUnit(2, 0, 1, 1, 1);
    beyond->classId = 25000;
    Unit* atCount = AddUnit(3, 0, 1, 1, 1);
    atCount->classId = std::uint16_t(world().simulation.unitClassCount);  // one past the table
    Unit* unnamed = AddUnit(4, 50, 1, 1, 1);
    Unit* facilityNowhere = AddUnit(5, kBase, 0, 0, 1);
    Unit* offMap = AddUnit(6, kInfantry, 3, 6, 1);
    offMap->carrier = UnitHandle::FromValue(77);
    CaptureLog();

    world().FinishLoad(0);

    EXPECT_EQ(good->unitFlags & (kUnitFacility | kUnitMissile | kUnitProducingFacility),
              kUnitFacility | kUnitMissile | kUnitProducingFacility);
    EXPECT_EQ(good->movementType, 2);  // a submarine category moves at sea
    EXPECT_EQ(good->queueIndex, 3);
    EXPECT_EQ(good->unitFlags2, 0x400000u);
    EXPECT_EQ(beyond->classId, 0);
    EXPECT_EQ(atCount->classId, 0);
    for (Unit* bad : {beyond, atCount, unnamed, facilityNowhere, offMap}) EXPECT_TRUE(bad->unitFlags & kUnitDestroyed);
    EXPECT_FALSE(good->unitFlags & kUnitDestroyed);
    EXPECT_TRUE(offMap->carrier.IsNone());
    EXPECT_TRUE(ChainIds(world(), HexAtXY(3, 5)).empty());
    EXPECT_EQ(world().units.Count(), 6 + 2);  // bad entries stay, beside the two regions' anchors
    const std::string log = LogText();
    EXPECT_NE(log.find("Unit (unit 2) has bad Units/Equipment Entry (#0)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Unit (unit 4) has bad Units/Equipment Entry (#50)\n"), std::string::npos) << log;
    EXPECT_NE(log.find("Unit (unit 6) has bad Units/Equipment Entry (#10)\n"), std::string::npos) << log;

    // Reported once: a destroyed unit is not reported again.
    CaptureLog();
    world().FinishLoad(0);
    EXPECT_EQ(LogText().find("bad Units/Equipment"), std::string::npos);
}

TEST_F(FinishUnitsTest, ColumnsWrapOntoTheMapAndUnitsLinkIntoTheirHexInIdOrder) {
    Unit* wrapped = AddUnit(9, kInfantry, -1, 2, 1);
    Unit* later = AddUnit(12, kInfantry, 7, 2, 1);
    Unit* reserve = AddUnit(10, kInfantry, 7, 2, 1);
    reserve->confirmedOrder.orderState = kOrderStateInactive;
    Unit* facility = AddUnit(5, kBase, 7, 2, 1);
    facility->confirmedOrder.orderState = kOrderStateInactive;

    world().FinishLoad(0);

    EXPECT_EQ(wrapped->x, 7);
    EXPECT_EQ(ChainIds(world(), HexAtXY(7, 2)), (std::vector<std::uint32_t>{5, 9, 12}));
    EXPECT_EQ(HexAtXY(7, 2).presenceBits & 0x1F, Hex::kPresenceFacility | 0x1);
    (void)later;
}

TEST_F(FinishUnitsTest, AFinishedLoadSetsThePassageBitsOfTheHexesUnits) {
    AddClass(40, 1, 0).classFlags |= F::engineer;
    AddUnit(1, 40, 2, 2, 1);
    Unit* resting = AddUnit(2, 40, 4, 4, 1);
    resting->confirmedOrder.orderState = kOrderStateInactive;
    HexAtXY(5, 5).hexFlags = Hex::kPassageMarked;  // left over with no unit to set it

    world().FinishLoad(0);

    EXPECT_EQ(HexAtXY(2, 2).hexFlags & Hex::kPassageMask, Hex::kPassageEngineer);
    EXPECT_EQ(HexAtXY(4, 4).hexFlags & Hex::kPassageMask, 0);
    EXPECT_EQ(HexAtXY(5, 5).hexFlags & Hex::kPassageMask, 0);
}

// ---- References stored as keys ----

TEST_F(FinishUnitsTest, StoredReferencesResolveToTheFirstUnitWithTheirKey) {
    Unit* first = AddUnit(1, kInfantry, 1, 1, 1);
    first->saveKey = 7;
    Unit* second = AddUnit(2, kInfantry, 1, 1, 1);
    second->saveKey = 7;
    Unit* gone = AddUnit(3, 50, 1, 1, 1);  // a bad entry: destroyed by the pass
    gone->saveKey = 8;
    Unit* referring = AddUnit(4, kInfantry, 2, 2, 1);
    referring->confirmedOrder.targetUnit = UnitHandle::FromValue(7);
    referring->pendingOrder.missionParameter = UnitHandle::FromValue(7);
    referring->linkedUnit = UnitHandle::FromValue(8);
    referring->firstCarried = UnitHandle::FromValue(99);
    Unit* alsoReferring = AddUnit(5, kInfantry, 2, 2, 1);
    alsoReferring->confirmedOrder.missionParameter = UnitHandle::FromValue(7);
    Unit* stranded = AddUnit(6, kInfantry, 3, 3, 1);
    stranded->carrier = UnitHandle::FromValue(42);
    stranded->firstCarried = UnitHandle::FromValue(7);

    world().FinishLoad(0);

    EXPECT_EQ(referring->confirmedOrder.targetUnit.get(), first);
    EXPECT_EQ(referring->pendingOrder.missionParameter.get(), first);
    EXPECT_EQ(alsoReferring->confirmedOrder.missionParameter.get(), first);
    EXPECT_TRUE(referring->linkedUnit.IsNone());
    EXPECT_TRUE(referring->firstCarried.IsNone());
    // A lost transport leaves its unit in reserve off the map.
    EXPECT_TRUE(stranded->carrier.IsNone());
    EXPECT_TRUE(stranded->firstCarried.IsNone());
    EXPECT_TRUE(stranded->confirmedOrder.orderState & kOrderStateInactive);
    EXPECT_TRUE(stranded->pendingOrder.orderState & kOrderStateInactive);
    EXPECT_FALSE(stranded->IsPlaced());
    (void)second;
}

TEST_F(FinishUnitsTest, TheMapEditorDeletesBadEntriesAndTheirKeysPassOn) {
    services.mode = kGameUiMapEditor;
    Unit* bad = AddUnit(1, 50, 1, 1, 1);
    bad->saveKey = 7;
    Unit* next = AddUnit(2, kInfantry, 1, 1, 1);
    next->saveKey = 7;
    Unit* referring = AddUnit(3, kInfantry, 2, 2, 1);
    referring->confirmedOrder.targetUnit = UnitHandle::FromValue(7);

    world().FinishLoad(0);

    EXPECT_EQ(Ids(world().units), (std::vector<std::uint32_t>{2, 3}));
    EXPECT_EQ(referring->confirmedOrder.targetUnit.get(), next);
}

// ---- A new game's units ----

TEST_F(FinishUnitsTest, ANewGameOwnsUnitsByRegionIdAndNumbersThem) {
    Region* far = AddRegion(1203, 2, "Far");
    Unit* farUnit = AddUnit(1, kInfantry, 1, 1, 1203);
    Unit* first = AddUnit(2, kInfantry, 1, 1, 101);
    Unit* second = AddUnit(3, kInfantry, 1, 1, 101);
    second->ordinal = 40;
    velmora().confirmedState.orderDefaults[0] = 0x1234;
    AddClass(6001);
    Unit* command = AddUnit(4, 6001, 1, 2, 101);

    world().FinishLoad(1);

    EXPECT_EQ(farUnit->ownerSlot, far->slotIndex);
    EXPECT_EQ(first->ownerSlot, 1);
    EXPECT_EQ(first->ordinal, 1);
    EXPECT_EQ(second->ordinal, 40);
    EXPECT_EQ(first->confirmedOrder.optionBits, 0x80021145u);  // the new game's defaults
    EXPECT_EQ(first->confirmedOrder.homeHex, first->PackedPosition());
    EXPECT_EQ(std::memcmp(&first->pendingOrder, &first->confirmedOrder, sizeof(UnitOrder)), 0);
    EXPECT_TRUE(velmora().regionFlags & kRegionOwnsCommandUnit);
    (void)command;
}

TEST_F(FinishUnitsTest, ANewGameSendsUnitsWithoutAHexToTheirBase) {
    Unit* base = AddUnit(1, kBase, 5, 4, 101);
    Unit* atBase = AddUnit(2, kInfantry, 0, 0, 101);
    atBase->confirmedOrder.orderState = kOrderStateInactive;
    Unit* building = AddUnit(3, kInfantry, 0, 0, 101);
    building->confirmedOrder.orderState = kOrderStateIncomplete;
    Unit* missile = AddUnit(4, kMissile, 0, 0, 101);
    services.base = base;

    world().FinishLoad(1);

    EXPECT_TRUE(services.Called("FindLeastLoadedFacility 1 kind 0 others"));
    EXPECT_TRUE(services.Called("FindLeastLoadedFacility 1 kind 0 own"));  // incomplete: own bases only
    EXPECT_EQ(services.CountOf("FindLeastLoadedFacility "), 2);          // a missile is not placed
    EXPECT_EQ(atBase->PackedPosition(), base->PackedPosition());
    EXPECT_EQ(atBase->confirmedOrder.homeHex, base->PackedPosition());
    EXPECT_TRUE(atBase->confirmedOrder.orderState & kOrderStateInactive);  // the base keeps land units
    EXPECT_FALSE(missile->IsPlaced());
    EXPECT_TRUE(missile->confirmedOrder.orderState & kOrderStateInactive);

    // A base that keeps no reserve (no room for units) takes the unit active.
    world().unitClasses[kBase].aircraftCapacity = 0;
    EXPECT_FALSE(KeepsReserveOf(world().unitClasses[kBase], 0));
    world().unitClasses[kBase].aircraftCapacity = 4;
    world().unitClasses[kBase].classFlags2 |= F2::navalBase;
    EXPECT_TRUE(KeepsReserveOf(world().unitClasses[kBase], 2));
    EXPECT_FALSE(KeepsReserveOf(world().unitClasses[kBase], 0));
}

// The base a unit without a hex goes to: of its region and movement kind, live and active, the
// one with the fewest units kept there; a base with production slots only when allowed and no
// other base holds 10,000 or fewer.
TEST_F(FinishUnitsTest, TheLeastLoadedBaseOfTheKindIsFound) {
    constexpr int kAirBase = 22, kDepot = 23, kLab = 24;
    AddAirBaseClass(kAirBase);
    AddAirBaseClass(kDepot).garrisonSize = 6;  // a producing base: a fallback only
    AddAirBaseClass(kLab).facilityRole = 1;    // never a base
    AddClass(kInfantry + 1, 1, 1);                // an air unit
    Unit* busy = AddUnit(1, kAirBase, 2, 1, 1);
    Unit* quiet = AddUnit(2, kAirBase, 4, 1, 1);
    Unit* depot = AddUnit(3, kDepot, 6, 1, 1);
    AddUnit(4, kLab, 1, 3, 1);
    Unit* foreign = AddUnit(5, kAirBase, 3, 3, 2);
    Unit* closed = AddUnit(6, kAirBase, 5, 3, 1);
    closed->confirmedOrder.orderState = kOrderStateInactive;
    for (Unit* f : world().units) f->unitFlags |= kUnitFacility;
    for (int id : {10, 11}) {
        Unit* kept = AddUnit(std::uint32_t(id), kInfantry + 1, 2, 1, 1);
        kept->pendingOrder.orderState = kOrderStateInactive;
    }
    Unit* flying = AddUnit(12, kInfantry + 1, 4, 1, 1);  // active units do not load a base
    (void)flying;
    AddUnit(13, kInfantry + 1, 4, 1, 2)->pendingOrder.orderState = kOrderStateInactive;  // another region's

    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 1, true), quiet);
    EXPECT_EQ(FindLeastLoadedFacility(world(), 2, 1, false), foreign);
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 0, true), nullptr);  // no base for land units
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 2, true), nullptr);

    // Without a primary base, the producing base serves when allowed.
    for (Unit* f : {busy, quiet}) f->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 1, false), nullptr);
    EXPECT_EQ(FindLeastLoadedFacility(world(), 1, 1, true), depot);
}

// A new game's reserve aircraft written at (0, 0) goes to its region's air base: it is not lost for
// want of a base (and then left out of the prepared game saved from the new game).
TEST_F(FinishUnitsTest, ANewGamesReserveAircraftWithoutAHexGoesToAnAirBase) {
    constexpr int kAirBase = 22, kFighters = 11;
    AddAirBaseClass(kAirBase);
    AddClass(kFighters, 1, 1);
    Unit* base = AddUnit(1, kAirBase, 5, 4, 101);
    Unit* fighters = AddUnit(2, kFighters, 0, 0, 101);
    fighters->confirmedOrder.orderState = kOrderStateInactive;
    LoadFinishServices game;
    ScopedLoadFinishServices useGame(game);
    CaptureLog();

    world().FinishLoad(1);

    EXPECT_FALSE(fighters->unitFlags & kUnitDestroyed) << LogText();
    EXPECT_EQ(fighters->PackedPosition(), base->PackedPosition());
    EXPECT_TRUE(fighters->confirmedOrder.orderState & kOrderStateInactive);  // the air base keeps it in reserve
    EXPECT_EQ(LogText().find("No Base"), std::string::npos);
}

// The walk gives units their owner in list order: aircraft listed before their region's air base
// are placed there once the walk is over, keep the numbers of the list order and are counted in
// reserve; an aircraft whose region has no air base at all is still lost.
TEST_F(FinishUnitsTest, AircraftListedBeforeTheirAirBaseAreNotLost) {
    constexpr int kAirBase = 22, kFighters = 11;
    AddAirBaseClass(kAirBase);
    AddClass(kFighters, 1, 1);
    AddRegion(103, 3, "Quessaly");
    Unit* first = AddUnit(1, kFighters, 0, 0, 101);
    Unit* homeless = AddUnit(2, kFighters, 0, 0, 103);
    Unit* base = AddUnit(3, kAirBase, 5, 4, 101);
    Unit* second = AddUnit(4, kFighters, 0, 0, 101);
    for (Unit* aircraft : {first, homeless, second}) aircraft->confirmedOrder.orderState = kOrderStateInactive;
    LoadFinishServices game;
    ScopedLoadFinishServices useGame(game);
    CaptureLog();

    world().FinishLoad(1);

    for (Unit* aircraft : {first, second}) {
        SCOPED_TRACE(aircraft->unitId);
        EXPECT_FALSE(IsDestroyed(*aircraft));
        EXPECT_EQ(aircraft->PackedPosition(), base->PackedPosition());
        EXPECT_EQ(aircraft->confirmedOrder.homeHex, base->PackedPosition());
        EXPECT_TRUE(aircraft->confirmedOrder.orderState & kOrderStateInactive);
        EXPECT_EQ(std::memcmp(&aircraft->pendingOrder, &aircraft->confirmedOrder, sizeof(UnitOrder)), 0);
    }
    EXPECT_EQ(first->ordinal, 1);
    EXPECT_EQ(second->ordinal, 2);
    EXPECT_EQ(velmora().UnitCounts()[6 + (first->queueIndex & 3)], 2);  // both in reserve
    EXPECT_EQ(LogText().find("in Region Velmora"), std::string::npos) << LogText();
    EXPECT_TRUE(IsDestroyed(*homeless));
    EXPECT_NE(LogText().find(") has No Base in Region Quessaly!\n"), std::string::npos) << LogText();
}

TEST_F(FinishUnitsTest, WithoutABaseALandUnitGoesToTheCapitalOrIsLost) {
    MakeMap(128, 48);
    velmora().confirmedState.capitalx = 120;
    velmora().confirmedState.capitaly = 45;
    AddRegion(103, 3, "Quessaly");
    Unit* toCapital = AddUnit(1, kInfantry, 0, 0, 101);
    Unit* lost = AddUnit(2, kInfantry, 0, 0, 103);
    CaptureLog();

    world().FinishLoad(1);

    EXPECT_EQ(toCapital->x, 120);
    EXPECT_EQ(toCapital->y, 45);
    EXPECT_EQ(toCapital->confirmedOrder.homeHex, toCapital->PackedPosition());
    EXPECT_EQ(ChainIds(world(), HexAtXY(120, 45)), std::vector<std::uint32_t>{1});
    EXPECT_TRUE(lost->unitFlags & kUnitDestroyed);
    EXPECT_NE(LogText().find("Unit (unit 2) has No Base in Region Quessaly!\n"), std::string::npos);
}

TEST_F(FinishUnitsTest, ANewGameCountsUnitsAndMissilesOfEachRegion) {
    Unit* active = AddUnit(1, kInfantry, 1, 1, 101);
    Unit* reserve = AddUnit(2, kInfantry, 1, 1, 101);
    reserve->confirmedOrder.orderState = kOrderStateInactive;
    Unit* building = AddUnit(3, kInfantry, 1, 1, 101);
    building->confirmedOrder.orderState = kOrderStateIncomplete;
    Unit* missiles = AddUnit(4, kMissile, 1, 1, 101, 3.9f);
    UnitClass& siloMissile = AddClass(31, 2, 0);
    siloMissile.classFlags |= F::missile;
    siloMissile.classFlags2 |= F2::missileKind20000;
    siloMissile.carrierMask = UnitClass::kCarrierFacility;
    AddUnit(5, 31, 1, 1, 101, 2.0f);
    HexAtXY(1, 1).theatreArea = 3;

    world().FinishLoad(1);

    const std::uint16_t* counts = velmora().UnitCounts();
    EXPECT_EQ(counts[0], 1);
    EXPECT_EQ(counts[6], 1);
    EXPECT_EQ(counts[5], 1);
    // Every missile of a new game waits in reserve: kind 3 of set A, kind 0 of set B.
    EXPECT_EQ(velmora().MissileCountsA()[4 + 3], 3);
    EXPECT_EQ(velmora().MissileCountsB()[4 + 0], 2);
    EXPECT_EQ(world().theatreAreas[3].slotStates[0] & 0x40, 0x40);  // the hex has no owner: slot 0
    (void)active;
    (void)missiles;
}

// ---- Statistics and the local region's counters ----

TEST_F(FinishUnitsTest, ClassStatisticsAndLocalCountersFollowTheUnits) {
    UnitClass& fast = AddClass(11, 1, 0);
    fast.speed = 30;
    fast.attackValues[0] = 2;
    fast.attackValues[1] = 3;
    fast.attackValues[8] = 4;
    UnitClass& slow = AddClass(12, 1, 0);
    slow.speed = 10;
    world().simulation.localSlot = 1;
    HexAtXY(2, 2).theatreByte = 1;
    HexAtXY(2, 2).theatreArea = 2;
    AddUnit(1, 11, 2, 2, 1);
    AddUnit(2, 12, 2, 2, 1);
    Unit* reserve = AddUnit(3, 12, 2, 2, 1);
    reserve->pendingOrder.orderState = kOrderStateInactive;
    Unit* queued = AddUnit(4, 12, 2, 2, 1);
    queued->confirmedOrder.orderState = kOrderStateIncomplete;
    queued->confirmedOrder.orderFlags = 0x80000000u;
    AddUnit(5, 12, 0, 0, 1);  // not on the map: not counted locally
    AddUnit(6, 12, 2, 2, 2);  // another region's

    world().FinishLoad(0);

    const float(&speed)[4] = world().unitKindStats[2 * kUnitClassKinds + 1];
    EXPECT_EQ(speed[0], 5.0f);   // count: the unit of slot 2, which has no region, is left out
    EXPECT_EQ(speed[2], 30.0f);  // maximum
    EXPECT_EQ(speed[3], 10.0f);  // minimum
    EXPECT_FLOAT_EQ(speed[1], (30.0f + 4 * 10.0f) / 5.0f);
    EXPECT_EQ(world().unitKindStats[36 * kUnitClassKinds + 1][2], 9.0f);  // attack entries 1 + 0 + 8
    EXPECT_EQ(world().unitClasses[12].localActive, 1);
    EXPECT_EQ(world().unitClasses[12].localReserve, 1);
    EXPECT_EQ(world().unitClasses[12].localInProduction, 1);
    EXPECT_EQ(world().unitClasses[11].localActive, 1);
    EXPECT_EQ(world().theatres[1].unitCounts[kUnitCountActive][0], 2u);
    EXPECT_EQ(world().theatreAreas[64 + 2].unitCounts[kUnitCountQueued][0], 1u);
    EXPECT_EQ(world().theatreAreas[64 + 2].unitCounts[kUnitCountReserve][0], 1u);
}

// ---- City classes ----

class CityClassTest : public FinishUnitsTest {
protected:
    void SetUp() override {
        FinishUnitsTest::SetUp();
        // Tiers of ten city classes from 500: thresholds 10, 20, ... thousand people.
        for (int id = 500; id < 530; ++id) {
            UnitClass& c = AddFacilityClass(id);
            c.classFlags2 |= F2::city | F2::complex;
            c.populationThreshold = float(10 * ((id - 500) % 10 + 1));
        }
        world().theatres[0].cityClassBase = 500;
    }
    Unit* City(std::uint32_t id, int x, int y, std::uint32_t population) {
        world().hexPopulation[y * 8 + x].SetPopulation(population);
        Unit* city = AddUnit(id, 500, x, y, 1);
        city->facilitySlot = kComplexSlot;
        return city;
    }
};

TEST_F(CityClassTest, ACityTakesTheClassOfItsSizeInItsTier) {
    Unit* middling = City(1, 1, 1, 25000);  // below the threshold of 30 thousand: class 501
    Unit* small = City(2, 2, 1, 1000);      // below the first threshold: the tier's first class
    Unit* huge = City(3, 3, 1, 4000000);    // above every threshold: base + 8
    Unit* capital = City(4, 4, 1, 1000);
    velmora().confirmedState.capitalx = 4;
    velmora().confirmedState.capitaly = 1;
    world().techEffects[1][17] = 2.0f;       // the second tier

    world().FinishLoad(0);

    EXPECT_EQ(middling->classId, 511);
    EXPECT_EQ(small->classId, 510);
    EXPECT_EQ(huge->classId, 518);
    EXPECT_EQ(capital->classId, 519);
    EXPECT_EQ(capital->unitClass, 519u);
}

TEST_F(CityClassTest, ASeriesOutsideTheClassTableIsNotRead) {
    world().theatres[0].cityClassBase = kUnitClassCount - 5;
    Unit* city = City(1, 1, 1, 25000);
    world().FinishLoad(0);
    EXPECT_EQ(city->classId, 500);
}

// ---- A continued game's empty transports ----

TEST_F(FinishUnitsTest, AContinuedGameLosesItsEmptyTransports) {
    Unit* empty = AddUnit(1, kTransport, 2, 2, 1);
    Unit* loaded = AddUnit(2, kTransport, 3, 3, 1);
    Unit* cargo = AddUnit(3, kInfantry, 0, 0, 1);
    cargo->saveKey = 30;
    loaded->saveKey = 20;
    loaded->firstCarried = UnitHandle::FromValue(30);
    cargo->carrier = UnitHandle::FromValue(20);
    Unit* inReserve = AddUnit(4, kTransport, 4, 4, 1);
    inReserve->pendingOrder.orderState = kOrderStateInactive;

    world().FinishLoad(0);

    EXPECT_TRUE(empty->unitFlags & kUnitDestroyed);
    EXPECT_FALSE(loaded->unitFlags & kUnitDestroyed);
    EXPECT_EQ(cargo->carrier.get(), loaded);
    EXPECT_FALSE(inReserve->unitFlags & kUnitDestroyed);
    EXPECT_EQ(services.CountOf("DestroyUnit "), 1);
}

// ---- A new game's land units at sea ----

TEST_F(FinishUnitsTest, ALandUnitAtSeaBoardsANewTransport) {
    HexAtXY(2, 1).SetTerrainIndex(test::kWaterTerrain);
    HexAtXY(3, 1).SetTerrainIndex(test::kWaterTerrain);
    HexAtXY(4, 1).SetTerrainIndex(test::kWaterTerrain);
    world().unitClasses[kInfantry].materialB = 2.0f;
    Unit* atSea = AddUnit(1, kInfantry, 2, 1, 101);
    atSea->facing = 1.5f;
    atSea->reserveSupplies = 3.0f;
    Unit* onLand = AddUnit(2, kInfantry, 5, 1, 101);
    Unit* inPort = AddUnit(3, kInfantry, 3, 1, 101);
    Unit* port = AddUnit(4, kComplex, 3, 1, 101);
    port->facilitySlot = kComplexSlot;
    UnitClass& heavy = AddClass(13, 1, 0);
    heavy.materialB = 50.0f;
    heavy.classFlags |= F::coastalMovement;
    Unit* tooHeavy = AddUnit(5, 13, 4, 1, 101);
    // A facility stands where it was built, even on water: it never boards.
    HexAtXY(6, 1).SetTerrainIndex(test::kWaterTerrain);
    Unit* offshore = AddUnit(6, kBase, 6, 1, 101);

    world().FinishLoad(1);

    ASSERT_EQ(services.CountOf("CreateUnit 1 class 20301"), 1);
    ASSERT_EQ(services.CountOf("CreateUnit 1 class 20305"), 1);
    Unit* transport = nullptr;
    for (Unit* u : services.created)
        if (u->classId == kTransport) transport = u;
    ASSERT_NE(transport, nullptr);
    EXPECT_EQ(atSea->carrier.get(), transport);
    EXPECT_EQ(transport->firstCarried.get(), atSea);
    EXPECT_FALSE(atSea->IsPlaced());
    EXPECT_EQ(transport->PackedPosition(), HexCoord(2, 1).Packed());
    EXPECT_EQ(ChainIds(world(), HexAtXY(2, 1)), std::vector<std::uint32_t>{transport->unitId});
    EXPECT_EQ(transport->facing, 1.5f);
    EXPECT_EQ(transport->confirmedOrder.speedPercent, 100);
    EXPECT_GT(transport->moveRate, 0.0f);
    EXPECT_EQ(transport->confirmedOrder.missionWord, 22u);
    EXPECT_EQ(transport->pendingOrder.missionWord, 22u);
    EXPECT_EQ(PendingOrderChangeCount(*transport), 1);
    EXPECT_EQ(velmora().UnitCounts()[2], 2);  // both transports count as navy
    // The unit's reserve stock went aboard: the transport's store holds up to its class's 2 per
    // strength plus the room left (10 - 2).
    EXPECT_EQ(atSea->reserveSupplies, 0.0f);
    EXPECT_EQ(transport->supply + transport->reserveSupplies, 3.0f);
    EXPECT_TRUE(onLand->carrier.IsNone());
    EXPECT_TRUE(inPort->carrier.IsNone());
    // The cargo too heavy for the hold goes through the loading rules.
    // Every boarding goes through the loading rules; the cargo too heavy for the hold stays.
    EXPECT_TRUE(services.Called("LoadInto 1 " + std::to_string(transport->unitId)));
    Unit* heavyTransport = nullptr;
    for (Unit* u : services.created)
        if (u->PackedPosition() == HexCoord(4, 1).Packed()) heavyTransport = u;
    ASSERT_NE(heavyTransport, nullptr);
    EXPECT_TRUE(services.Called("LoadInto 5 " + std::to_string(heavyTransport->unitId)));
    EXPECT_TRUE(tooHeavy->carrier.IsNone());
    EXPECT_TRUE(tooHeavy->IsPlaced());
    EXPECT_EQ(tooHeavy->confirmedOrder.orderWord & 0x10000000u, 0u);  // no longer waiting to board
    EXPECT_TRUE(offshore->carrier.IsNone());
    EXPECT_EQ(ChainIds(world(), HexAtXY(6, 1)), std::vector<std::uint32_t>{6});
}

// ---- Rows of the data files ----

class UnitRowsTest : public FinishUnitsTest {
protected:
    Unit* Row(int classId, int x, int y, float count, int section = 101) {
        Unit* unit = NewRecord<Unit>();
        unit->unitId = world().defaultRegion->NextObjectId();
        unit->classId = std::uint16_t(classId);
        unit->x = std::int16_t(x);
        unit->y = std::int16_t(y);
        unit->storedGarrison = count;
        unit->ownerSlot = std::uint8_t(section % 100);
        unit->ownerHundreds = std::uint8_t(section / 100);
        return unit;
    }
};

TEST_F(UnitRowsTest, ARowOfTwoAndAHalfUnitsGivesThreeUnitsInIdOrder) {
    UnitClass& c = world().unitClasses[kInfantry];
    c.missileSupplies = 2.0f;
    Unit* row = Row(kInfantry, 1, 1, 2.5f);
    row->strength = 4.0f;
    row->ordinal = 7;
    StrSet(row->name, "1st Rifles");
    row->AddFromOobRow();

    const std::vector<std::uint32_t> ids = Ids(world().units);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    std::vector<float> strengths;
    std::vector<int> ordinals;
    for (Unit* u : world().units) {
        strengths.push_back(u->strength);
        ordinals.push_back(u->ordinal);
        EXPECT_EQ(u->supply, 2.0f * 4.0f * (u->strength / 4.0f));
        EXPECT_EQ(u->quality, 0.8f);
    }
    // The row's own unit (the first id) takes what is left after a whole copy and a half copy.
    EXPECT_EQ(strengths, (std::vector<float>{4.0f * 0.75f, 4.0f, 4.0f * 0.75f}));
    EXPECT_EQ(ordinals, (std::vector<int>{7, 8, 9}));
    EXPECT_STREQ(StrGet(world().units.Head()->name), "1st Rifles");  // the copies have no name
    EXPECT_FALSE(IntrusiveList<Unit>::Next(world().units.Head())->name);
}

TEST_F(UnitRowsTest, MissilesFacilitiesAndEmptyRows) {
    Row(kMissile, 1, 1, 3.0f)->AddFromOobRow();
    ASSERT_EQ(world().units.Count(), 1);
    EXPECT_EQ(world().units.Head()->strength, 1.0f + 3.0f);  // size 1 from the count word, plus the count

    Hex& hex = HexAtXY(2, 2);
    hex.ownerSlot = 2;
    hex.presenceBits = 12;  // the hex of region 1202
    Unit* facility = Row(kBase, 2, 2, 0.0f, 101);
    facility->remainingCost = 0.5f;
    world().unitClasses[kBase].buildTime = 4.0f;
    facility->AddFromOobRow();
    EXPECT_EQ(facility->ownerSlot, 2);
    EXPECT_EQ(facility->ownerHundreds, 12);
    EXPECT_EQ(facility->confirmedOrder.orderState, kOrderStateInactive | kOrderStateIncomplete);
    EXPECT_EQ(facility->remainingCost, 4.0f * 1.0f * 0.5f);
    EXPECT_EQ(world().units.Count(), 2);

    Row(kInfantry, 1, 1, 0.0f)->AddFromOobRow();  // no units to give: nothing is kept
    EXPECT_EQ(world().units.Count(), 2);
}

TEST_F(UnitRowsTest, AStockRowAddsToTheComplexOfItsHex) {
    Unit* complex = Row(kComplex, 3, 3, 0.0f);
    complex->facilitySlot = kComplexSlot;
    complex->AddFromOobRow();
    AddClass(352);
    Row(352, 3, 3, 2.5f)->AddFromOobRow();
    EXPECT_EQ(world().units.Count(), 1);
    EXPECT_EQ(complex->storedGarrison, 2.5f);
    EXPECT_EQ(complex->confirmedOrder.missionCount, 3);
    EXPECT_EQ(complex->pendingOrder.missionCount, 3);
}

// ---- The hex unit chain ----

TEST_F(FinishUnitsTest, TheHexChainKeepsIdOrderAndThePresenceSummary) {
    Hex& hex = HexAtXY(1, 1);
    hex.presenceBits = 0xE0;
    std::vector<Unit*> units;
    for (std::uint32_t id : {9u, 5u, 12u}) {
        units.push_back(AddUnit(id, kInfantry, 1, 1, 1));
        units.back()->queueIndex = 1;
        hex.LinkUnit(units.back());
    }
    EXPECT_EQ(ChainIds(world(), hex), (std::vector<std::uint32_t>{5, 9, 12}));
    const std::int32_t index = HexIndexOf(world(), hex);
    auto unitMark = [&] { return (world().hexUnitMarks[index >> 6] >> (index & 63) & 1u) != 0; };
    EXPECT_TRUE(unitMark());
    Unit* ten = AddUnit(10, kInfantry, 1, 1, 1);
    hex.LinkUnit(ten);
    Unit* three = AddUnit(3, kInfantry, 1, 1, 1);
    hex.LinkUnit(three);
    hex.LinkUnit(units[2]);  // already the last: nothing changes
    EXPECT_EQ(ChainIds(world(), hex), (std::vector<std::uint32_t>{3, 5, 9, 10, 12}));
    EXPECT_EQ(hex.presenceBits, 0xE0 | 0x2 | 0x1);

    Unit* stranger = AddUnit(20, kInfantry, 1, 1, 1);
    stranger->nextOnHex = UnitHandle::Of(three);
    EXPECT_EQ(hex.UnlinkUnit(stranger), 0);
    EXPECT_TRUE(stranger->nextOnHex.IsNone());
    EXPECT_EQ(hex.UnlinkUnit(units[0]), 1);  // one of several: the summary and the mark stay
    EXPECT_EQ(hex.presenceBits, 0xE3);
    EXPECT_TRUE(unitMark());
    for (Unit* u : {three, units[1], ten, units[2]}) EXPECT_EQ(hex.UnlinkUnit(u), 1);
    EXPECT_EQ(hex.presenceBits, 0xE0);
    EXPECT_EQ(FirstUnitOnHex(world(), hex), nullptr);
    EXPECT_FALSE(unitMark());
    for (std::int32_t i = 0; i < world().HexCount(); i += 64) EXPECT_EQ(world().hexUnitMarks[i >> 6], 0u) << i;
}

// The facility mark of every hex against its chain: set exactly where a live facility stands.
void ExpectFacilityMarksFollowChains(const World& world, const char* when) {
    for (std::int32_t i = 0; i < world.HexCount(); ++i) {
        bool live = false;
        for (const Unit* unit = world.hexUnitHeads[i].get(); unit; unit = unit->nextOnHex.get())
            live = live || IsLiveFacility(*unit);
        EXPECT_EQ(world.HasFacilityMark(i), live) << "hex " << i << " " << when;
    }
}

TEST_F(FinishUnitsTest, TheFacilityMarkFollowsTheLiveFacilitiesOfEachChain) {
    Hex& hex = HexAtXY(2, 2);
    const std::int32_t index = HexIndexOf(world(), hex);
    auto facility = [&](std::uint32_t id, int x, int y) {
        Unit* unit = AddUnit(id, kBase, x, y, 1);
        unit->unitFlags |= kUnitFacility;
        return unit;
    };
    Unit* soldier = AddUnit(1, kInfantry, 2, 2, 1);
    hex.LinkUnit(soldier);
    ExpectFacilityMarksFollowChains(world(), "with a unit that is no facility");
    EXPECT_FALSE(world().HasFacilityMark(index));

    Unit* first = facility(4, 2, 2);
    Unit* second = facility(7, 2, 2);
    hex.LinkUnit(first);
    hex.LinkUnit(second);
    EXPECT_TRUE(world().HasFacilityMark(index));
    EXPECT_EQ(hex.UnlinkUnit(first), 1);
    ExpectFacilityMarksFollowChains(world(), "after one of two facilities left");
    EXPECT_TRUE(world().HasFacilityMark(index));

    // Destroyed, excluded or without a class, a facility no longer stands.
    for (const auto& [flag, classId] : {std::pair{kUnitDestroyed, kBase}, std::pair{kUnitUnregistered, kBase},
                                        std::pair{0u, 0}}) {
        second->unitFlags |= flag;
        second->classId = std::uint16_t(classId);
        UpdateFacilityMark(world(), index);
        EXPECT_FALSE(world().HasFacilityMark(index)) << flag << " " << classId;
        second->unitFlags &= ~flag;
        second->classId = kBase;
        UpdateFacilityMark(world(), index);
        EXPECT_TRUE(world().HasFacilityMark(index));
    }
    // Passing to another region changes nothing of it.
    second->ownerSlot = 0;
    UpdateFacilityMark(world(), index);
    EXPECT_TRUE(world().HasFacilityMark(index));
    EXPECT_EQ(hex.UnlinkUnit(second), 1);
    EXPECT_FALSE(world().HasFacilityMark(index));
    ExpectFacilityMarksFollowChains(world(), "after the last facility left");

    // A unit moved from one hex to another takes its mark along.
    Hex& other = HexAtXY(5, 4);
    hex.LinkUnit(second);
    hex.UnlinkUnit(second);
    other.LinkUnit(second);
    ExpectFacilityMarksFollowChains(world(), "after a move");
    EXPECT_TRUE(world().HasFacilityMark(HexIndexOf(world(), other)));
    EXPECT_FALSE(world().HasFacilityMark(index));
}

TEST_F(FinishUnitsTest, ALoadSetsTheFacilityMarksOfTheFacilitiesThatStand) {
    AddUnit(2, kBase, 3, 1, 1);
    AddUnit(3, kComplex, 4, 4, 1)->facilitySlot = kComplexSlot;
    AddUnit(4, kInfantry, 6, 2, 1);
    AddUnit(5, kBase, 1, 3, 1)->unitFlags = kUnitDestroyed;  // kept by the load, but not standing
    world().FinishLoad(0);
    ExpectFacilityMarksFollowChains(world(), "after the load");
    EXPECT_TRUE(world().HasFacilityMark(HexIndexOf(world(), HexAtXY(3, 1))));
    EXPECT_TRUE(world().HasFacilityMark(HexIndexOf(world(), HexAtXY(4, 4))));
    EXPECT_FALSE(world().HasFacilityMark(HexIndexOf(world(), HexAtXY(6, 2))));
}

// The owner mark of a hex names the one owner its chain's units share, as units join and leave
// the chain, pass to another region and are linked by a load; none for an empty or mixed chain.
TEST_F(FinishUnitsTest, TheOwnerMarkNamesTheOneOwnerOfEachChain) {
    Hex& hex = HexAtXY(2, 2);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), -1);
    Unit* first = AddUnit(4, kInfantry, 2, 2, 1);
    Unit* second = AddUnit(7, kInfantry, 2, 2, 1);
    Unit* stranger = AddUnit(9, kInfantry, 2, 2, 2);
    hex.LinkUnit(first);
    hex.LinkUnit(second);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), 1);
    hex.LinkUnit(stranger);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), -1);
    EXPECT_EQ(hex.UnlinkUnit(stranger), 1);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), 1);
    second->ownerSlot = 2;
    UpdateUnitOwnerMarkAt(world(), *second);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), -1);
    EXPECT_EQ(hex.UnlinkUnit(first), 1);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), 2);
    EXPECT_EQ(hex.UnlinkUnit(second), 1);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), hex), -1);

    AddUnit(12, kInfantry, 6, 2, 1);
    AddUnit(13, kInfantry, 6, 2, 1);
    world().FinishLoad(0);
    EXPECT_EQ(SoleUnitOwnerOnHex(world(), HexAtXY(6, 2)), 1);
}

TEST_F(FinishUnitsTest, RelinkingAUnitInTheMiddleOfAChainOnlyMarksItsKind) {
    Hex& hex = HexAtXY(2, 2);
    std::vector<Unit*> units;
    for (std::uint32_t id : {4u, 7u, 9u}) {
        units.push_back(AddUnit(id, kInfantry, 2, 2, 1));
        hex.LinkUnit(units.back());
    }
    EXPECT_EQ(hex.presenceBits, 0x1);
    units[1]->queueIndex = 2;  // its kind changed since it was linked
    hex.LinkUnit(units[1]);
    EXPECT_EQ(ChainIds(world(), hex), (std::vector<std::uint32_t>{4, 7, 9}));
    EXPECT_EQ(hex.presenceBits, 0x1 | 0x4);
}

TEST_F(FinishUnitsTest, TheMapEditorLinksUnitsWithoutThePresenceSummary) {
    struct EditorMode {
        EditorMode() { SetGameUiMode(kGameUiMapEditor); }
        ~EditorMode() { SetGameUiMode(kGameUiMenus); }
    } editor;
    ASSERT_EQ(GameUiMode(), kGameUiMapEditor);
    Hex& hex = HexAtXY(3, 3);
    hex.presenceBits = 0x40;
    Unit* unit = AddUnit(5, kInfantry, 3, 3, 1);
    Unit* base = AddUnit(6, kBase, 3, 3, 1);
    base->unitFlags |= kUnitFacility;
    hex.LinkUnit(unit);
    hex.LinkUnit(base);
    EXPECT_EQ(ChainIds(world(), hex), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(hex.presenceBits, 0x40);
}

TEST_F(FinishUnitsTest, AWalkBesideAThreadThatLinksAlwaysSeesTheWholeChainInOrder) {
    Hex& hex = HexAtXY(4, 4);
    for (std::uint32_t id : {10u, 20u, 30u}) hex.LinkUnit(AddUnit(id, kInfantry, 4, 4, 1));
    // Units joining at the head, in the middle and at the end while another thread walks. (A
    // unit leaving ends the walks that stand on it, so only joining units are checked here.)
    std::vector<Unit*> joining;
    for (int i = 0; i < 600; ++i) joining.push_back(AddUnit(std::uint32_t(5 + 10 * (i % 4)), kInfantry, 4, 4, 1));
    std::atomic<bool> done{false};
    std::thread linker([&] {
        for (Unit* unit : joining) hex.LinkUnit(unit);
        done.store(true);
    });
    int walks = 0;
    bool whole = true;
    while (!done.load() || walks == 0) {
        std::vector<std::uint32_t> fixed;
        std::uint32_t last = 0;
        for (const Unit* unit = FirstUnitOnHex(world(), hex); unit; unit = NextUnitOnHex(*unit)) {
            whole &= unit->unitId >= last;
            last = unit->unitId;
            if (unit->unitId % 10 == 0) fixed.push_back(unit->unitId);
        }
        whole &= fixed == std::vector<std::uint32_t>{10, 20, 30};
        ++walks;
    }
    linker.join();
    EXPECT_TRUE(whole);
    EXPECT_EQ(ChainIds(world(), hex).size(), 603u);
}

// ---- Movement figures ----

TEST_F(FinishUnitsTest, MovementFiguresFollowTheClassTheSpeedAndTheMap) {
    ScopedGameFloatingPointMode mode;
    world().simulation.hexSize[0] = 2.0f;
    UnitClass& ship = world().unitClasses[kTransport];
    Unit* unit = AddUnit(1, kTransport, 1, 1, 1);
    unit->movementType = 2;
    unit->confirmedOrder.speedPercent = 100;
    ComputeMovementFigures(world(), *unit, ship);
    // 30 x 12 map units a day over 16 per hex, per minute, in 22-unit steps: 0.34375.
    EXPECT_FLOAT_EQ(unit->moveRate, 0.34375f);
    EXPECT_FLOAT_EQ(unit->moveRateRatio, 1.0f);
    EXPECT_FLOAT_EQ(unit->speedFactor, 0.6f);
    EXPECT_EQ(unit->stepMinutes, 8);  // no consumption: the larger side of the map

    // A fast aircraft: damped above 12000 units a day and halved.
    UnitClass& jet = AddClass(60, 4, 1);
    jet.speed = 2000;
    ComputeMovementFigures(world(), *unit, jet);
    const float m = (24000.0f / 16.0f) * 0.000694444444f * 22.0f;
    EXPECT_FLOAT_EQ(unit->moveRate, m * 0.5f * std::sqrt(0.5f));

    // The range on fuel: an army unit spends its region's fuel effect 13.
    UnitClass& tank = AddClass(61, 0, 0);
    tank.speed = 30;
    tank.consumption = 0.5f;
    unit->movementType = 0;
    unit->fuel = 10.0f;
    unit->strength = 1.0f;
    unit->speedFactor = 0.0f;
    world().techEffects[1][13] = 1.0f;
    ComputeMovementFigures(world(), *unit, tank);
    EXPECT_EQ(unit->stepMinutes, 38);  // 30 / 16 x 10 / 0.5 + 0.9
    world().techEffects[1][13] = 2.0f;
    ComputeMovementFigures(world(), *unit, tank);
    EXPECT_EQ(unit->stepMinutes, 19);

    // A short-range missile spends its fuel faster on a map of large hexes.
    UnitClass& rocket = AddClass(62, 2, 0);
    rocket.classFlags |= F::missile;
    rocket.speed = 30;
    rocket.consumption = 0.5f;
    rocket.missileFuel = 10.0f;
    rocket.range = 500.0f;
    unit->unitFlags |= kUnitMissile;
    ComputeMovementFigures(world(), *unit, rocket);
    EXPECT_EQ(unit->stepMinutes, 57);  // 30 / 16 x 10 / (0.5 / 1.5) + 0.9

    // Speed 0: no movement, the range kept.
    UnitClass& fort = AddClass(63);
    unit->moveRate = 5.0f;
    ComputeMovementFigures(world(), *unit, fort);
    EXPECT_EQ(unit->moveRate, 0.0f);
    EXPECT_EQ(unit->speedFactor, 0.0f);
    EXPECT_EQ(unit->stepMinutes, 57);
}

TEST_F(FinishUnitsTest, ANewDestinationTakesTheSpeedFromTheOption) {
    struct Case {
        std::uint8_t kind;
        std::uint32_t option;
        int percent;
    } const cases[] = {{3, 3, 200}, {3, 0, 50}, {20, 3, 100}, {20, 1, 100}};
    for (const Case& c : cases) {
        world().unitClasses[kTransport].kind = c.kind;
        Unit* unit = AddUnit(1, kTransport, 1, 1, 1);
        unit->unitClass = kTransport;
        unit->classKind = c.kind;
        unit->confirmedOrder.options = c.option;
        unit->SetSpeed(-1);
        EXPECT_EQ(unit->confirmedOrder.speedPercent, c.percent) << int(c.kind) << " " << c.option;
        EXPECT_EQ(unit->pendingOrder.speedPercent, 0);  // the confirmed copy only
    }
}

}  // namespace
}  // namespace vt
