// The design panels' codes: statistics by military class with their values and ranges, prices and
// cost figures, the weapon reach figure, the counts, availability and upgrades, prerequisites, the
// player's marks, the platform bits, the movement kind, the build branch words and capacity. A stat
// beyond the statistic words has no tool-tip, a weapon row outside the table reaches nothing, and a
// slot, figure, prerequisite or platform bit outside its table shows nothing.
#include <iterator>
#include <set>
#include <string>

#include "regions/region.h"
#include "screens/display/display_harness.h"
#include "screens/unit_class_figures.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/data_tables.h"
#include "world/localized_text.h"
#include "world/lookups.h"
#include "world/spotting_range.h"
#include "world/tech.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kClassStatisticsCodes[] = {1652, 1653, 1654, 1750, 1754, 1757, 1758, 1759, 1760, 1761, 1762,
                                              1763, 1764, 1765, 1766, 1767, 1768, 1771, 1772, 1773, 1776, 1863,
                                              1874, 1875, 1876, 1877, 1881, 1882, 1883, 2042, 2120, 2122, 2138};

constexpr int kFighter = 30;   // kind 9, air
constexpr int kSpecial = 31;   // kind 21
constexpr int kGuns = 32;      // kind 4, army
constexpr int kMissile = 33;   // kind 8
constexpr int kNext = 34;      // upgrades of kGuns
constexpr int kLast = 35;
constexpr int kByClass = 4;

std::set<std::int32_t> CodesOf(const DisplayCodeTable& table) {
    std::set<std::int32_t> codes;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (table.Find(code)) codes.insert(code);
    return codes;
}

std::string Number(double value, const char* suffix) {
    char text[kMoneyTextSize];
    return FormatMoney(text, false, 0, "", false, suffix, false, false, value);
}

class ClassStatisticsCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterClassStatisticsCodes(Table());
        WorldMarket& market = *world().worldMarket;
        market.wmrelrate = 1.25f;
        for (int k = 0; k < 22; ++k) market.battstrdefault[k] = 4.0f;
        world().simulation.unitClassCount = 50;
        world().simulation.techCount = 20;
        world().simulation.hexSize[0] = world().simulation.hexSize[1] = 1.3f;
        world().simulation.hexSize[2] = 4.0f;
        for (int slot = 0; slot <= 3; ++slot) world().RegionAtSlot(slot)->wealthFactor = 1.1f;
        Class(kFighter, "Fighter", 9, 1).cargoCapacity = 10;
        Class(kSpecial, "Team", 21, 0);
        UnitClass& guns = Class(kGuns, "Guns", 4, 0);
        guns.attackValues[0] = 55;
        guns.attackValues[1] = 1200;
        guns.cargoCapacity = 6;
        guns.successor = kNext;
        Class(kMissile, "Cruise missile", 8, 1);
        Class(kNext, "Guns II", 4, 0).successor = kLast;
        Class(kLast, "Guns III", 4, 0);
        SetLocalizedList("milstats", std::vector<std::string>(40, "stat"));
        SetLocalizedEntry("milstats", 9, "Attack on armour");
        SetLocalizedList("localwords", std::vector<std::string>(21, ""));
        SetLocalizedEntry("localwords", 20, "none");
        SetLocalizedList("milplatformtype", {"Ground", "Air", "Surface", "Subsurface", "Space"});
        SetLocalizedList("mildesignfav", {"Favourite", "Unmarked", "Excluded"});
        SetLocalizedList("milclass", std::vector<std::string>(22, "Kind"));
        SetLocalizedEntry("milclass", 4, "Engineers");
    }
    void TearDown() override {
        for (const char* list : {"milstats", "localwords", "milplatformtype", "mildesignfav", "milclass"})
            SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }

    UnitClass& Class(int id, const char* name, std::uint8_t kind, std::uint8_t category) {
        UnitClass& c = world().unitClasses[id];
        StrSet(c.name, name);
        c.kind = kind;
        c.category = category;
        c.baseQuantity = 1;
        c.knownBy.Add(1);
        return c;
    }
    UnitClass& C(int id) { return world().unitClasses[id]; }
    Tech& MakeTech(int index, const char* name, bool known) {
        Tech& t = world().techs[index];
        t.defined = 1;
        StrSet(t.name, name);
        if (known) t.knownBy.Add(1);
        return t;
    }
    OutputRecord Of(int classId, std::int32_t code, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        TheInterface().pickedClass = &C(classId);
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {0, kByClass, 0, 0}});
    }
};

