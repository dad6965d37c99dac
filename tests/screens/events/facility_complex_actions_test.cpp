// The facility panels' buttons: a facility's reserve, hold, stand-down (with the resupply of the
// player's units first), activation, destination and one more placed; the complex's level; the
// facility summary's picks; the editor's link join; and the resupply requests at a hex.
#include <gtest/gtest.h>

#include "mapview/map_editor.h"
#include "screens/actions/interface_actions.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "sim/transport.h"
#include "unit_action_fixture.h"

namespace vt::test {
namespace {

// The click codes that EveryCodeHasItsBodyInTheGamesTables looks up. A code of this family that is
// not listed here can lose its body without that test noticing.
constexpr std::int32_t kClickCodes[] = {0x3BE, 0x3D1, 0x3D2, 0x49F, 0x4BA, 0x4BB, 0x4BC, 0x4BD, 0x4BE,
                                        0x4BF, 0x4C0, 0x4C1, 0x4C2, 0x4E6, 0x4E7, 0x4E8, 0x4E9, 0x4EA};
constexpr int kFactoryClass = 30;
constexpr int kComplexClass = 31;
constexpr std::uint32_t kOneFloat = 0x3F800000;  // 1.0f's bits

// The buttons read and write process-wide state: the brush, the network flag, the map action mode
// and its origin and argument. This fixture saves or clears each of these so that one test's armed
// mode or brush can't reach the next.
class FacilityComplexActionsTest : public UnitActionTest {
protected:
    void SetUp() override {
        UnitActionTest::SetUp();
        RegisterFacilityComplexActions(Tables());
        AddFacilityClass(kFactoryClass);
        AddFacilityClass(kComplexClass);
        // The count has to exceed the highest class number used, so it becomes at least 31 + 1 =
        // 32. The max keeps a larger count that the base fixture may have set.
        world().simulation.unitClassCount = std::max(world().simulation.unitClassCount, kComplexClass + 1);
        // A copy by value, so tests may change the live brush through a reference and TearDown
        // still has the old one.
        brush_ = TheMapEditorBrush();
    }
    void TearDown() override {
        // This fixture's own state goes back first, while what the base fixture set up still
        // stands.
        TheMapEditorBrush() = brush_;
        TheNetStage().multiplayerGame = 0;
        DropQueuedEditorWrites();
        CancelMapActionMode();
        TheGameUi().actionOriginHex = TheGameUi().actionArgument = 0;
        UnitActionTest::TearDown();
    }
    static std::uint32_t Packed(int x, int y) { return HexCoord(std::uint16_t(x), std::uint16_t(y)).Packed(); }
    void Select(int x, int y) { world().simulation.SelectHex(std::uint16_t(x), std::uint16_t(y)); }
    // The expected form of a command aimed at a hex: the packed hex, then two arguments whose
    // meaning depends on the command, such as slot and flag, with zeros after them.
    static Sent OnHex(std::uint32_t code, std::uint32_t at, std::uint32_t a0 = 0, std::uint32_t a1 = 0) {
        return {code, 1, at, a0, a1, 0, 0};
    }
    // A complex on (4, 6) at pending level `level`.
    Unit* Complex(std::uint8_t level) {
        Unit* complex = AddFacilityUnit(50, kComplexClass, 4, 6, 6);
        // The level buttons count from this ordered level in the pending order.
        complex->pendingOrder.missionCount = level;
        return complex;
    }
    // `count` level commands at (4, 6), up or down.
    static std::vector<Sent> Levels(int count, bool up) {
        // Each step of level is a command of its own, with 1 for up and 0 for down. A count of 0
        // gives an empty list, which stands for a click that posts nothing.
        return std::vector<Sent>(std::size_t(count), OnHex(CMD_CHANGE_COMPLEX_LEVEL, Packed(4, 6), up ? 1 : 0));
    }

