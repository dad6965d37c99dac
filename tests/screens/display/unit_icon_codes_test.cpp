// The unit and design panels' icons: a design statistic's rating against its military class's
// ranges of the day (read from one copy a refresh pass), the context unit's state icons, the class
// codes by id, the selection's icons, and the training programmes' figures and buttons. A
// statistic, programme or class outside its table shows nothing.
#include <cstring>
#include <set>
#include <string>

#include "regions/region.h"
#include "screens/display/display_harness.h"
#include "sim/world_market.h"
#include "units/class_figures.h"
#include "units/daily_upkeep.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/data_tables.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table; 2174 shares the body of the
// order picture (1931) and is registered with it.
const std::int32_t kUnitIconCodes[] = {2178, 2179, 2187, 2269, 2341, 2427, 2440, 2447, 2493, 2494, 2526,
                                       2527, 2566, 2575, 2582, 2598, 2629, 2651, 2654, 2655, 2673, 2674};
const std::int32_t kSharedCodes[] = {2174};

constexpr std::uint16_t kTank = 30;
constexpr std::uint16_t kTransport = 31;

class UnitIconCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterUnitIconCodes(Table());
        SetLocalizedList("milclass", {"Infantry", "Armour", "Artillery"});
        world().simulation.unitClassCount = 22000;
        world().simulation.viewFlags = 0;
        world().worldMarket->battstrdefault[1] = 4.0f;
        NamedClass(kTank, "Tank", 1, 0);
        NamedClass(kTransport, "Transport", 1, 0).cargoCapacity = 10;
        TheGameUi().mapActionMode = 0;
        BeginDisplayRefreshPass();
    }
    void TearDown() override {
        SetLocalizedList("milclass", {});
        TheGameUi().mapActionMode = 0;
        DisplayHarness::TearDown();
    }

    Region& local() { return *world().RegionAtSlot(1); }
    OutputRecord OfUnit(const Unit* unit, std::int32_t code, std::int32_t udef = 0, std::int32_t type = kHapTypeBitmap) {
        TheInterface().panelUnit = unit ? UnitInterfaceWord(unit) : 0;
        return RefreshNew({.type = type, .data = code, .udef = udef, .xc = {0, 8, 0, 0}});
    }
    // The day's range of statistic `stat` for military class `kind` ({count, mean, maximum, minimum}),
    // as the day's walk records and then publishes it.
    void Range(int stat, int kind, float mid, float max, float min) {
        float* row = world().unitKindStats[stat * kUnitClassKinds + kind];
        row[0] = 3.0f;
        row[1] = mid;
        row[2] = max;
        row[3] = min;
        PublishUnitClassStatistics(world());
        BeginDisplayRefreshPass();
    }
    OutputRecord Rating(std::int32_t udef) {
        TheInterface().pickedClass = &world().unitClasses[kTank];
        return RefreshNew({.type = kHapTypeBitmap, .data = 2493, .udef = udef, .xc = {0, 4, 0, 0}});
    }
    TrainingProgramme& Programme(int row, float fee, float days, float gain) {
        TrainingProgramme& p = world().trainingProgrammes[row];
        p.costPerStrength = fee;
        p.days = days;
        p.experienceGain = gain;
        return p;
    }
};