TEST_F(ClassStatisticsCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kClassStatisticsCodes), std::end(kClassStatisticsCodes));
    DisplayCodeTable alone;
    RegisterClassStatisticsCodes(alone);
    EXPECT_EQ(CodesOf(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(ClassStatisticsCodesTest, StatisticsFollowTheMilitaryClassAndStayInsideTheirTables) {
    // Kind 21 shows stat 0 in every slot.
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(Of(kSpecial, 1771, slot, kHapTypeBitmap).frame, 0) << slot;
        EXPECT_EQ(Of(kSpecial, 1772, slot).text, Number(0.0, "")) << slot;
    }
    // Kind 4: stats 8, 9, 14, 34.
    const OutputRecord icon = Of(kGuns, 1771, 1, kHapTypeBitmap);
    EXPECT_EQ(icon.frame, 9);
    EXPECT_EQ(icon.toolTip, "Attack on armour");
    EXPECT_EQ(Of(kGuns, 1772, 0).text, Number(55.0, ""));
    EXPECT_EQ(Of(kGuns, 1772, 1).text, Number(1200.0, ""));
    // Stat 34 lies beyond the 34 statistic words: no tool-tip, whatever the language holds.
    EXPECT_EQ(Of(kGuns, 1771, 3, kHapTypeBitmap).frame, 34);
    EXPECT_TRUE(Of(kGuns, 1771, 3, kHapTypeBitmap).toolTip.empty());
    EXPECT_TRUE(RefreshNew({.data = 1883, .udef = 36}).toolTip.empty());
    EXPECT_EQ(RefreshNew({.data = 1883, .udef = 9}).toolTip, "Attack on armour");
    // A slot outside the four shows nothing.
    for (std::int32_t slot : {4, -1, 99}) {
        EXPECT_FALSE(Of(kGuns, 1772, slot).hasText) << slot;
        EXPECT_EQ(Of(kGuns, 1771, slot, kHapTypeBitmap).frame, 0) << slot;
    }
    // Stat 34 of an air class counted in whole units shows a quarter of its places.
    EXPECT_EQ(Of(kFighter, 1772, 3).text, Number(10.0, ""));
    C(kFighter).classFlags |= UnitClass::ClassFlag::wholeUnits;
    EXPECT_EQ(Of(kFighter, 1772, 3).text, Number(2.0, ""));
    // Stat 5 of the fighter: the range of its first sensor row, stretched; no row, no range.
    world().spottingRecords[3] = {64.0f, 30};
    C(kFighter).sensors[0] = 3;
    EXPECT_EQ(Of(kFighter, 1772, 0).text,
              Number(ScaledSpottingRange(64.0f, world().simulation, world().gameSetup.ruleFlags), " km"));
    C(kFighter).sensors[0] = 9999;
    EXPECT_EQ(Of(kFighter, 1772, 0).text, Number(0.0, " km"));
}

TEST_F(ClassStatisticsCodesTest, RangesOfTheStatisticsAndTheirWordForNone) {
    // Stat 8 (slot 0 of kind 4) reads weapon range 0; none shows the word.
    EXPECT_EQ(Of(kGuns, 1773, 0).text, "none");
    EXPECT_EQ(Of(kGuns, 1773, 3).text, "none");  // stat 34 has no range
    C(kGuns).ranges[0] = 100.0f;
    EXPECT_EQ(Of(kGuns, 1773, 0).text, Number(100.0, " km"));
    // An area-fire class is stretched and raised by the local region's range technology.
    C(kGuns).classFlags |= UnitClass::ClassFlag::areaFire;
    world().techEffects[1][126] = 1.5f;
    EXPECT_EQ(Of(kGuns, 1773, 0).text, Number(WidenedWeaponRange(world(), 100.0f) * 1.5f, " km"));
    // A missile class shows its own range, shortened on large hexes below 1000, as its statistics row.
    C(kMissile).classFlags |= UnitClass::ClassFlag::missile;
    C(kMissile).range = 500.0f;
    const float h = 1.3f;
    EXPECT_EQ(Of(kMissile, 1773, 0).text, Number(500.0f * (h - (h - 1.0f) * 500.0f * 0.001f), " km"));
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::nomisrangemult;
    EXPECT_EQ(Of(kMissile, 1773, 0).text, Number(500.0, " km"));
    EXPECT_EQ(Of(kGuns, 1773, 7).text, "");
}

TEST_F(ClassStatisticsCodesTest, PricesAndCostFiguresAreTheGamesCostTerms) {
    UnitClass& guns = C(kGuns);
    // A class of cost 0 costs 0.9.
    EXPECT_FLOAT_EQ(Of(kGuns, 1759).floatValue, 0.9f);
    guns.baseCost = 3.0e6f;
    guns.materialA = 0.5f;
    guns.materialB = 0.25f;
    const float price = UnitMoneyTerm(guns, 0.0f, 1) + 0.9f;
    EXPECT_FLOAT_EQ(Of(kGuns, 1759).floatValue, price);
    EXPECT_FLOAT_EQ(Of(kGuns, 1874).floatValue, price * 3.0f);
    EXPECT_FLOAT_EQ(Of(kFighter, 1874).floatValue, 0.9f * 2.0f);
    EXPECT_FLOAT_EQ(Of(kGuns, 1761, 0).floatValue, UnitMoneyTerm(guns, 0.0f, 1));
    EXPECT_FLOAT_EQ(Of(kGuns, 1761, 1).floatValue, 0.0f);
    EXPECT_FLOAT_EQ(Of(kGuns, 1761, 2).floatValue, 0.5f * 4.0f + 0.09f);
    EXPECT_FLOAT_EQ(Of(kGuns, 1761, 3).floatValue, 0.25f * 4.0f + 0.09f);
    EXPECT_EQ(Of(kGuns, 1761, 4).floatValue, kDisplayNoFloat);
    // 1760 never shows less than 2, whatever the build time.
    for (float t : {0.0f, 0.1f, -3.0f}) {
        guns.buildTime = t;
        EXPECT_FLOAT_EQ(Of(kGuns, 1760).floatValue, 2.0f) << t;
        EXPECT_FLOAT_EQ(Of(kGuns, 1875).floatValue, 6.0f) << t;
    }
    guns.buildTime = 1.0f;
    EXPECT_FLOAT_EQ(Of(kGuns, 1760).floatValue, 4.0f);
}

// The table keeps a design's year from 1900 on; the player reads it in full, and a design without
// a year (its byte 0) shows none.
TEST_F(ClassStatisticsCodesTest, ADesignsYearIsShownInFull) {
    C(kGuns).introYear = 95;
    EXPECT_EQ(Of(kGuns, 1757).intValue, 1995);
    C(kGuns).introYear = 112;
    EXPECT_EQ(Of(kGuns, 1757).intValue, 2012);
    C(kGuns).introYear = 0;
    EXPECT_EQ(Of(kGuns, 1757).text, std::string());
    EXPECT_EQ(Of(kGuns, 1757).intValue, kDisplayNoInt);
}

TEST_F(ClassStatisticsCodesTest, TheWeaponReachCountsWhatAWeaponsValueHasAbove200) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::norangemult;  // ranges as stored
    world().spottingRecords[5] = {50.0f, 400};
    world().spottingRecords[6] = {80.0f, 200};
    UnitClass& guns = C(kGuns);
    guns.sensors[0] = 5;
    guns.sensors[1] = 6;
    EXPECT_FLOAT_EQ(Of(kGuns, 1768, 0).floatValue, 80.0f);
    EXPECT_FLOAT_EQ(Of(kGuns, 1768, 1).floatValue, 26.0f);  // 1 + 50 x 200 / 400; the other gives 0
    guns.sensors[0] = 60000;  // a row outside the table reaches nothing
    EXPECT_FLOAT_EQ(Of(kGuns, 1768, 1).floatValue, 0.0f);
    EXPECT_FLOAT_EQ(Of(kGuns, 1768, 0).floatValue, 80.0f);
}

