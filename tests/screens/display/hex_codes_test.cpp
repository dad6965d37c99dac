// The hex box codes: a hex's name (and the empty text for no hex or no name pool), the distance
// from the selected hex to the hex at the map view, weather and ground with their words and
// visibility, the facility counters and states by slot, link work, the marker settings, and the
// build-at-base button that ends a mode with nothing to build. Codes that read the context hex hide
// without one.
#include <cstdlib>
#include <mutex>
#include <string>

#include "ai/hotspot.h"
#include "screens/display/display_harness.h"
#include "screens/map_actions.h"
#include "screens/map_editor_brush.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/hex_name_pool.h"
#include "regions/news.h"
#include "world/game_setup.h"
#include "world/localized_text.h"
#include "world/terrain.h"

namespace vt::test {
namespace {

// Registers the hex box codes and starts each test with no selected hex, no view hex and no map
// action. Tests set up a hex through At, make it the context hex with Context, and read a code
// back through a refresh.
class HexCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterHexCodes(Table());
        // Entries 0 to 3 are the plain weather words, and 8 to 11 are the same four kinds over
        // snow. The symbol's tip adds 8 when snow lies, so rain, entry 2, becomes entry 10, Snow.
        SetLocalizedList("weather", {"Clear", "Cloudy", "Rain", "Storm", "", "", "", "", "Frost", "Snow cloud",
                                     "Snow", "Blizzard"});
        SetLocalizedList("weatherground", {"Dry", "Mud", "Snow"});
        SetLocalizedList("selairsupport", {"None", "Some", "Full"});
        SetLocalizedList("ordinitiative", {"Mixed", "Passive", "Cautious", "Bold", "Reckless"});
        // A default HexCoord stands for no hex: codes that need the selected or the view hex give
        // empty text or hide until a test sets one.
        world().simulation.selectedHex = HexCoord();
        world().simulation.viewHex = HexCoord();
        TheGameUi().mapActionMode = 0;
    }
    void TearDown() override {
        for (const char* list : {"weather", "weatherground", "selairsupport", "ordinitiative"}) SetLocalizedList(list, {});
        TheGameUi().mapActionMode = 0;
        TheMapEditorBrush().placementClass = 0;
        DisplayHarness::TearDown();
    }
    // Hexes are stored row by row, so the row is multiplied by the map width. There is no range
    // check; callers must pass a position on the map.
    Hex& At(int x, int y) { return world().hexes[y * world().mapHeader.width + x]; }
    // The context hex of an object with context byte 2 = 0.
    void Context(int x, int y) { TheInterface().selectedHex = &At(x, y); }
    // Creates a facility for slot 1 with full strength. The class at index 40 is named on first
    // use and then shared by all facilities made here.
    Unit* Facility(std::uint32_t id, int x, int y, std::uint8_t slot) {
        UnitClass& works = world().unitClasses[40];
        if (!works.InUse()) StrSet(works.name, "Works");
        works.classFlags |= UnitClass::ClassFlag::facility;
        Unit* u = NewRecord<Unit>();
        u->unitId = id;
        u->classId = 40;
        u->ownerSlot = 1;
        u->x = std::int16_t(x);
        u->y = std::int16_t(y);
        u->unitFlags = kUnitFacility;
        u->facilitySlot = slot;
        u->strength = 1.0f;
        // The unit goes into the id-ordered world list and is also linked to its hex; the slot
        // codes find facilities by way of the hex, so one without the other would leave a
        // half-placed unit.
        InsertUnitById(world().units, u);
        At(x, y).LinkUnit(u);
        return u;
    }
};