    MapEditorBrush brush_{};
};

TEST(FacilityComplexActionCodes, EveryCodeHasItsBodyInTheGamesTables) {
    // These are the game's own tables and not the fixture's, so the test also fails when the
    // family is registered by the fixture but not by the game.
    const ActionTables& tables = TheActionTables();
    for (std::int32_t code : kClickCodes) EXPECT_NE(tables.click.Find(code), nullptr) << std::hex << code;
}

TEST_F(FacilityComplexActionsTest, AFacilityButtonPostsItsCommandOnTheHexAndSlot) {
    struct Case {
        std::int32_t code;
        std::uint32_t command;
        std::uint32_t flag;
    };
    // Pairs of codes share a command and differ by its flag. The order is not uniform: 0x4BA posts
    // inactive with 0 and 0x4BB with 1, but 0x4BC posts hold with 1 and 0x4BD with 0. 0x4BE and
    // 0x4C0 expect the same command and flag.
    const Case cases[] = {{0x4BA, CMD_SET_FACILITY_INACTIVE, 0}, {0x4BB, CMD_SET_FACILITY_INACTIVE, 1},
                          {0x4BC, CMD_SET_FACILITY_HOLD, 1},     {0x4BD, CMD_SET_FACILITY_HOLD, 0},
                          {0x4BE, CMD_STAND_DOWN_FACILITY, 0},  {0x4BF, CMD_ACTIVATE_FACILITY, 0},
                          {0x4C0, CMD_STAND_DOWN_FACILITY, 0},  {0x4C1, CMD_STAND_DOWN_FACILITY, 1}};
    // This has to run before Select: with no selected hex, even the valid slot 3 posts nothing.
    for (const Case& k : cases) EXPECT_TRUE(Commands(Click(Button(k.code, 3))).empty()) << std::hex << k.code;
    Select(4, 6);
    for (const Case& k : cases) {
        EXPECT_EQ(Commands(Click(Button(k.code, 3))), std::vector<Sent>{OnHex(k.command, Packed(4, 6), 3, k.flag)})
            << std::hex << k.code;
        // Slot 7 and slot -1 try both ends of the range check; the same buttons have just posted
        // for slot 3.
        EXPECT_TRUE(Commands(Click(Button(k.code, 7))).empty()) << "no slot 7: " << std::hex << k.code;
        EXPECT_TRUE(Commands(Click(Button(k.code, -1))).empty()) << std::hex << k.code;
    }
}

TEST_F(FacilityComplexActionsTest, TheStandDownAsksTheLocalUnitsShortOfSuppliesToFillUpFirst) {
    // A full load of 10 puts the limit for a unit of strength 1 at 9.9.
    world().unitClasses[kLandClass].missileSupplies = 10.0f;
    Unit* short1 = Place(3, kLandClass, 4, 6);
    short1->supply = 9.8f;  // below 0.99 x 10 x strength 1
    Unit* full = Place(4, kLandClass, 4, 6);
    // Less than the full 10 but above the limit of 9.9, so this unit counts as filled and gets no
    // request.
    full->supply = 9.95f;
    Unit* halfStrength = Place(5, kLandClass, 4, 6);
    // The limit shrinks with strength: 0.99 x 10 x 0.5 = 4.95, and 4.9 is just under it.
    halfStrength->strength = 0.5f;
    halfStrength->supply = 4.9f;  // below 0.99 x 10 x 0.5
    // Its supply is empty, so only its region, slot 2 instead of the local slot 1, keeps it out.
    Unit* foreign = Place(6, kLandClass, 4, 6, 2);
    foreign->supply = 0.0f;
    Unit* dead = Place(7, kLandClass, 4, 6);
    dead->unitFlags |= kUnitDestroyed;
    Place(8, kLandClass, 5, 6)->supply = 0.0f;  // another hex
    Select(4, 6);
    const std::vector<Sent> sent = Commands(Click(Button(0x4C0, 2)));
    EXPECT_EQ(sent, (std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 3, 0x4, 1),
                                       OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 5, 0x4, 1),
                                       OnHex(CMD_STAND_DOWN_FACILITY, Packed(4, 6), 2, 0)}))
        << "in the hex chain's order, before the stand-down";

    // The news response's form: (0, 0) names no hex.
    EXPECT_TRUE(Commands(Run([] { ResupplyUnitsAtHex(0, 0); })).empty());
    // Unit 8 was passed over at (4, 6) because of its hex alone. Asked about its own hex, the
    // function finds it, and no stand-down follows, since that part belongs to the button.
    EXPECT_EQ(Commands(Run([] { ResupplyUnitsAtHex(5, 6); })),
              std::vector<Sent>{OnUnit(CMD_SET_UNIT_ORDER_FLAGS, 8, 0x4, 1)});
}