TEST_F(ClassStatisticsCodesTest, AvailabilityFollowsPrerequisitesKnownBySetsAndTheUpgradeChain) {
    MakeTech(5, "Composite armour", false);
    C(kGuns).prerequisites[0] = 5;
    EXPECT_FALSE(Of(kGuns, 1763).visible);
    EXPECT_TRUE(Of(kGuns, 1763, 1).visible);  // obUdef 1: the other way round
    world().techs[5].knownBy.Add(1);
    EXPECT_TRUE(Of(kGuns, 1763).visible);
    C(kGuns).knownBy = {};
    EXPECT_FALSE(Of(kGuns, 1763).visible);
    // The upgrade chain: kNext cannot be built, kLast can.
    C(kNext).knownBy = {};
    EXPECT_TRUE(Of(kGuns, 1764).visible);
    C(kLast).baseQuantity = 0;  // not in use
    EXPECT_FALSE(Of(kGuns, 1764).visible);
    // A chain that loops ends.
    C(kLast).successor = kGuns;
    C(kNext).successor = kGuns;
    EXPECT_FALSE(Of(kGuns, 1764).visible);
    // The prerequisites' names: selected while unknown; none, or a tech out of the table, hides.
    const OutputRecord known = Of(kGuns, 1758, 0);
    EXPECT_EQ(known.text, "Composite armour");
    EXPECT_FALSE(known.selected);
    MakeTech(7, "Thermal sights", false);
    C(kGuns).prerequisites[1] = 7;
    EXPECT_TRUE(Of(kGuns, 1758, 1).selected);
    for (std::int32_t udef : {2, -1}) EXPECT_FALSE(Of(kGuns, 1758, udef).visible) << udef;
    C(kGuns).prerequisites[1] = 300;
    EXPECT_FALSE(Of(kGuns, 1758, 1).visible);
    // 1762: retired once the whole part of the tech level passes the class's year.
    C(kGuns).retireYear = 30;
    world().RegionAtSlot(1)->techlevel = 30.9f;
    EXPECT_FALSE(Of(kGuns, 1762).visible);
    world().RegionAtSlot(1)->techlevel = 31.0f;
    EXPECT_TRUE(Of(kGuns, 1762).visible);
}