TEST_F(HexCodesTest, TheHexNameIsTheNameOrThePositionAndEmptyForNoHexOrNoPool) {
    // The name is longer than the display allows: of the 60 letters, 47 are expected back.
    At(4, 6).SetName(std::string(60, 'n').c_str());
    world().simulation.viewHex = HexCoord(7, 3);
    EXPECT_EQ(RefreshNew({.data = 2190}).text, "");  // the selected hex is (0, 0)
    world().simulation.selectedHex = HexCoord(4, 6);
    EXPECT_EQ(RefreshNew({.data = 2190}).text, std::string(47, 'n'));
    // This hex has no name, so its position is shown with three digits for each coordinate. The
    // udef of 1 switches 2190 from the selected hex to the view's hex.
    EXPECT_EQ(RefreshNew({.data = 2190, .udef = 1}).text, "X:007 Y:003");  // the view's hex
    Context(7, 3);
    EXPECT_EQ(RefreshNew({.data = 2254}).text, "X:007 Y:003");
    TheInterface().selectedHex = nullptr;
    EXPECT_EQ(RefreshNew({.data = 2254}).text, "");
    // Without a name pool no hex has a text.
    Context(7, 3);
    char* pool = nullptr;
    {
        // The lock covers only the swap of the pointer. The inner block releases it before the
        // refresh, because a std::mutex must not be locked again by the thread that already holds
        // it.
        std::lock_guard<std::mutex> hold(HexNamePoolLock());
        pool = world().hexNamePool;
        world().hexNamePool = nullptr;
    }
    EXPECT_EQ(RefreshNew({.data = 2254}).text, "");
    std::lock_guard<std::mutex> hold(HexNamePoolLock());
    // The saved pool goes back before the test ends, so the teardown finds the world as the
    // harness built it.
    world().hexNamePool = pool;
}

TEST_F(HexCodesTest, TheDistanceRunsFromTheSelectedHexToTheViewAndHidesWithoutEither) {
    // One step counts as 11 units, so 2192 must give 33 for the three-step case where 2191 gives
    // 3.
    world().mapHeader.hexScale = 11;
    struct Case {
        HexCoord selected, view;
        bool shown;
        std::int32_t steps;
    };
    const Case cases[] = {
        {HexCoord(4, 6), HexCoord(4, 9), true, 3},  // one column: the rows apart
        {HexCoord(4, 9), HexCoord(5, 9), true, 1},  // neighbouring columns, one row
        {HexCoord(), HexCoord(5, 9), false, 0},
        {HexCoord(4, 9), HexCoord(), false, 0},
    };
    for (const Case& c : cases) {
        world().simulation.selectedHex = c.selected;
        world().simulation.viewHex = c.view;
        const OutputRecord steps = RefreshNew({.data = 2191});
        const OutputRecord scaled = RefreshNew({.data = 2192, .datafmt = 25});
        EXPECT_EQ(steps.visible, c.shown);
        EXPECT_EQ(scaled.visible, c.shown);
        // The numbers are compared only for visible rows; without one of the two hexes, being
        // hidden is all that is required.
        if (c.shown) {
            EXPECT_EQ(steps.intValue, c.steps);
            EXPECT_EQ(scaled.intValue, c.steps * 11);
        }
    }
}

TEST_F(HexCodesTest, WeatherAndGroundShowTheirSymbolsWordsAndTips) {
    struct Case {
        std::uint8_t flags;
        std::int32_t weatherFrame;
        const char* weatherTip;
        const char* weatherWord;
        std::int32_t ground;
        const char* groundWord;
    };
    // The two lowest bits do not follow the order of the words: 0x1 is rain, entry 2, and 0x2 is
    // cloudy, entry 1, while both together give storm, entry 3. For the ground, 0x4 means snow and
    // 0x8 mud.
    const Case cases[] = {
        {0x0, 0, "Clear", "Clear", 0, "Dry"},
        {0x2, 1, "Cloudy", "Cloudy", 0, "Dry"},
        {0x1, 2, "Rain", "Rain", 0, "Dry"},
        {0x3, 3, "Storm", "Storm", 0, "Dry"},
        {0x8, 0, "Clear", "Clear", 1, "Mud"},
        {0x5, 4, "Snow", "Rain", 2, "Snow"},      // rain over snow: the snow symbol
        {0x6, 1, "Snow cloud", "Cloudy", 2, "Snow"},
        {0xC, 0, "Frost", "Clear", 2, "Snow"},     // bit 2 wins over bit 3
    };
    Context(3, 3);
    for (const Case& c : cases) {
        At(3, 3).weatherFlags = c.flags;
        const OutputRecord symbol = RefreshNew({.type = kHapTypeBitmap, .data = 2529});
        // Symbol, tip and word can differ. For 0x5 the frame is 4 and the tip says Snow, while the
        // word from 2530 stays Rain because it ignores the snow bit.
        EXPECT_EQ(symbol.frame, c.weatherFrame) << int(c.flags);
        EXPECT_EQ(symbol.toolTip, c.weatherTip) << int(c.flags);
        EXPECT_EQ(RefreshNew({.data = 2530}).text, c.weatherWord) << int(c.flags);
        const OutputRecord ground = RefreshNew({.type = kHapTypeBitmap, .data = 2531});
        EXPECT_EQ(ground.frame, c.ground) << int(c.flags);
        EXPECT_EQ(ground.toolTip, c.groundWord) << int(c.flags);
        EXPECT_TRUE(ground.visible);
        EXPECT_EQ(RefreshNew({.data = 2532}).text, c.groundWord) << int(c.flags);
    }
}

