// The satellite codes: the type from the context id (last digit, capped at 2, 0 for a negative
// id), the open types by the tech-effect bits, the countdown and its bar shown only while an item
// of the type is ordered, the full build time for a countdown of exactly 0, the costs of the
// programme and the launch switch's grid tip and overlay.
#include <set>

#include "gui/slider.h"
#include "regions/budget.h"
#include "screens/display/display_harness.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kSatelliteCodes[] = {1404, 1405, 1406, 1407, 1408, 1409, 1410, 1411,
                                        1412, 1413, 1414, 1415, 1416, 1417, 1418};

class SatelliteCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterSatelliteCodes(Table());
        SetLocalizedList("sattypes", {"Survey", "Relay", "Watch"});
        SetLocalizedList("satgrids", {"Launch asked", "No launch asked"});
        region().gdpc = 2.0f;
    }
    void TearDown() override {
        SetLocalizedList("sattypes", {});
        SetLocalizedList("satgrids", {});
        DisplayHarness::TearDown();
    }
    Region& region() { return *world().RegionAtSlot(1); }
    OutputRecord Show(std::int32_t code, std::int32_t id, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        // Context byte 1 = 28: the id is the operations selection, so obUdef is free.
        TheInterface().operationsSelection = id;
        ObjectFields fields{.type = type, .data = code, .udef = udef};
        fields.xc[1] = 28;
        return RefreshNew(fields);
    }
};

TEST_F(SatelliteCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kSatelliteCodes), std::end(kSatelliteCodes));
    DisplayCodeTable alone;
    RegisterSatelliteCodes(alone);
    std::set<std::int32_t> registered;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (alone.Find(code)) registered.insert(code);
    EXPECT_EQ(registered, listed);
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(SatelliteCodesTest, TheTypeIsTheLastDigitCappedAtTwoAndZeroForANegativeId) {
    struct Case {
        std::int32_t id;
        const char* name;
        float days;
    };
    for (const Case& c : {Case{0, "Survey", 90.0f}, Case{1, "Relay", 110.0f}, Case{12, "Watch", 130.0f},
                          Case{7, "Watch", 130.0f}, Case{10, "Survey", 90.0f}, Case{-1, "Survey", 90.0f},
                          Case{-12, "Survey", 90.0f}, Case{0x7FFFFFFF, "Watch", 130.0f}}) {
        EXPECT_EQ(Show(1417, c.id).text, c.name) << c.id;
        EXPECT_FLOAT_EQ(Show(1410, c.id).floatValue, c.days) << c.id;
    }
    // 1404: the type's name as the tip; selected when the chosen type is this one.
    TheInterface().operationsSelection = 2;
    ObjectFields tip{.data = 1404, .udef = 12};
    OutputRecord out = RefreshNew(tip);
    EXPECT_EQ(out.toolTip, "Watch");
    EXPECT_TRUE(out.selected);
    tip.udef = 11;
    EXPECT_FALSE(RefreshNew(tip).selected);
}

TEST_F(SatelliteCodesTest, FiguresAndCostsOfEachType) {
    Region& r = region();
    r.programmeStock[1] = 4;
    r.programmeLaunched[1] = 9;
    r.programmeLevel[1] = 0.25f;
    r.pendingState.programmeOrders[1] = 2;
    r.confirmedState.programmeOrders[1] = 5;  // the screens show the pending copy
    EXPECT_EQ(Show(1406, 1).intValue, 4);
    EXPECT_EQ(Show(1416, 1).intValue, 9);
    EXPECT_FLOAT_EQ(Show(1407, 1).floatValue, 0.25f);
    EXPECT_EQ(Show(1412, 1).intValue, 2);
    EXPECT_FLOAT_EQ(Show(1409, 1).floatValue, GetProgramLevelCost(r, 1));
    EXPECT_FLOAT_EQ(Show(1409, 2).floatValue, (4.0f * 5000.0f + 20000.0f) * 2.0f);
    EXPECT_FLOAT_EQ(Show(1411, 2).floatValue, 17500.0f * 2.0f);
}

TEST_F(SatelliteCodesTest, OpenTypesFollowTheTechEffectBits) {
    Region& r = region();
    r.techFlags = 1u << 6;  // effect 206: type 1 open
    EXPECT_FALSE(Show(1405, 0).visible);
    EXPECT_TRUE(Show(1408, 0).visible);
    EXPECT_TRUE(Show(1405, 11).visible);
    EXPECT_FALSE(Show(1408, 11).visible);
    // 1415: hidden for a closed type; for an open one shown with obUdef above 0, else only while
    // an item is ordered.
    EXPECT_FALSE(Show(1415, 0, 1).visible);
    for (std::int32_t udef : {1, 2}) EXPECT_TRUE(Show(1415, 1, udef).visible) << udef;
    EXPECT_FALSE(Show(1415, 1, 0).visible);
    r.pendingState.programmeOrders[1] = 1;
    EXPECT_TRUE(Show(1415, 1, 0).visible);
}

TEST_F(SatelliteCodesTest, TheCountdownAndItsBarShowOnlyWhileAnItemIsOrdered) {
    Region& r = region();
    r.programmeDaysLeft[2] = 30.0f;
    EXPECT_FALSE(Show(1413, 2).visible);
    EXPECT_FALSE(Show(1414, 2, 0, kHapTypeSlideBar).visible);
    r.pendingState.programmeOrders[2] = 1;
    OutputRecord out = Show(1413, 2);
    EXPECT_TRUE(out.visible);
    EXPECT_FLOAT_EQ(out.floatValue, 30.0f);
    TheInterface().operationsSelection = 2;
    ObjectFields barFields{.type = kHapTypeSlideBar, .data = 1414};
    barFields.xc[1] = 28;
    HapObject* bar = Add(barFields);
    EXPECT_TRUE(Refresh(bar).visible);
    EXPECT_FLOAT_EQ(static_cast<OBSLIDEBAR*>(bar)->position, 100.0f / 130.0f);
    // A countdown of exactly 0: the whole build time of each type.
    for (int s = 0; s < 3; ++s) {
        r.programmeDaysLeft[s] = 0.0f;
        r.pendingState.programmeOrders[s] = 1;
        EXPECT_FLOAT_EQ(Show(1413, s).floatValue, 90.0f + 20.0f * float(s)) << s;
    }
}

TEST_F(SatelliteCodesTest, TheLaunchSwitchTellsWhetherALaunchIsAsked) {
    Region& r = region();
    ObjectFields fields{.data = 1418, .udef = 1};
    HapObject* o = Add(fields);
    OutputRecord out = Refresh(o);
    EXPECT_STREQ(StrGet(o->ToolTipGrid), "No launch asked");
    EXPECT_TRUE(out.stateBit6);
    r.pendingState.launchRequests = 0x2;
    out = Refresh(o);
    EXPECT_STREQ(StrGet(o->ToolTipGrid), "Launch asked");
    EXPECT_TRUE(out.stateBit6) << "nothing of the type launched yet";
    r.programmeLaunched[1] = 1;
    EXPECT_FALSE(Refresh(o).stateBit6);
    EXPECT_EQ(out.intValue, kDisplayNoInt);
}

}  // namespace
}  // namespace vt::test