TEST_F(UnitIconCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kUnitIconCodes), std::end(kUnitIconCodes));
    DisplayCodeTable alone;
    RegisterUnitIconCodes(alone);
    EXPECT_EQ(RegisteredCodes(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
    for (std::int32_t code : kSharedCodes) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(UnitIconCodesTest, TheRatingPlacesTheStatisticInItsClasssRange) {
    UnitClass& tank = world().unitClasses[kTank];
    // Statistic 9: attack value 1; middle 10, maximum 20, minimum 1 (a third below the middle is 3).
    struct Case {
        std::uint16_t value;
        std::int32_t frame;
    };
    for (const Case& k : {Case{10, 3}, Case{15, 3}, Case{16, 4}, Case{0, 0}, Case{3, 0}, Case{4, 1}, Case{6, 1},
                          Case{7, 2}, Case{9, 2}}) {
        tank.attackValues[1] = k.value;
        Range(9, 1, 10.0f, 20.0f, 1.0f);
        const OutputRecord out = Rating(9);
        EXPECT_TRUE(out.visible) << k.value;
        EXPECT_EQ(out.frame, k.frame) << k.value;
    }
    // A negative obUdef takes the first statistic of the class's kind (kind 1: statistic 5, the
    // sensor range; none here, so 0 against a range of 0 to 8: the lowest frame).
    Range(5, 1, 4.0f, 8.0f, 0.5f);
    EXPECT_EQ(Rating(-1).frame, 0);
    // Strength-bound statistics use the context unit's strength, else the class's default size.
    tank.liftCapacity = 2.0f;
    Range(29, 1, 7.0f, 8.0f, 1.0f);
    EXPECT_EQ(Rating(29).frame, 4);  // 2 x default size 4 = 8: above the midpoint 7.5
    Unit* unit = ListedUnit(kTank);
    unit->strength = 1.0f;
    TheInterface().panelUnit = UnitInterfaceWord(unit);
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2493, .udef = 29, .xc = {0, 8, 0, 0}}).frame, 0);
    // Preview mode, a statistic outside the table or no class hide it.
    world().simulation.viewFlags = 0x2;
    EXPECT_FALSE(Rating(9).visible);
    world().simulation.viewFlags = 0;
    EXPECT_FALSE(Rating(40).visible);
    tank.kind = kUnitClassKinds;  // a military class outside the ranges' table
    EXPECT_FALSE(Rating(9).visible);
}

TEST_F(UnitIconCodesTest, TheRatingReadsTheRangesTheWalkPublishedOnceAPass) {
    UnitClass& tank = world().unitClasses[kTank];
    tank.attackValues[1] = 10;
    Range(9, 1, 10.0f, 20.0f, 1.0f);
    EXPECT_EQ(Rating(9).frame, 3);
    // The day's walk fills the table (here: a middle of 50): the screens go on with the last one
    // published until the walk has recorded every unit.
    float* row = world().unitKindStats[9 * kUnitClassKinds + 1];
    row[1] = 50.0f;
    BeginDisplayRefreshPass();
    EXPECT_EQ(Rating(9).frame, 3);
    PublishUnitClassStatistics(world());
    EXPECT_EQ(Rating(9).frame, 3) << "the pass keeps the copy it took";
    BeginDisplayRefreshPass();
    EXPECT_EQ(Rating(9).frame, 0);  // 10 against a middle of 50 and a minimum of 1
}

TEST_F(UnitIconCodesTest, TrainingFiguresAndButtons) {
    Programme(6, 2.0f, 10.0f, 3.0f);
    const OutputRecord gain = RefreshNew({.data = 2178, .udef = 56});
    EXPECT_FLOAT_EQ(gain.floatValue, 3.0f);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 2179, .udef = 56}).floatValue, 10.0f);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 2187, .udef = 56}).floatValue, 60.0f);
    // Rows 1..29 only: the context ids 50, 80 and a negative one show nothing.
    for (std::int32_t id : {50, 80, -7})
        for (std::int32_t code : {2178, 2179, 2187})
            EXPECT_EQ(RefreshNew({.data = code, .udef = id}).floatValue, kDisplayNoFloat) << code << " " << id;

    // The button is allowed while the agents free are at least the truncated column 3 (3.0).
    Programme(7, 1.0f, 5.0f, 3.9f);
    Region& region = local();
    region.intelligenceCount = 5;
    struct Case {
        const char* name;
        std::uint16_t busy;
        std::uint32_t flags2;
        bool allowed;
    };
    for (const Case& k : {Case{"exactly the need", 2, 0, true}, Case{"one short", 3, 0, false},
                          Case{"no agent training", 0, 0x1000, false}}) {
        region.covertStrength = k.busy;
        region.regionFlags2 = k.flags2;
        const OutputRecord out = RefreshNew({.data = 2575, .udef = 57});
        EXPECT_EQ(out.stateBit6, !k.allowed) << k.name;
        EXPECT_FALSE(out.selected) << k.name;
    }
    region.covertStrength = 0;
    region.regionFlags2 = 0;
    TheGameUi().mapActionMode = 7;
    EXPECT_TRUE(RefreshNew({.data = 2575, .udef = 57}).selected);
    // 2269 also needs a selected row in the object's panel.
    const OutputRecord without = RefreshNew({.data = 2269, .udef = 57, .xc = {0, 0, 0, 4}});
    EXPECT_TRUE(without.stateBit6);
    EXPECT_FALSE(without.selected);
    TheInterface().panelHasSelection[4] = 1;
    EXPECT_TRUE(RefreshNew({.data = 2269, .udef = 57, .xc = {0, 0, 0, 4}}).selected);
    region.intelligenceCount = 0;  // no agents at all
    EXPECT_TRUE(RefreshNew({.data = 2575, .udef = 57}).stateBit6);
}

