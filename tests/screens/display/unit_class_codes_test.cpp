// The unit class and unit codes: the class factor and the percentage of classes counted in whole
// units, the prices and upkeep as the game charges them, the figures of a class or of one unit, the
// weapon ranges, the unit's label and name, its pictures, state icon and sliders, the hex's facility
// icon, and every index a layout or a record gives (a column entry, a word, a programme, a group, an
// order) bounded: outside its table nothing is shown.
#include <cmath>
#include <iterator>
#include <set>
#include <string>

#include "gui/slider.h"
#include "regions/region.h"
#include "screens/display/display_harness.h"
#include "screens/unit_class_figures.h"
#include "sim/facility_step.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/combat_context.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/upkeep_rules.h"
#include "world/data_tables.h"
#include "world/localized_text.h"
#include "world/lookups.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kUnitClassCodes[] = {
    310, 315, 398, 401, 402, 407, 408, 409, 410, 423, 424, 425, 428, 429, 430, 431, 433, 434, 435, 436,
    437, 438, 439, 440, 443, 445, 446, 447, 448, 449, 450, 451, 452, 462, 463, 464, 465, 466, 467, 468,
    469, 470, 471, 472, 473, 474, 476, 477, 478, 479, 480, 481, 491, 492, 493, 494, 495, 496, 497, 498,
    500, 506, 507, 516, 517, 518, 521, 522, 536, 538, 555, 556, 557, 576, 612, 658, 669, 695, 706, 707,
    708, 712, 713, 721, 729, 730, 737, 746, 749, 775, 778, 779, 781, 782, 787, 788, 789, 790, 791, 792,
    793, 794, 795, 796, 797, 798, 874, 1067, 1186, 1272, 1309, 1988};

constexpr int kTank = 40;     // an army class
constexpr int kCargo = 41;    // a navy class that carries
constexpr int kBase = 42;     // a facility class
constexpr int kOther = 43;
constexpr int kComplex = 44;
// Context byte 1: 4 the picked class, 8 the panel's unit.
constexpr int kByClass = 4;
constexpr int kByUnit = 8;

std::set<std::int32_t> CodesOf(const DisplayCodeTable& table) {
    std::set<std::int32_t> codes;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (table.Find(code)) codes.insert(code);
    return codes;
}

class UnitClassCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterUnitClassCodes(Table());
        WorldMarket& market = *world().worldMarket;
        market.wmrelrate = 1.5f;
        for (int k = 0; k < 22; ++k) market.battstrdefault[k] = 10.0f + float(k);
        world().simulation.unitClassCount = 60;
        world().simulation.hexSize[0] = world().simulation.hexSize[1] = 1.3f;
        world().simulation.hexSize[2] = 4.0f;
        world().mapHeader.hexScale = 16;
        world().mapHeader.areaFactor = 256.0f;
        for (int slot = 0; slot <= 3; ++slot) {
            Region& r = *world().RegionAtSlot(slot);
            r.wealthFactor = 1.2f + 0.1f * float(slot);
            r.gdpc = 9.0f;
            for (int p = 0; p < 11; ++p) r.productRecords[p].unitCost = 2.0f + float(p);
        }
        UnitClass& tank = Class(kTank, "Tank regiment");
        tank.kind = 1;
        tank.introYear = 100;
        tank.baseQuantity = 45;
        tank.personnel = 4;
        tank.baseCost = 4.0e6f;
        tank.materialA = 0.4f;
        tank.product6Cost = 0.2f;
        tank.materialB = 0.6f;
        tank.buildTime = 1.2f;
        tank.missileFuel = 0.3f;
        tank.missileSupplies = 0.4f;
        tank.supplyPerStrength = 2.0f;
        tank.cargoCapacity = 6;
        tank.liftCapacity = 3.0f;
        tank.aircraftCapacity = 1;
        tank.attackValues[0] = 60;
        tank.attackValues[8] = 65;
        tank.defenceValues[3] = 40;
        tank.ranges[0] = 32.0f;
        UnitClass& cargo = Class(kCargo, "Ferry");
        cargo.kind = 20;
        cargo.category = 2;
        cargo.baseQuantity = 1;
        cargo.liftCapacity = 10.0f;
        cargo.missileSupplies = 5.0f;
        UnitClass& base = Class(kBase, "Depot");
        base.classFlags = UnitClass::ClassFlag::facility;
        base.baseQuantity = 1;
        base.baseCost = 80.0e6f;
        base.buildTime = 30.0f;
        Class(kOther, "Works").classFlags = UnitClass::ClassFlag::facility;
        Class(kComplex, "Estate").classFlags = UnitClass::ClassFlag::facility;
        SetLocalizedList("localwords", std::vector<std::string>(21, "w"));
        SetLocalizedEntry("localwords", 20, "none");
        SetLocalizedList("numsuffix", {"th0", "st", "nd", "rd", "th"});
        SetLocalizedList("milclassshort", std::vector<std::string>(22, "Kind"));
        SetLocalizedList("milgroups-army", {"", "1st Corps", "2nd Corps"});
        SetLocalizedList("milstats", std::vector<std::string>(34, "stat"));
        SetLocalizedList("milspecs", std::vector<std::string>(30, "spec"));
        SetLocalizedList("unitstateicon", {"Hosts", "Loaded", "Carried", "Out"});
        SetLocalizedList("forcecontents", {"Army", "Air", "Sea", "Missiles", "Mixed"});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) HexAtXY(x, y).ownerSlot = 1;
    }
    void TearDown() override {
        for (const char* list : {"localwords", "numsuffix", "milclassshort", "milgroups-army", "milstats", "milspecs",
                                 "unitstateicon", "forcecontents"})
            SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }

    UnitClass& Class(int id, const char* name) {
        UnitClass& c = world().unitClasses[id];
        StrSet(c.name, name);
        return c;
    }
    // A unit of the class in the panel's unit word.
    Unit* PanelUnit(int classId, float strength, std::uint32_t id = 0x01000001) {
        Unit* unit = AddUnit(id, classId, 3, 3, 1, strength);
        unit->unitClass = std::uint32_t(classId);
        unit->queueIndex = world().unitClasses[classId].category;
        TheInterface().panelUnit = UnitInterfaceWord(unit);
        return unit;
    }
    OutputRecord OfClass(int classId, std::int32_t code, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        TheInterface().pickedClass = &world().unitClasses[classId];
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {0, kByClass, 0, 0}});
    }
    OutputRecord OfUnit(std::int32_t code, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {0, kByUnit, 0, 0}});
    }
    OutputRecord OfId(std::int32_t code, std::int32_t id, std::int32_t type = kHapTypeString) {
        return RefreshNew({.type = type, .data = code, .udef = id});
    }
    float K(int classId) { return DefaultUnitSize(world().unitClasses[classId], world().worldMarket); }
};