TEST_F(HexCodesTest, GroundHidesOnOpenWaterWithoutAComplexAndHexCodesHideWithoutAHex) {
    // Terrain type 1 is turned into water for this test, and only the hex at 5, 5 is given that
    // type.
    world().terrainTypes[1].terrainFlags = TerrainType::TerrainFlag::water;
    At(5, 5).SetTerrainIndex(1);
    Context(5, 5);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2531}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2532}).visible);
    // A facility in slot 6 is a complex, which brings the ground display back although the terrain
    // is still water.
    Facility(0x01000001, 5, 5, 6);
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 2531}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2532}).visible);

    TheInterface().selectedHex = nullptr;
    for (std::int32_t code : {2529, 2530, 2531, 2532, 2565}) {
        // The two symbol codes are refreshed as bitmaps and the others as strings, matching the
        // kind of object each one feeds.
        const OutputRecord out = RefreshNew({.type = code == 2529 || code == 2531 ? kHapTypeBitmap : kHapTypeString,
                                             .data = code, .state = 0});
        EXPECT_FALSE(out.visible) << code;
        EXPECT_FALSE(out.hasText && !out.text.empty()) << code;
        // No value is expected rather than 0, so a missing hex cannot be mistaken for a counter
        // that has run down to zero.
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
    }
}

TEST_F(HexCodesTest, FacilitySlotsGiveTheCounterSumAndTheCountingStates) {
    Context(6, 6);
    // Only the first facility of a slot counts, so the sum is 3 from slot 0 plus 4 from slot 6,
    // making 7. Counting the second one in slot 0 as well would give 57.
    Facility(0x01000001, 6, 6, 0)->trainingDaysLeft = 3;
    Facility(0x01000002, 6, 6, 0)->trainingDaysLeft = 50;  // the slot's second: not counted
    Unit* complex = Facility(0x01000003, 6, 6, 6);
    complex->trainingDaysLeft = 4;
    Facility(0x01000004, 6, 6, 2)->unitFlags |= kUnitUnregistered;  // left out of the displays
    EXPECT_EQ(RefreshNew({.data = 2565}).intValue, 7);
    EXPECT_TRUE(RefreshNew({.data = 2653, .udef = 6}).visible);
    // Slot 2 does hold a linked facility, but its unregistered flag makes the slot look empty.
    EXPECT_FALSE(RefreshNew({.data = 2653, .udef = 2}).visible);

    struct Case {
        std::uint32_t state, flags;
        bool counts;
    };
    // Each flag counts only in its matching state: bit 30 while working, bit 29 while inactive,
    // bit 31 while incomplete. The rows pair each flag with a state that counts and one that does
    // not.
    const Case cases[] = {
        {0, 1u << 30, true},                        // working, work held
        {kOrderStateInactive, 1u << 30, false},
        {kOrderStateInactive, 1u << 29, true},      // standing down
        {0, 1u << 29, false},
        {kOrderStateIncomplete, 1u << 31, true},    // running in the second state
        {0, 1u << 31, false},
    };
    for (const Case& c : cases) {
        complex->pendingOrder.orderState = c.state;
        complex->pendingOrder.orderFlags = c.flags;
        EXPECT_EQ(RefreshNew({.data = 2603}).visible, c.counts) << c.state << " " << std::hex << c.flags;
    }
}