TEST_F(FacilityComplexActionsTest, TheDestinationButtonArmsModeOneAndPostsNothing) {
    Click(Button(0x3BE, 2));
    EXPECT_EQ(TheGameUi().mapActionMode, kActionNone) << "no hex operand";
    Select(4, 6);
    // The hex and the slot are stored in the interface state instead of being posted, so both must
    // survive until the armed mode uses them.
    const EventRecord r = Click(Button(0x3BE, 2));
    EXPECT_TRUE(Commands(r).empty());
    EXPECT_EQ(TheGameUi().mapActionMode, kActionFacilityDestination);
    EXPECT_EQ(TheGameUi().actionOriginHex, Packed(4, 6));
    EXPECT_EQ(TheGameUi().actionArgument, 2u);
}

TEST_F(FacilityComplexActionsTest, OneMoreFacilityIsPlacedOnlyWithAPick) {
    Click(Button(0x4C2));
    EXPECT_EQ(TheGameUi().mapActionMode, kActionNone);
    // The class to place comes from the picked unit, here 30. No hex is selected in this test, so
    // the pick alone is enough.
    TheInterface().pickedUnit = Word(AddFacilityUnit(40, kFactoryClass, 4, 6, 1));
    Click(Button(0x4C2));
    EXPECT_EQ(TheGameUi().mapActionMode, kActionPlacement);
    EXPECT_EQ(TheMapEditorBrush().placementClass, std::uint32_t(kFactoryClass));
}

TEST_F(FacilityComplexActionsTest, TheLevelButtonsStepFromTheOrderedLevel) {
    Select(4, 6);
    // 0x3D1 without a complex counts from level 0.
    EXPECT_EQ(Commands(Click(Button(0x3D1, 2))), Levels(3, true));
    Complex(2);
    struct Case {
        std::int32_t code, udef, count;
        bool up;
    };
    // With 0x3D1 the value names a target one above itself, held to 0 through 255. From level 2,
    // value 4 means 5, so 3 up; 0 means 1, so 1 down; 1000 stops at 255, so 253 up; -1000 stops at
    // 0, so 2 down. With 0x3D2 the value picks a step: 0 is one up, 1 and 9 are one down, and 2
    // goes down to level 0.
    const Case cases[] = {{0x3D1, 4, 3, true},  {0x3D1, 0, 1, false}, {0x3D1, 1, 0, true},
                          {0x3D1, 1000, 253, true}, {0x3D1, -1000, 2, false}, {0x3D2, 0, 1, true},
                          {0x3D2, 1, 1, false}, {0x3D2, 2, 2, false}, {0x3D2, 9, 1, false}};
    for (const Case& k : cases)
        EXPECT_EQ(Commands(Click(Button(k.code, k.udef))), Levels(k.count, k.up)) << std::hex << k.code << std::dec
                                                                                  << " " << k.udef;
}