TEST_F(UnitClassCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kUnitClassCodes), std::end(kUnitClassCodes));
    DisplayCodeTable alone;
    RegisterUnitClassCodes(alone);
    EXPECT_EQ(CodesOf(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(UnitClassCodesTest, ClassesCountedInWholeUnitsTakeFactorOneAndShowTheirShareAsAPercentage) {
    UnitClass& tank = world().unitClasses[kTank];
    const float k = K(kTank);  // battstrdefault of kind 1
    EXPECT_FLOAT_EQ(OfClass(kTank, 440).floatValue, 4.0f * k);
    OutputRecord share = OfClass(kTank, 464);
    EXPECT_FLOAT_EQ(share.floatValue, k);
    tank.classFlags |= UnitClass::ClassFlag::wholeUnits;
    EXPECT_FLOAT_EQ(OfClass(kTank, 440).floatValue, 4.0f);
    EXPECT_FLOAT_EQ(OfClass(kTank, 464).floatValue, 1.0f);
    HapObject* percent = Add({.data = 464, .xc = {0, kByClass, 0, 0}});
    Refresh(percent);
    EXPECT_EQ(percent->obDatafmt, 12);
    tank.classFlags &= ~UnitClass::ClassFlag::wholeUnits;
    Refresh(percent);
    EXPECT_EQ(percent->obDatafmt, 13);

    // 472 without a unit truncates column 10 x k: a factor of 1.9 on a column of 1 shows 1.
    world().worldMarket->battstrdefault[1] = 1.9f;
    EXPECT_EQ(OfClass(kTank, 472).intValue, 1);
    world().worldMarket->battstrdefault[1] = 2.0f;
    EXPECT_EQ(OfClass(kTank, 472).intValue, 2);
}

TEST_F(UnitClassCodesTest, PricesAndUpkeepAreTheTermsTheGameChargesWith) {
    const UnitClass& tank = world().unitClasses[kTank];
    Region& local = *world().RegionAtSlot(1);
    EXPECT_FLOAT_EQ(OfClass(kTank, 447).floatValue, UnitMoneyTerm(tank, 0.0f, 1) + 0.9f);
    EXPECT_FLOAT_EQ(OfClass(kTank, 463).floatValue, UnitMoneyTerm(tank, 0.0f, 1) + UnitMaterialCost(tank, local) + 0.9f);
    EXPECT_FLOAT_EQ(OfClass(kTank, 449).floatValue, UnitWeightedCost(tank, local, false));
    EXPECT_FLOAT_EQ(OfClass(kTank, 433).floatValue, std::max(2.0f, K(kTank) * 1.2f));

    // With a unit, 449 is the day's upkeep its owner pays for it (a missile a tenth of the cost).
    Unit* unit = PanelUnit(kTank, 30.0f);
    unit->condition = 0.5f;
    unit->ownerSlot = 2;
    const float upkeep = UnitDayUpkeep(world(), *world().RegionAtSlot(2), *unit, tank);
    EXPECT_FLOAT_EQ(OfUnit(449).floatValue, upkeep);
    unit->unitFlags |= kUnitMissile;
    EXPECT_FLOAT_EQ(OfUnit(449).floatValue, UnitDayUpkeep(world(), *world().RegionAtSlot(2), *unit, tank));
    EXPECT_LT(OfUnit(449).floatValue, upkeep);
}

TEST_F(UnitClassCodesTest, FacilityUpkeepIsWhatTheDailyWalkChargesForAYear) {
    const UnitClass& base = world().unitClasses[kBase];
    const float daily = FacilityCostsOf(base, 1).dailyUpkeep;
    ASSERT_GT(daily, 0.0f);
    // Without a unit a unit of strength 1: half the rate for each point and one more half.
    EXPECT_FLOAT_EQ(OfClass(kBase, 315).floatValue, ActiveFacilityDayUpkeep(daily, 1.0f) * 365.0f);
    Unit* unit = PanelUnit(kBase, 1.0f);
    const float one = OfUnit(315).floatValue;
    unit->strength = 3.0f;
    EXPECT_FLOAT_EQ(OfUnit(315).floatValue, 2.0f * one);
    // A city class pays none; a class of no cost pays none.
    world().unitClasses[kBase].classFlags2 |= UnitClass::ClassFlag2::city;
    EXPECT_EQ(OfUnit(315).floatValue, 0.0f);
    world().unitClasses[kBase].classFlags2 = 0;
    world().unitClasses[kBase].baseCost = 0.0f;
    EXPECT_EQ(OfUnit(315).floatValue, 0.0f);
    // A build time of 0 gives a finite figure.
    world().unitClasses[kBase].baseCost = 80.0e6f;
    world().unitClasses[kBase].buildTime = 0.0f;
    EXPECT_TRUE(std::isfinite(OfUnit(315).floatValue));

    // 730: the rate times the local region's active units of the class, by the figure scale.
    world().unitClasses[kBase].buildTime = 30.0f;
    world().unitClasses[kBase].localActive = 4;
    EXPECT_FLOAT_EQ(OfClass(kBase, 730).floatValue, daily * 4.0f * 365.0f);
    TheOptions().panelFlags |= Options::PanelFlag::dayannual;
    EXPECT_FLOAT_EQ(OfClass(kBase, 730).floatValue, daily * 4.0f);
    world().unitClasses[kBase].baseQuantity = 0;
    EXPECT_FALSE(OfClass(kBase, 730).visible);
}

TEST_F(UnitClassCodesTest, FiguresAreTheClasssPerUnitOfStrengthOrTheUnitsOwn) {
    const float k = K(kTank);
    struct Case {
        std::int32_t code;
        float withoutUnit, withUnit;  // the unit has strength 20, supply 7
    };
    for (const Case& c : {Case{440, 4.0f * k, 80.0f}, Case{451, 0.6f * k, 0.6f * 20.0f + 7.0f},
                          Case{466, 0.3f * k, 6.0f}, Case{470, 6.0f * k, 120.0f}, Case{492, 3.0f * k, 60.0f},
                          Case{494, 0.2f, 0.2f}}) {
        EXPECT_FLOAT_EQ(OfClass(kTank, c.code).floatValue, c.withoutUnit) << c.code;
        Unit* unit = PanelUnit(kTank, 20.0f, 0x01000000u + std::uint32_t(c.code));
        unit->supply = 7.0f;
        EXPECT_FLOAT_EQ(OfUnit(c.code).floatValue, c.withUnit) << c.code;
        TheInterface().panelUnit = 0;
    }
    // Unit figures hide without a unit.
    for (std::int32_t code : {450, 465, 467, 469, 471, 473, 491, 493, 495, 496, 713}) {
        const OutputRecord out = OfClass(kTank, code);
        EXPECT_FALSE(out.visible) << code;
        EXPECT_EQ(out.floatValue, kDisplayNoFloat) << code;
    }
    // An object hidden without a unit shows again once there is one.
    HapObject* quality = Add({.data = 491, .xc = {0, kByUnit, 0, 0}});
    EXPECT_FALSE(Refresh(quality).visible);
    PanelUnit(kTank, 5.0f, 0x01000099)->quality = 0.75f;
    const OutputRecord shownAgain = Refresh(quality);
    EXPECT_TRUE(shownAgain.visible);
    EXPECT_FLOAT_EQ(shownAgain.floatValue, 0.75f);
    // The supply share: of a unit of strength 0 it is 0, never a division by zero.
    Unit* unit = PanelUnit(kTank, 0.0f, 0x01000100);
    unit->supply = 3.0f;
    EXPECT_EQ(OfUnit(495).floatValue, 0.0f);
    unit->strength = 10.0f;
    EXPECT_FLOAT_EQ(OfUnit(495).floatValue, 3.0f / (2.0f * 10.0f * 0.99f));
    // A missile's weight leaves out its supplies.
    unit->unitFlags |= kUnitMissile;
    EXPECT_FLOAT_EQ(OfUnit(451).floatValue, 6.0f);
}

TEST_F(UnitClassCodesTest, ACarrierOverloadedByItsCargoLosesSuppliesItCannotCarry) {
    Unit* ferry = PanelUnit(kCargo, 2.0f);
    // Supplies 5 x 2 = 10; it lifts 10 x 2 = 20.
    EXPECT_FLOAT_EQ(OfUnit(468).floatValue, 10.0f);
    Unit* tank = AddUnit(0x01000050, kTank, 3, 3, 1, 30.0f);
    tank->unitClass = kTank;
    tank->supply = 4.0f;
    ferry->firstCarried = tank->Handle();
    tank->carrier = ferry->Handle();
    // The tank weighs 0.6 x 30 = 18 of product 10, its supplies 4 more: 22 against 20.
    EXPECT_FLOAT_EQ(OfUnit(468).floatValue, 10.0f - (22.0f + CargoWeight(*tank, true, true, true) - 20.0f));
    // A second supply stock of its own, and the check is not made.
    ferry->reserveSupplies = 1.0f;
    EXPECT_FLOAT_EQ(OfUnit(468).floatValue, 10.0f);
    ferry->reserveSupplies = 0.0f;
    tank->strength = 200.0f;
    EXPECT_EQ(OfUnit(468).floatValue, 0.0f);
    // The state icon: a carrier of weight shows 1, the carried unit 2.
    EXPECT_EQ(OfUnit(792, 0, kHapTypeBitmap).frame, 1);
    TheInterface().panelUnit = UnitInterfaceWord(tank);
    const OutputRecord carried = OfUnit(792, 0, kHapTypeBitmap);
    EXPECT_TRUE(carried.visible);
    EXPECT_EQ(carried.frame, 2);
    EXPECT_EQ(carried.toolTip, "Carried");
    ferry->firstCarried = UnitHandle{};
    tank->carrier = UnitHandle{};
    tank->unitFlags |= kUnitDestroyed;
    EXPECT_EQ(OfUnit(792, 0, kHapTypeBitmap).frame, 3);
    tank->unitFlags = kUnitMissile;
    EXPECT_FALSE(OfUnit(792, 0, kHapTypeBitmap).visible);
}

TEST_F(UnitClassCodesTest, WeaponRangesAreStretchedUnlessTheRuleSaysNo) {
    const UnitClass& tank = world().unitClasses[kTank];
    // Entry 0 of an army class that is no area-fire class stays; entry 1 is stretched.
    EXPECT_FLOAT_EQ(OfClass(kTank, 506, 0).floatValue, 32.0f);
    world().unitClasses[kTank].ranges[1] = 16.0f;
    EXPECT_FLOAT_EQ(OfClass(kTank, 506, 1).floatValue, WidenedWeaponRange(world(), 16.0f));
    EXPECT_NE(OfClass(kTank, 506, 1).floatValue, 16.0f);
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::norangemult;
    EXPECT_FLOAT_EQ(OfClass(kTank, 506, 1).floatValue, 16.0f);
    // A range of 0 shows its word; an entry outside the four shows nothing.
    const OutputRecord none = OfClass(kTank, 506, 2);
    EXPECT_EQ(none.text, "none");
    EXPECT_EQ(none.floatValue, kDisplayNoFloat);
    for (std::int32_t udef : {4, -1, 1000}) EXPECT_FALSE(OfClass(kTank, 506, udef).hasText) << udef;
    (void)tank;
}

TEST_F(UnitClassCodesTest, TheLabelCallsTheOrdinalSuffixOnlyForLastDigitsZeroToThree) {
    Unit* unit = PanelUnit(kTank, 10.0f);
    unit->group = 2;
    struct Case {
        std::uint8_t member;
        const char* text;
    };
    // The 12th takes the default suffix from the routine, the 22nd the suffix of 2, the 14th the
    // default without a call, the 10th the default as well.
    for (const Case& c : {Case{12, "12th Kind 2nd Corps"}, Case{22, "22nd Kind 2nd Corps"},
                          Case{14, "14th Kind 2nd Corps"}, Case{10, "10th Kind 2nd Corps"},
                          Case{1, "1st Kind 2nd Corps"}}) {
        unit->groupMember = c.member;
        EXPECT_EQ(OfUnit(425).text, c.text) << int(c.member);
    }
    // Without a group the unit's ordinal counts; a group name outside the list is empty.
    unit->group = 0;
    unit->ordinal = 3;
    EXPECT_EQ(OfUnit(425).text, "3rd Kind ");
    unit->group = 40;
    unit->groupMember = 2;
    EXPECT_EQ(OfUnit(425).text, "2nd Kind ");
    // A category outside the four lists has no group list.
    unit->group = 1;
    unit->queueIndex = 9;
    EXPECT_EQ(OfUnit(425).text, "2nd Kind ");
}

TEST_F(UnitClassCodesTest, IndexesFromLayoutsAndRecordsShowNothingOutsideTheirTables) {
    PanelUnit(kTank, 10.0f);
    for (std::int32_t udef : {9, -1, 70000}) {
        EXPECT_EQ(OfClass(kTank, 478, udef).intValue, kDisplayNoInt) << udef;
        EXPECT_EQ(OfClass(kTank, 480, udef).intValue, kDisplayNoInt) << udef;
        EXPECT_FALSE(OfClass(kTank, 500, udef, kHapTypeBitmap).visible) << udef;
    }
    // The statistic words end at 34.
    for (std::int32_t udef : {34, -1, 70000}) EXPECT_TRUE(OfClass(kTank, 497, udef).toolTip.empty()) << udef;
    EXPECT_EQ(OfClass(kTank, 497, 33).toolTip, "stat");
    EXPECT_EQ(OfClass(kTank, 478, 8).intValue, 65);
    EXPECT_EQ(OfClass(kTank, 480, 3).intValue, 40);
    // Training programmes: rows 0..29.
    StrSet(world().trainingProgrammes[5].name, "Night fighting");
    world().trainingProgrammes[5].days = 12.0f;
    EXPECT_EQ(OfId(522, 5).text, "Night fighting");
    EXPECT_FLOAT_EQ(OfId(518, 5).floatValue, 12.0f);
    for (std::int32_t id : {30, 1000, -2}) {
        EXPECT_FALSE(OfId(516, id).hasText) << id;
        EXPECT_EQ(OfId(517, id).floatValue, kDisplayNoFloat) << id;
        EXPECT_FALSE(OfId(522, id).visible) << id;
    }
    EXPECT_FALSE(OfId(522, 0).visible);
    // Unit groups, complex icons and words by id.
    EXPECT_FALSE(OfId(789, 256, kHapTypeBitmap).visible);
    EXPECT_FALSE(OfId(791, -1).hasText);
    TheInterface().unitGroups[7].movementType = 4;
    const OutputRecord contents = OfId(789, 7, kHapTypeBitmap);
    EXPECT_EQ(contents.frame, 4);
    EXPECT_EQ(contents.toolTip, "Mixed");
    TheInterface().unitGroups[7].movementType = -1;
    EXPECT_FALSE(OfId(789, 7, kHapTypeBitmap).visible);
    EXPECT_FALSE(OfId(536, 99).hasText);
    // Orders: a mission outside the table shows no name and no picture.
    Unit* unit = ResolveUnitWord(TheInterface().panelUnit);
    unit->pendingOrder.missionWord = 5000;
    EXPECT_FALSE(OfUnit(782).hasText);
    EXPECT_TRUE(OfUnit(781, 0, kHapTypeBitmap).toolTip.empty());
    StrSet(world().orderRows[60].name, "Stand by");
    StrSet(world().orderRows[63].name, "Patrol");
    unit->pendingOrder.missionWord = 0;
    EXPECT_EQ(OfUnit(782).text, "Stand by");
    unit->pendingOrder.missionWord = 63;
    const OutputRecord patrol = OfUnit(781, 0, kHapTypeBitmap);
    EXPECT_EQ(patrol.frame, 3);
    EXPECT_EQ(patrol.toolTip, "Patrol");
}

TEST_F(UnitClassCodesTest, CapabilityIconsTakeTheFirstRuleThatMatches) {
    UnitClass& c = world().unitClasses[kOther];
    struct Case {
        std::uint32_t flags, flags2;
        std::uint8_t category;
        std::int32_t slot, frame;  // -1 hidden
    };
    using F = UnitClass::ClassFlag;
    using F2 = UnitClass::ClassFlag2;
    for (const Case& k : {Case{F::coastalMovement, 0, 0, 0, 18}, Case{0, 0, 0, 0, -1},
                          Case{F::marksPassageLent | F::tanker, 0, 0, 1, 21}, Case{F::tanker, 0, 0, 1, 3},
                          Case{F::areaFire, 0, 1, 2, 9}, Case{F::areaFire | F::rangeEffect122, 0, 0, 2, 8},
                          Case{F::airBaseOrCarrier, F2::missileKind40000, 0, 3, 13}, Case{0, F2::missileKind20000, 0, 3, 24},
                          Case{F::engineer, 0, 0, 4, 6}, Case{F::missileImmune, 0, 0, 5, 4},
                          Case{F::d50 | F::missileImmune, 0, 0, 6, 19}, Case{F::areaFire, 0, 2, 7, -1},
                          Case{F::areaFire | F::airBaseOrCarrier, 0, 2, 7, 13}, Case{F::areaFire, 0, 0, 7, 7}}) {
        c.classFlags = k.flags;
        c.classFlags2 = k.flags2;
        c.category = k.category;
        const OutputRecord out = OfClass(kOther, 500, k.slot, kHapTypeBitmap);
        EXPECT_EQ(out.visible, k.frame >= 0) << k.slot << " " << k.flags;
        if (k.frame >= 0) {
            EXPECT_EQ(out.frame, k.frame) << k.slot << " " << k.flags;
            EXPECT_EQ(out.toolTip, "spec") << k.slot;
        }
    }
    // A naval class that lifts cargo (not of flag 0x10000000) shows the cargo icon in slot 1.
    c.classFlags = 0;
    c.classFlags2 = 0;
    c.category = 2;
    c.kind = 20;
    c.liftCapacity = 1.0f;
    EXPECT_EQ(OfClass(kOther, 500, 1, kHapTypeBitmap).frame, 20);
    // Slot 6 is empty for a class with cargo places.
    c.cargoCapacity = 2;
    EXPECT_FALSE(OfClass(kOther, 500, 6, kHapTypeBitmap).visible);
}

TEST_F(UnitClassCodesTest, TheNameIsMarkedWhileALocalUnitHasAnOrderUnderWay) {
    Unit* unit = PanelUnit(kTank, 10.0f);
    unit->ordinal = 4;
    EXPECT_FALSE(OfUnit(795).selected);
    unit->pendingOrder.targetHex = 0x00030003;
    EXPECT_TRUE(OfUnit(795).selected);
    unit->pendingOrder.targetHex = 0;
    unit->pendingOrder.orderWord = 1u << 26;
    EXPECT_TRUE(OfUnit(795).selected);  // bit 26 while the confirmed state has no bit 1
    unit->confirmedOrder.orderState = 0x2;
    EXPECT_FALSE(OfUnit(795).selected);
    unit->pendingOrder.orderWord = 1u << 30;
    EXPECT_TRUE(OfUnit(795).selected);
    unit->ownerSlot = 2;
    const OutputRecord other = OfUnit(795);
    EXPECT_FALSE(other.selected);
    EXPECT_FALSE(other.text.empty());
}

TEST_F(UnitClassCodesTest, PicturesHideTheCovertTeamAndMarkTheSelectedUnit) {
    Class(349, "Team").kind = 21;
    world().unitClasses[349].unitType = 2;
    EXPECT_FALSE(OfClass(349, 462, 0, kHapTypeBitmap).visible);
    EXPECT_FALSE(OfClass(349, 796, 0, kHapTypeBitmap).visible);
    world().unitClasses[kTank].unitType = 1;
    EXPECT_EQ(OfClass(kTank, 462, 0, kHapTypeBitmap).frame, 1);
    Unit* unit = PanelUnit(kTank, 10.0f);
    EXPECT_FALSE(OfUnit(796, 0, kHapTypeBitmap).selected);
    unit->SetFlags3(kUnitSelected);
    const OutputRecord kind = OfUnit(796, 0, kHapTypeBitmap);
    EXPECT_TRUE(kind.selected);
    EXPECT_EQ(kind.frame, 1);
    // 737: the picked unit alone.
    EXPECT_FALSE(OfUnit(737).visible);
    TheInterface().pickedUnit = TheInterface().panelUnit;
    EXPECT_TRUE(OfUnit(737).visible);
    // 612: the picked unit's personnel while it is live, active and not carried.
    EXPECT_FLOAT_EQ(OfId(612, 0).floatValue, 40.0f);
    unit->pendingOrder.orderState = kOrderStateInactive;
    EXPECT_EQ(OfId(612, 0).floatValue, 0.0f);
}

TEST_F(UnitClassCodesTest, SlidersShowTheUnitsFiguresAndTheConstructionUnderWay) {
    world().unitClasses[kBase].classFlags |= UnitClass::ClassFlag::wholeUnits;  // a factor of 1
    Unit* unit = PanelUnit(kBase, 0.5f);
    unit->targetSize = 1.0f;
    unit->remainingCost = 15.0f;  // of 30 x 1
    HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 576, .xc = {0, kByUnit, 0, 0}});
    Refresh(bar);
    auto* slider = static_cast<OBSLIDEBAR*>(bar);
    EXPECT_NEAR(slider->position, 0.5f, 1e-6f);
    EXPECT_FALSE(slider->runFlags & RunFlag::useFrameOverride);
    unit->pendingOrder.orderWord = 1u << 29;
    Refresh(bar);
    EXPECT_TRUE(slider->runFlags & RunFlag::useFrameOverride);
    EXPECT_EQ(slider->frameOverride, 0xffff0000u);
    unit->pendingOrder.orderWord = 0;
    Refresh(bar);
    EXPECT_FALSE(slider->runFlags & RunFlag::useFrameOverride);
    // The remaining cost is hidden while the order holds bit 29.
    EXPECT_TRUE(OfUnit(713).visible);
    unit->pendingOrder.orderWord = 1u << 29;
    EXPECT_FALSE(OfUnit(713).visible);
    // An attack value on an integer slider of 60.
    HapObject* attack = Add({.type = kHapTypeSlideBar, .data = 479, .udef = 0, .xc = {0, kByClass, 0, 0}});
    TheInterface().pickedClass = &world().unitClasses[kTank];
    Refresh(attack);
    EXPECT_NEAR(static_cast<OBSLIDEBAR*>(attack)->position, 1.0f, 1e-6f);
    HapObject* outside = Add({.type = kHapTypeSlideBar, .data = 481, .udef = 4, .xc = {0, kByClass, 0, 0}});
    const float before = static_cast<OBSLIDEBAR*>(outside)->position;
    Refresh(outside);
    EXPECT_EQ(static_cast<OBSLIDEBAR*>(outside)->position, before);
}

TEST_F(UnitClassCodesTest, TheHexShowsItsOneFacilityClassElseItsComplex) {
    TheInterface().selectedHex = &HexAtXY(5, 5);
    const auto icon = [&] { return RefreshNew({.type = kHapTypeBitmap, .data = 712}); };
    EXPECT_FALSE(icon().visible);
    AddFacilityUnit(0x01000201, kComplex, 5, 5, 6);
    EXPECT_EQ(icon().toolTip, "Estate");
    AddFacilityUnit(0x01000202, kBase, 5, 5, 0);
    AddFacilityUnit(0x01000203, kBase, 5, 5, 2);
    EXPECT_EQ(icon().toolTip, "Depot");
    AddFacilityUnit(0x01000204, kOther, 5, 5, 3);
    EXPECT_EQ(icon().toolTip, "Estate");
    // Without a context hex nothing changes.
    const OutputRecord none = RefreshNew({.type = kHapTypeBitmap, .data = 712, .xc = {0, 0, 7, 0}});
    EXPECT_TRUE(none.visible);
    EXPECT_TRUE(none.toolTip.empty());
}

}  // namespace
}  // namespace vt::test