TEST_F(ClassStatisticsCodesTest, PlatformBitsMarksCountsAndWords) {
    C(kFighter).carrierMask = 0x4;
    const OutputRecord surface = Of(kFighter, 1654, 2, kHapTypeBitmap);
    EXPECT_TRUE(surface.visible);
    EXPECT_TRUE(surface.selected);
    EXPECT_FALSE(surface.stateBit6);
    EXPECT_EQ(surface.toolTip, "Surface");
    const OutputRecord air = Of(kFighter, 1654, 1, kHapTypeBitmap);
    EXPECT_FALSE(air.selected);
    EXPECT_TRUE(air.stateBit6);
    for (std::int32_t udef : {5, 40, -1}) EXPECT_FALSE(Of(kFighter, 1654, udef, kHapTypeBitmap).visible) << udef;

    // Design marks: excluded wins over favourite. The mark is the object's value word, which a
    // drop-down opened from it starts on; it lights nothing.
    EXPECT_EQ(Of(kGuns, 1765, 0, kHapTypeBitmap).frame, 1);
    const OutputRecord unmarked = Of(kGuns, 1765);
    EXPECT_EQ(unmarked.valueWord, 1);
    EXPECT_FALSE(unmarked.selected);
    C(kGuns).userMarks = UnitClass::kMarkFavourite;
    EXPECT_EQ(Of(kGuns, 1765, 0, kHapTypeBitmap).toolTip, "Favourite");
    EXPECT_EQ(Of(kGuns, 1765).valueWord, 0);
    C(kGuns).userMarks |= UnitClass::kMarkExcluded;
    EXPECT_EQ(Of(kGuns, 1765, 0, kHapTypeBitmap).frame, 2);
    EXPECT_FALSE(RefreshNew({.data = 1766, .udef = 3}).hasText);

    // Counts of the local region's units.
    C(kGuns).localInProduction = 2;
    C(kGuns).localOrdered = 0;
    C(kGuns).localActive = 3;
    C(kGuns).localReserve = 4;
    EXPECT_EQ(Of(kGuns, 2120, 1).intValue, 2);
    EXPECT_EQ(Of(kGuns, 2120, 0).intValue, 7);
    EXPECT_FALSE(Of(kGuns, 2138, 2).visible);
    EXPECT_TRUE(Of(kGuns, 2138, 9).visible);

    // Movement kinds: a missile kind moves on its own.
    EXPECT_TRUE(Of(kGuns, 1767, 0).visible);
    EXPECT_FALSE(Of(kMissile, 1767, 0).visible);
    EXPECT_TRUE(Of(kMissile, 1767, 1).visible);

    // The complex class a facility orders, by the bits of column 92.
    Class(21002, "Rural depot", 0, 0);
    Class(21004, "Harbour works", 0, 0);
    world().simulation.unitClassCount = 22000;
    C(kGuns).complexKinds = 0x9;
    EXPECT_EQ(Of(kGuns, 1882).text, "Harbour works");
    EXPECT_TRUE(Of(kGuns, 1881).visible);
    C(kGuns).classFlags2 |= UnitClass::ClassFlag2::complex;
    EXPECT_FALSE(Of(kGuns, 1881).visible);

    // The branch's class word: a branch or class outside its table hides.
    InterfaceState& ui = TheInterface();
    ui.defenceCategory = 0;
    ui.branchClass[0] = 4;
    EXPECT_EQ(RefreshNew({.data = 2122}).text, "Engineers");
    ui.branchClass[0] = -1;
    EXPECT_FALSE(RefreshNew({.data = 2122}).visible);
    ui.branchClass[0] = 40;
    EXPECT_FALSE(RefreshNew({.data = 2122}).visible);
    ui.defenceCategory = 7;
    EXPECT_FALSE(RefreshNew({.data = 2122}).visible);
    EXPECT_EQ(RefreshNew({.data = 1863}).intValue, kDisplayNoInt);
    ui.defenceCategory = 1;
    world().RegionAtSlot(1)->garrisonCapacity[1] = 12;
    EXPECT_EQ(RefreshNew({.data = 1863}).intValue, 12);
    ui.chosenPlatformType = 9;
    EXPECT_FALSE(RefreshNew({.data = 1754}).hasText);
    ui.chosenPlatformType = 3;
    EXPECT_EQ(RefreshNew({.data = 1754}).text, "Subsurface");
}

}  // namespace
}  // namespace vt::test