TEST_F(FacilityComplexActionsTest, TheLevelButtonsNeedASelectedHexAndAComplexToLower) {
    EXPECT_TRUE(Commands(Click(Button(0x3D2, 0))).empty());
    EXPECT_TRUE(Commands(Click(Button(0x3D1, 3))).empty());
    Select(4, 6);
    // Raising works without a complex, as the previous test shows, but lowering has nothing to
    // count down from.
    EXPECT_TRUE(Commands(Click(Button(0x3D2, 2))).empty()) << "no complex";
    Complex(0);
    EXPECT_TRUE(Commands(Click(Button(0x3D2, 2))).empty()) << "level 0";
}

TEST_F(FacilityComplexActionsTest, TheSummaryActsOnItsLivePickAndFollowsIt) {
    InterfaceState& ui = TheInterface();
    Unit* factory = AddFacilityUnit(40, kFactoryClass, 7, 8, 3);
    // Context slot 9 holds the facility class. The summary buttons below name that slot as their
    // last argument, and the build command takes its class from there.
    ui.panelSelection[9] = kFactoryClass;
    HapObject* standDown = Button(0x4E9, 0, 0, 9);
    EXPECT_TRUE(Commands(Click(standDown)).empty()) << "no pick";
    ui.surveyWeakestInstance = Word(factory);
    // The hex and slot 3 come from the picked facility itself, since no hex was selected. The
    // click then selects the facility's hex.
    EXPECT_EQ(Commands(Click(standDown)), std::vector<Sent>{OnHex(CMD_STAND_DOWN_FACILITY, Packed(7, 8), 3, 0)});
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 8));
    ui.surveyBestInactive = Word(factory);
    // The word in surveyBestInactive still names this unit, so the button must check the destroyed
    // flag at the time of the click.
    factory->unitFlags |= kUnitDestroyed;
    EXPECT_TRUE(Commands(Click(Button(0x4E6, 0, 0, 9))).empty()) << "a pick gone since the survey";

    HapObject* build = Button(0x4E8, 0, 0, 9);
    // A site of 0 means that no site was found: nothing is posted and the selection stays on the
    // factory's hex.
    ui.surveySiteHex = 0;
    EXPECT_TRUE(Commands(Click(build)).empty());
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(7, 8));
    // With a site, the build command carries the class and then a float argument passed as its raw
    // bits, and the selection moves to the site.
    ui.surveySiteHex = Packed(2, 9);
    EXPECT_EQ(Commands(Click(build)),
              std::vector<Sent>{OnHex(CMD_BUILD_FACILITY, Packed(2, 9), kFactoryClass, kOneFloat)});
    EXPECT_EQ(world().simulation.selectedHex, HexCoord(2, 9));
}

TEST_F(FacilityComplexActionsTest, TheLinkJoinNeedsTheBrushAndAHexAndStopsThePlacement) {
    MapEditorBrush& brush = TheMapEditorBrush();
    Hex& hex = HexAtXY(4, 6);
    hex.linkStateConfirmed = 0x01;
    // The placement class is the witness in this test. A join that goes through clears it to 0, so
    // a class still in place means that the click was refused.
    brush.placementClass = kFactoryClass;
    brush.flags = 0;
    Select(4, 6);
    Click(Button(0x49F));
    EXPECT_EQ(brush.placementClass, std::uint32_t(kFactoryClass)) << "brush off";
    brush.flags = kBrushActive;
    Select(0, 0);
    Click(Button(0x49F));
    EXPECT_EQ(brush.placementClass, std::uint32_t(kFactoryClass)) << "hex index 0";
    Select(4, 6);
    TheNetStage().multiplayerGame = 1;
    // Everything else the join needs is in place here, so the network flag alone refuses it, and
    // this refusal is heard as sound 20.
    EXPECT_EQ(Click(Button(0x49F)).sounds, std::vector<std::int32_t>{20});
    EXPECT_EQ(brush.placementClass, std::uint32_t(kFactoryClass)) << "no map editing in a network game";
    TheNetStage().multiplayerGame = 0;
    Click(Button(0x49F));
    EXPECT_EQ(brush.placementClass, 0u);
}

}  // namespace
}  // namespace vt::test