TEST_F(UnitIconCodesTest, TheContextUnitsStateIcons) {
    Unit* unit = ListedUnit(kTank);
    unit->targetSize = 4.0f;
    // Under construction: below 98 % of its size; frame 2 while it stands on its own, else 1.
    OutputRecord building = OfUnit(unit, 2341);
    EXPECT_TRUE(building.visible);
    EXPECT_EQ(building.frame, 2);
    unit->confirmedOrder.orderState = kOrderStateInactive;
    EXPECT_EQ(OfUnit(unit, 2341).frame, 1);
    unit->strength = 3.93f;
    EXPECT_FALSE(OfUnit(unit, 2341).visible);

    // Experience medal: 2 x root of the figure, at most frame 3; hidden at 0.01 and below.
    struct Medal {
        float experience;
        bool shown;
        std::int32_t frame;
    };
    for (const Medal& k : {Medal{5.0f, true, 3}, Medal{0.5f, true, 1}, Medal{0.02f, true, 0}, Medal{0.01f, false, 0}}) {
        unit->equipment = k.experience;
        const OutputRecord out = OfUnit(unit, 2582);
        EXPECT_EQ(out.visible, k.shown) << k.experience;
        if (k.shown) {
            EXPECT_EQ(out.frame, k.frame) << k.experience;
        }
    }

    // Mission flags of the pending order: 2526 by obUdef, 2527's frame, 2598 and 2651.
    const std::uint32_t bits[4] = {0x4000000, 0x8000000, 0x20000000, 0x40000000};
    for (int k = 0; k < 4; ++k) {
        unit->pendingOrder.orderFlags = bits[k];
        for (int udef = 0; udef < 4; ++udef) EXPECT_EQ(OfUnit(unit, 2526, udef).selected, udef == k) << k << udef;
        EXPECT_EQ(OfUnit(unit, 2527).frame, k == 3 ? 0 : 1) << k;
        EXPECT_EQ(OfUnit(unit, 2598).visible, k != 2) << k;
        EXPECT_EQ(OfUnit(unit, 2651, 1).visible, k < 2) << k;
    }
    unit->pendingOrder.orderFlags = 0;
    unit->strength = 1.0f;
    EXPECT_FALSE(OfUnit(unit, 2651, 0).visible);  // strength exactly 1.0
    EXPECT_TRUE(OfUnit(unit, 2651, 1).visible);
    unit->strength = 0.99f;
    EXPECT_TRUE(OfUnit(unit, 2651, 0).visible);

    EXPECT_FALSE(OfUnit(unit, 2494).visible);
    unit->confirmedOrder.orderWord = 0x8000;
    EXPECT_TRUE(OfUnit(unit, 2494).visible);
    EXPECT_FALSE(OfUnit(unit, 2566).visible);
    unit->trainingDaysLeft = 2;
    EXPECT_TRUE(OfUnit(unit, 2566).visible);
    EXPECT_FALSE(OfUnit(unit, 2673).visible);  // not a base

    unit->SetFlags3(kUnitSelected);
    EXPECT_TRUE(OfUnit(unit, 2654).selected);
    // Without a unit: hidden, except 2654, which keeps its state.
    for (std::int32_t code : {2341, 2494, 2526, 2527, 2566, 2582, 2598, 2651, 2673})
        EXPECT_FALSE(OfUnit(nullptr, code).visible) << code;
    TheInterface().panelUnit = 0;
    const OutputRecord kept = RefreshNew({.type = kHapTypeBitmap, .data = 2654, .xc = {0, 8, 0, 0},
                                          .state = ObState::OBS_SELECTED});
    EXPECT_TRUE(kept.selected);
    EXPECT_TRUE(kept.visible);
}