TEST_F(HexCodesTest, LinkWorkShowsRoadOrRailWhereAnEndIsReadyAndTheConditionIsSet) {
    Context(2, 2);
    Hex& hex = At(2, 2);
    struct Case {
        std::uint8_t pending, rail0, rail1, condition;
        bool visible;
        std::int32_t frame;
    };
    // The low half of the pending byte belongs to slot 0 and the high half to slot 1, so 0x11 has
    // work ready on both. Bit 0x40 in a link slot makes it rail. In 0x05 the extra 0x04 marks
    // construction and hides the icon.
    const Case cases[] = {
        {0x01, 0, 0, 0x10, true, 0},      // slot 0 road
        {0x10, 0, 0x40, 0x10, true, 1},   // slot 1 rail
        {0x11, 0, 0x40, 0x10, true, 2},   // both
        {0x05, 0, 0, 0x10, false, 0},     // under construction
        {0x01, 0, 0, 0x00, false, 0},     // no link condition
    };
    for (const Case& c : cases) {
        hex.linkStatePending = c.pending;
        hex.linkSlots[0] = c.rail0;
        hex.linkSlots[1] = c.rail1;
        // The link condition is bit 0x10 of the weather flags; without it, ready work alone shows
        // nothing.
        hex.weatherFlags = c.condition;
        const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 2610});
        EXPECT_EQ(out.visible, c.visible) << int(c.pending);
        if (c.visible) {
            EXPECT_EQ(out.frame, c.frame) << int(c.pending);
        }
    }
}

TEST_F(HexCodesTest, MarkerSettingsShowTheRegionsMarkerAndKeepTheFrameWithoutOne) {
    Context(9, 9);
    // Objects are added once and refreshed repeatedly, because the test is about a frame that
    // survives from one refresh to the next.
    HapObject* support = Add({.type = kHapTypeBitmap, .data = 2666});
    HapObject* initiative = Add({.type = kHapTypeBitmap, .data = 2669});
    support->bitmap.currframe = 1;
    OutputRecord out = Refresh(support);
    EXPECT_EQ(out.frame, 1);  // no marker: the frame stays, the tip follows it
    EXPECT_EQ(out.toolTip, "Some");
    Hotspot* marker = NewRecord<Hotspot>();
    marker->hex = HexCoord(9, 9);
    marker->ownerSlot = 1;
    marker->settings[1] = 2;
    marker->settings[4] = 1;
    // The marker goes into the list of slot 1, the same as its owner, and sits on the context hex.
    // Setting 1 feeds the support icon and setting 4 the initiative icon.
    world().hotspotLists[1].PushBack(marker);
    out = Refresh(support);
    EXPECT_EQ(out.frame, 2);
    EXPECT_EQ(out.toolTip, "Full");
    out = Refresh(initiative);
    EXPECT_EQ(out.frame, 1);
    // Setting value 1 is the second word counted from the third entry, so index 2 + 1 = 3, which
    // is Bold. The frame remains the plain value 1.
    EXPECT_EQ(out.toolTip, "Bold");  // its words start at the third entry
}