TEST_F(UnitIconCodesTest, ClassCodesByIdAndTheCargoLimit) {
    EXPECT_EQ(RefreshNew({.data = 2427, .udef = kTank}).text, "Tank");
    for (std::int32_t id : {-1, 22000}) EXPECT_FALSE(RefreshNew({.data = 2427, .udef = id}).hasText) << id;

    world().unitClasses[kTank].localActive = 4;
    const OutputRecord active = RefreshNew({.data = 2447, .udef = kTank});
    EXPECT_TRUE(active.visible);
    EXPECT_TRUE(active.selected);
    EXPECT_FALSE(RefreshNew({.data = 2447, .udef = kTransport}).selected);
    EXPECT_FALSE(RefreshNew({.data = 2447, .udef = 22000}).visible);

    NamedClass(21152, "Agents", 0, 0).localActive = 6;
    EXPECT_EQ(RefreshNew({.data = 2440}).intValue, 6);

    NamedClass(349, "Covert team", 0, 0);
    EXPECT_FALSE(RefreshNew({.data = 2655, .udef = 349}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2655, .udef = kTank}).visible);

    // The panel's transport offers 10 places a unit of strength, a quarter counted in whole units.
    Unit* transport = ListedUnit(kTransport);
    TheInterface().panelUnit = UnitInterfaceWord(transport);
    world().unitClasses[kTank].cargoWeight = 6;
    EXPECT_FALSE(RefreshNew({.data = 2674, .udef = kTank}).visible);
    UnitClass& carrier = world().unitClasses[kTransport];
    carrier.classFlags |= UnitClass::ClassFlag::wholeUnits;
    carrier.category = 1;
    EXPECT_TRUE(RefreshNew({.data = 2674, .udef = kTank}).visible);
    TheInterface().panelUnit = 0;
    EXPECT_FALSE(RefreshNew({.data = 2674, .udef = kTank}).visible);
}

TEST_F(UnitIconCodesTest, TheSelectionsIconsShowTheCommonClassAndKind) {
    InterfaceState& ui = TheInterface();
    ui.commonClass = kTank;
    ui.commonClassKind = 2;
    const OutputRecord classIcon = RefreshNew({.type = kHapTypeBitmap, .data = 2629, .udef = 3});
    EXPECT_TRUE(classIcon.visible);
    EXPECT_EQ(classIcon.toolTip, "Tank");
    HapObject* kindIcon = Add({.type = kHapTypeBitmap, .data = 2629, .udef = 5});
    const OutputRecord kind = Refresh(kindIcon);
    EXPECT_TRUE(kind.visible);
    EXPECT_EQ(kind.frame, 2);
    EXPECT_EQ(kind.toolTip, "Artillery");
    EXPECT_EQ(kindIcon->bitmap.bitmapstyles[0], 159);
    // A mixed selection hides both kinds of icon; other context ids hide.
    ui.commonClass = ui.commonClassKind = InterfaceState::kSummaryMixed;
    for (std::int32_t id : {1, 2, 3, 4, 5, 6, 0, 7})
        EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2629, .udef = id}).visible) << id;
}

}  // namespace
}  // namespace vt::test