TEST_F(HexCodesTest, TheBuildAtBaseButtonEndsTheModeWhenItHasNoClassToBuild) {
    TheGameUi().mapActionMode = kActionBuildAtBase;
    // Id 5 must lie below the class count to be taken as a class; otherwise the button would end
    // the mode in the first case too.
    world().simulation.unitClassCount = 20;  // the context id 5 names a class
    OutputRecord out = RefreshNew({.data = 2611, .udef = 5});  // a class: kept
    EXPECT_TRUE(out.selected);
    EXPECT_FALSE(out.stateBit6);
    EXPECT_EQ(TheGameUi().mapActionMode, kActionBuildAtBase);
    // Refreshing with id 0 changes state as well as output: the map action mode itself falls back
    // to 0.
    out = RefreshNew({.data = 2611, .udef = 0});
    EXPECT_TRUE(out.stateBit6);
    EXPECT_FALSE(out.selected);
    EXPECT_EQ(TheGameUi().mapActionMode, 0);

    // The refresh above cleared the mode, so it is set again for the codes that compare against
    // it.
    TheGameUi().mapActionMode = kActionBuildAtBase;
    TheMapEditorBrush().placementClass = 12;
    // Frame 1 marks the entry whose id equals the brush's placement class; its neighbour 13 stays
    // at frame 0.
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2525, .udef = 12}).frame, 1);
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2525, .udef = 13}).frame, 0);
    EXPECT_TRUE(RefreshNew({.data = 2193, .udef = kActionBuildAtBase}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2193, .udef = kActionMapMarker}).visible);
}

TEST_F(HexCodesTest, AHexClaimedByAnotherShowsOneOfThePair) {
    Context(1, 1);
    At(1, 1).ownerSlot = 1;
    // The hex is owned by 1 and claimed by 2, so udef 0 shows and udef 1 hides. Once claim and
    // owner agree the two swap, which means one of the pair is visible in either case.
    At(1, 1).claimSlot = 2;
    EXPECT_TRUE(RefreshNew({.data = 2602}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2602, .udef = 1}).visible);
    At(1, 1).claimSlot = 1;
    EXPECT_FALSE(RefreshNew({.data = 2602}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2602, .udef = 1}).visible);
}

TEST_F(HexCodesTest, TheModeTheBrushTheViewHexAndTheCapitalSwitches) {
    EXPECT_FALSE(RefreshNew({.data = 2188}).visible);
    TheGameUi().mapActionMode = kActionMapMarker;
    EXPECT_TRUE(RefreshNew({.data = 2188}).visible);
    // This brush bit selects 2162 and leaves 2161 unselected. The flags are cleared afterwards
    // because TearDown resets only the placement class.
    TheMapEditorBrush().flags = 0x2000;
    EXPECT_FALSE(RefreshNew({.data = 2161}).selected);
    EXPECT_TRUE(RefreshNew({.data = 2162}).selected);
    TheMapEditorBrush().flags = 0;

    // The news marker of the view's hex: its count - 1, selected as the view's hex.
    Context(6, 7);
    world().simulation.viewHex = HexCoord(6, 7);
    // The grid has one entry per hex, stored by rows like the map. A count of 3 gives frame 2.
    NewsMarkerGrid()[7 * world().mapHeader.width + 6] = 3;
    OutputRecord marker = RefreshNew({.type = kHapTypeBitmap, .data = 2199});
    EXPECT_EQ(marker.frame, 2);
    EXPECT_TRUE(marker.selected);
    NewsMarkerGrid()[7 * world().mapHeader.width + 6] = 0;
    // The view moves one row down while the context hex stays, so the marker loses its selection;
    // the count of 0 gives frame -1.
    world().simulation.viewHex = HexCoord(6, 8);
    marker = RefreshNew({.type = kHapTypeBitmap, .data = 2199});
    EXPECT_EQ(marker.frame, -1);
    EXPECT_FALSE(marker.selected);
    EXPECT_FALSE(RefreshNew({.data = 2258}).selected);

    // The capital's move: context id 6, an own contested hex, the rule off.
    At(6, 7).ownerSlot = 1;
    // The presence bit is what makes the owned hex contested. With it set, 2647 shows for id 6 but
    // not for 5, and the rule against moving the capital then hides it for 6 as well.
    At(6, 7).presenceBits |= 0x40;
    EXPECT_TRUE(RefreshNew({.data = 2647, .udef = 6}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2647, .udef = 5}).visible);
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::nocapitalmove;
    EXPECT_FALSE(RefreshNew({.data = 2647, .udef = 6}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2533}).visible);
}

}  // namespace
}  // namespace vt::test
