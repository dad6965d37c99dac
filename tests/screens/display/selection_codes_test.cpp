// The display codes of the units panel: the selection summary and its orders, order names from
// the orders table (numbers outside it or rows without a name show nothing), the option pictures
// with an unset field, the context unit's bits and group number, the panel-row gates, weight and
// cargo indent, the formation hint, the order distances, and the units panel list.
#include <cmath>
#include <cstdlib>

#include <vector>

#include "display_harness.h"
#include "gui/hap_screen.h"
#include "gui/layout_files.h"
#include "gui/slider.h"
#include "screens/map_distance.h"
#include "screens/unit_selection.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/localized_text.h"
#include "world/lookups.h"

namespace vt::test {
namespace {

// Both ids lie below the unitClassCount of 10 that SetUp sets, and Own writes them into the unit's
// unitClass field.
constexpr int kInfantry = 3;
constexpr int kShip = 4;
// A distance code is expected to multiply the hex count by this scale, so three hexes read as 3 *
// 16 = 48.
constexpr std::int32_t kHexScale = 16;

// A test here puts its state into the world, the interface or the game UI, refreshes an object
// that carries the display code under test, and checks the recorded output. That state is reached
// through global accessors, so whatever a test changes beyond a single object has to be put back,
// either in TearDown or at the end of the test itself.
class SelectionCodesTest : public DisplayHarness {
protected:
    // The base set-up comes first because the code registration and the world rows below work on
    // what the harness provides.
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterSelectionCodes(Table());
        world().simulation.unitClassCount = 10;
        world().mapHeader.hexScale = kHexScale;
        // These numbers feed the expected sums further down: 10 men at a total strength of 3 give
        // a manpower of 30, and materialB of 2.0 at strength 2 gives the 4.0 expected as the
        // weight of the carried unit.
        UnitClass& infantry = AddClass(kInfantry);
        infantry.personnel = 10;
        infantry.materialB = 2.0f;
        infantry.cargoWeight = 1;
        AddClass(kShip, 15, 2).materialB = 100.0f;
        // The named rows differ in bit 0x4: 1 and 4 have it, 46 does not, and the button test
        // expects just 46 to be marked. Attack has the top bit as well, so the flag has to be
        // masked out of the word and not compared with it.
        NameOrder(1, "Move", 0x4);
        NameOrder(4, "Attack", 0x80000000u | 0x4);
        NameOrder(46, "Hold ground", 0);
        world().orderRows[7].flags20 = 0x4;  // a row without a name
        // Word 0 of these lists is the mixed word, and a stored setting n reads word n + 1:
        // initiative 0 gives Passive and initiative 2 gives Bold.
        SetLocalizedList("ordspeed", {"Mixed", "Slow", "Normal", "Fast", "Fastest"});
        SetLocalizedList("ordinitiative", {"Mixed", "Passive", "Cautious", "Bold", "Reckless"});
        SetLocalizedList("ordlosstol", {"Mixed", "None", "Low", "High", "Any"});
        // Kept for TearDown, because tests set this field and a refresh of the order pop-up can
        // clear it too.
        game_ = TheGameUi().selectionActive;
    }
    // Empties the word lists and resets the UI fields and hexes before the base tear-down, since
    // world() is still written here.
    void TearDown() override {
        for (const char* list : {"ordspeed", "ordinitiative", "ordlosstol"}) SetLocalizedList(list, {});
        GameUi& game = TheGameUi();
        game.selectionActive = game_;
        game.chosenOrder = game.targetOrderPending = game.titleBarShown = 0;
        // A default HexCoord stands for no hex; the distance codes hide their objects when they
        // meet one.
        world().simulation.selectedHex = world().simulation.viewHex = HexCoord();
        DisplayHarness::TearDown();
    }

    // Writes the row in place with its own copy of the name, so the next refresh already sees it.
    // The button test relies on this when it names order 250 halfway through.
    void NameOrder(int order, const char* name, std::uint32_t flags) {
        world().orderRows[order].name = StrDup(name);
        world().orderRows[order].flags20 = flags;
    }
    // Makes a unit for the player: the fifth argument of AddUnit is 1 here, while the stack pop-up
    // test passes 2 to get a foreign unit. The defaults put the units on one hex at strength 1.
    Unit* Own(std::uint32_t id, int classId = kInfantry, int x = 5, int y = 5, float strength = 1.0f) {
        Unit* u = AddUnit(id, classId, x, y, 1, strength);
        u->unitClass = std::uint32_t(classId);
        return u;
    }
    // Replaces the selection instead of adding to it, since the old nodes are freed first; an
    // empty list therefore clears it. The nodes keep the order of the arguments, which matters to
    // code 1920 because it measures from the first selected unit.
    static void Select(std::initializer_list<Unit*> units) {
        IntrusiveList<SortItem>& list = TheInterface().selectedUnits;
        list.FreeAll();
        for (Unit* u : units) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            list.PushBack(node);
        }
    }
    // An object whose context unit is the panel unit (context byte 1 = 8).
    OutputRecord OfPanelUnit(std::int32_t code, Unit* unit, std::int32_t type = kHapTypeString) {
        // Has to be set before the refresh, which finds the unit through this word. A null unit is
        // passed on as well, for the cases that check what a code does without one.
        TheInterface().panelUnit = UnitInterfaceWord(unit);
        ObjectFields f;
        f.type = type;
        f.data = code;
        f.xc[1] = 8;
        return RefreshNew(f);
    }
    // Refreshes a new object on each call, so nothing is carried over from an earlier result.
    // Tests about what a refresh leaves alone keep one HapObject and call Refresh on it instead.
    // The udef argument carries the number a code works on, such as an order or a setting.
    OutputRecord Code(std::int32_t code, std::int32_t udef = 0, std::int32_t type = kHapTypeString) {
        ObjectFields f;
        f.type = type;
        f.data = code;
        f.udef = udef;
        return RefreshNew(f);
    }

private:
    std::int32_t game_ = 0;
};

// The count of code 1475 behaves differently from the other four: with nothing selected it stays
// visible and shows 0.
TEST_F(SelectionCodesTest, EmptySelectionHidesItsObjectsAndCountsNothing) {
    for (std::int32_t code : {1480, 1650, 1895, 1896}) EXPECT_FALSE(Code(code).visible) << code;
    const OutputRecord count = Code(1475);
    EXPECT_EQ(count.intValue, 0);
    EXPECT_TRUE(count.visible);
    Select({Own(1), Own(2)});
    for (std::int32_t code : {1480, 1650, 1895, 1896}) EXPECT_TRUE(Code(code).visible) << code;
    EXPECT_EQ(Code(1475).intValue, 2);
}

TEST_F(SelectionCodesTest, SummaryCodesShowWhatTheRecountGives) {
    Unit* a = Own(1, kInfantry, 5, 5, 2.0f);
    Unit* b = Own(2, kInfantry, 5, 5, 1.0f);
    Unit* gone = Own(3, kInfantry, 5, 5, 4.0f);
    // The destroyed unit is selected on purpose. If its strength of 4 were counted, manpower would
    // read 10 * 7 = 70 instead of 30, and 1477 would read 7 instead of 3.
    gone->unitFlags |= kUnitDestroyed;
    Select({a, b, gone});
    Code(1751);  // the recount, as the panel's layout asks for it first
    EXPECT_FLOAT_EQ(Code(1476).floatValue, 30.0f);  // manpower 10 x (2 + 1)
    EXPECT_FLOAT_EQ(Code(1477).floatValue, 3.0f);
    // Compared with the interface field and not with a number, so this checks that the code shows
    // the stored readiness, not how the recount arrives at it.
    EXPECT_FLOAT_EQ(Code(1478).floatValue, TheInterface().readiness);
}

// Orders numbered by units, layouts and screen modes: only a named row of the table is an order.
TEST_F(SelectionCodesTest, OrderNumbersOutsideTheTableOrWithoutANameShowNothing) {
    // Row 7 has a flag but no name, and SetUp never fills row 0. The negative number and the
    // largest integer have to be turned away before any row is read, because indexing with them
    // would leave the table.
    struct Case {
        std::int32_t order;
        const char* name;  // null: nothing shown
    } cases[] = {{4, "Attack"}, {1, "Move"}, {7, nullptr}, {0, nullptr}, {256, nullptr}, {-3, nullptr},
                 {0x7fffffff, nullptr}};
    for (const Case& k : cases) {
        for (std::int32_t code : {1930, 2177}) {
            const OutputRecord out = Code(code, k.order);
            EXPECT_EQ(out.hasText, k.name != nullptr) << code << " " << k.order;
            if (k.name) {
                EXPECT_EQ(out.text, k.name);
            }
        }
        // The picture uses the order number itself as its frame, so Attack gives frame 4. Without
        // a named row it falls back to frame 0 and an empty tip.
        const OutputRecord picture = Code(1931, k.order, kHapTypeBitmap);
        EXPECT_EQ(picture.frame, k.name ? k.order : 0) << k.order;
        EXPECT_EQ(picture.toolTip, std::string(k.name ? k.name : "")) << k.order;
        // The number goes into the frame alone; the object's value stays unwritten even when the
        // order has a name.
        EXPECT_FALSE(picture.valueWritten);
    }
}

// The summary value is set by hand and code 1751 is not refreshed in between, so no recount is
// asked for that could replace it. A unit is selected because 1480 hides itself on an empty
// selection.
TEST_F(SelectionCodesTest, CommonMissionNamesTheRowOrTheMixedWord) {
    Unit* a = Own(1);
    Select({a});
    InterfaceState& ui = TheInterface();
    ui.orderValues[0] = 4;
    EXPECT_EQ(Code(1480).text, "Attack");
    // The mixed marker is not an order number, so it has to be recognised apart from the table
    // lookup that serves the other values.
    ui.orderValues[0] = InterfaceState::kSummaryMixed;
    EXPECT_EQ(Code(1480).text, "Mixed");
    ui.orderValues[0] = 300;  // a mission word from a unit that no row names
    EXPECT_FALSE(Code(1480).hasText);
    ui.orderValues[0] = 7;
    EXPECT_FALSE(Code(1480).hasText);
}

TEST_F(SelectionCodesTest, OrderButtonsAreMarkedByTheMapFlagOfTheirRow) {
    Select({Own(1)});
    // stateBit6 is the mark: it stays off when the row has both a name and bit 0x4, and goes on
    // when either is missing.
    EXPECT_FALSE(Code(1650, 4).stateBit6);
    EXPECT_TRUE(Code(1650, 46).stateBit6);
    EXPECT_TRUE(Code(1650, 7).stateBit6);    // no name: no order
    EXPECT_TRUE(Code(1650, 0).stateBit6);    // cancel (250), not in this table
    EXPECT_TRUE(Code(1650, 999).stateBit6);  // outside the table
    // Naming row 250 clears the mark of button 0, which proves that 0 is looked up as 250 and not
    // as row 0.
    NameOrder(250, "Cancel orders", 0x4);
    EXPECT_FALSE(Code(1650, 0).stateBit6);

    GameUi& game = TheGameUi();
    // No order has been chosen yet, so the object is hidden rather than marked.
    EXPECT_FALSE(Code(1479).visible);
    game.chosenOrder = 46;
    OutputRecord chosen = Code(1479);
    EXPECT_TRUE(chosen.visible);
    EXPECT_TRUE(chosen.stateBit6);
    // A pending target order takes the mark away although the chosen order is still 46, whose row
    // lacks bit 0x4.
    game.targetOrderPending = 1;
    EXPECT_FALSE(Code(1479).stateBit6);
    game.targetOrderPending = 0;
    game.chosenOrder = 1;
    EXPECT_FALSE(Code(1479).stateBit6);
    game.chosenOrder = 4000;  // an option value outside the table
    EXPECT_TRUE(Code(1479).stateBit6);
}

// The initiative and loss-tolerance pictures: frame field + 1, the group's value, the word of the
// field as tip; an unset field (no unit summarized) leaves the picture as it was.
TEST_F(SelectionCodesTest, OptionPicturesShowTheFieldAndLeaveAnUnsetOneAlone) {
    InterfaceState& ui = TheInterface();
    // Field 3 holding 2 reads word 3 of the initiative list, Bold, and field 8 holding 2 reads
    // word 3 of the loss-tolerance list, High.
    struct Case {
        std::int32_t code;
        int field;
        const char* tip;
    } cases[] = {{1483, 3, "Bold"}, {1495, 8, "High"}};
    for (const Case& k : cases) {
        ui.orderOptions[k.field] = 2;
        // One object is kept through the whole case, because a picture left as it was can be seen
        // only on an object that already shows something.
        HapObject* o = Add({kHapTypeBitmap, k.code});
        OutputRecord out = Refresh(o);
        EXPECT_EQ(out.frame, 3) << k.code;
        EXPECT_EQ(o->value, 2);
        EXPECT_EQ(out.toolTip, k.tip);
        // The mixed marker gives frame 0, which is also the place of the mixed word in the list.
        ui.orderOptions[k.field] = InterfaceState::kSummaryMixed;
        out = Refresh(o);
        EXPECT_EQ(out.frame, 0);
        EXPECT_EQ(out.toolTip, "Mixed");
        // The value 2 is shown again before the field is unset. Straight after the mixed step the
        // frame would be 0, and an untouched picture would look the same as a cleared one.
        ui.orderOptions[k.field] = 2;
        Refresh(o);
        ui.orderOptions[k.field] = InterfaceState::kSummaryUnset;
        out = Refresh(o);
        EXPECT_EQ(out.frame, 3) << k.code;
        EXPECT_EQ(o->value, 2);
        EXPECT_EQ(out.toolTip, k.tip);
    }
}

// For 1481, 1482 and 1494 the id plus one picks one of five words, so usable ids run from -1 to 3:
// 3 gives word 4, Fastest, while 4 and -2 would fall off the two ends.
TEST_F(SelectionCodesTest, SettingWordsByContextIdAndOutOfRangeIdsShowNothing) {
    EXPECT_EQ(Code(1481, 0).text, "Passive");
    EXPECT_EQ(Code(1482, 3).text, "Fastest");
    EXPECT_EQ(Code(1494, -1).text, "Mixed");
    // These two do not follow the plus-one rule: 1811 with id 1 gives word 3 and 1812 with id 0
    // gives word 4.
    EXPECT_EQ(Code(1811, 1).text, "High");
    EXPECT_EQ(Code(1812).text, "Any");
    EXPECT_FALSE(Code(1482, 4).hasText);
    EXPECT_FALSE(Code(1481, -2).hasText);
    // Adding one to the largest 32-bit integer would overflow, so the range check must not rest on
    // that sum.
    EXPECT_FALSE(Code(1481, 0x7fffffff).hasText);
    EXPECT_FALSE(Code(1492, 0).hasText);  // the contact words are not loaded here
}

// The number is padded to two places inside the brackets, so 7 and 42 come out equally wide. Group
// 0 means no group and hides the object, as a missing unit does.
TEST_F(SelectionCodesTest, GroupNumberIsBracketedAndRightAligned) {
    Unit* u = Own(1);
    u->group = 7;
    OutputRecord out = OfPanelUnit(1958, u);
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.text, "[ 7]");
    u->group = 42;
    EXPECT_EQ(OfPanelUnit(1958, u).text, "[42]");
    u->group = 0;
    EXPECT_FALSE(OfPanelUnit(1958, u).visible);
    EXPECT_FALSE(OfPanelUnit(1958, nullptr).visible);
}

TEST_F(SelectionCodesTest, ContextUnitBitsShowOrHideTheirObjects) {
    Unit* u = Own(1);
    struct Case {
        std::int32_t code;
        // A pointer to the member lets one loop cover codes that read different words of the
        // pending order.
        std::uint32_t UnitOrder::*word;
        std::uint32_t bit;
    } cases[] = {{1924, &UnitOrder::optionBits, 0x40000000}, {1925, &UnitOrder::optionBits, 0x2000},
                 {1949, &UnitOrder::optionBits, 0x2000},     {1947, &UnitOrder::orderFlags, 0x4000000},
                 {1948, &UnitOrder::orderFlags, 0x8000000}};
    for (const Case& k : cases) {
        // Every bit except the one under test is set, so a code that looked at a neighbouring bit,
        // or just asked whether the word is nonzero, would fail here.
        u->pendingOrder.*k.word = ~k.bit;
        EXPECT_FALSE(OfPanelUnit(k.code, u).visible) << k.code;
        u->pendingOrder.*k.word = k.bit;
        EXPECT_TRUE(OfPanelUnit(k.code, u).visible) << k.code;
        EXPECT_FALSE(OfPanelUnit(k.code, nullptr).visible) << k.code;
        // Cleared so that the next case, which may read the other word, does not start with bits
        // left over from this one.
        u->pendingOrder.*k.word = 0;
    }
    // The same bit decides 1925 and 1949 above. For 1485 it turns on the selected state instead of
    // deciding visibility, and without a unit the object gets stateBit6.
    u->pendingOrder.optionBits = 0x2000;
    OutputRecord sw = OfPanelUnit(1485, u);
    EXPECT_TRUE(sw.selected);
    EXPECT_FALSE(sw.stateBit6);
    EXPECT_TRUE(OfPanelUnit(1485, nullptr).stateBit6);
    EXPECT_TRUE(OfPanelUnit(1616, u).visible);
    EXPECT_FALSE(OfPanelUnit(1616, nullptr).visible);
    // A word that names no unit (a plain number a layout left) is none.
    TheInterface().panelUnit = 12345;
    // The object is built by hand because OfPanelUnit would overwrite the number just put into the
    // panel word.
    ObjectFields f;
    f.data = 1616;
    f.xc[1] = 8;
    EXPECT_FALSE(RefreshNew(f).visible);
}

// Buttons of a panel's unit row: enabled only while the panel has a selected row naming a unit.
TEST_F(SelectionCodesTest, PanelRowButtonsFollowTheSelectedRow) {
    Unit* u = Own(1);
    // These values give the row buttons something to show: a mission, a target size above the
    // unit's strength of 1, and the order flag that makes 2003 come out selected.
    u->pendingOrder.missionWord = 4;
    u->targetSize = 2.0f;
    u->pendingOrder.orderFlags = 0x8000000;
    InterfaceState& ui = TheInterface();
    // Sets up panel 5, the number that the last context byte names. Whether a row is selected and
    // which unit it names are kept in separate arrays, so the two can be tested apart.
    const auto rowButton = [&](std::int32_t code, bool rowSelected, Unit* unit) {
        ui.panelHasSelection[5] = rowSelected ? 1 : 0;
        ui.panelSelection[5] = unit ? std::int32_t(UnitInterfaceWord(unit)) : 0;
        ObjectFields f;
        f.data = code;
        f.xc[1] = 1;  // the id is the panel's selection
        f.xc[3] = 5;
        // The object starts hidden, so a visible result proves that the refresh itself revealed
        // it.
        f.state = ObState::OBS_HIDDEN;
        return RefreshNew(f);
    };
    // Either half missing, the selected row or its unit, leaves the button visible but sets
    // stateBit6; with both present the bit is clear.
    for (std::int32_t code : {1738, 1739, 1740}) {
        OutputRecord out = rowButton(code, false, u);
        EXPECT_TRUE(out.visible && out.stateBit6) << code;
        out = rowButton(code, true, nullptr);
        EXPECT_TRUE(out.visible && out.stateBit6) << code;
        out = rowButton(code, true, u);
        EXPECT_TRUE(out.visible) << code;
        EXPECT_FALSE(out.stateBit6) << code;
    }
    // With no mission and a target size equal to the unit's strength, 1738 and 1739 disappear
    // altogether, while 1740 depends on neither field and stays.
    u->pendingOrder.missionWord = 0;
    u->targetSize = 1.0f;
    EXPECT_FALSE(rowButton(1738, true, u).visible);
    EXPECT_FALSE(rowButton(1739, true, u).visible);
    EXPECT_TRUE(rowButton(1740, true, u).visible);

    // Without a selected row 2003 hides, unlike the three buttons above, which stay visible and
    // are marked.
    EXPECT_FALSE(rowButton(2003, false, u).visible);
    OutputRecord request = rowButton(2003, true, u);
    EXPECT_TRUE(request.visible);
    EXPECT_TRUE(request.selected);
    // The order flag that selects 2003 does not select 2002, although the unit and row are the
    // same.
    EXPECT_FALSE(rowButton(2002, true, u).selected);
}

TEST_F(SelectionCodesTest, UnitsPanelRowSwitchesReadTheListsSelectedUnit) {
    Unit* u = Own(1);
    // With these bits set both switches come out selected once the unit is found, so an unselected
    // result below can come only from the missing row or panel flag.
    u->pendingOrder.targetCategories = 0x80;
    u->pendingOrder.optionBits = 0x10000;
    InterfaceState& ui = TheInterface();
    auto* list = static_cast<OBLISTBOX*>(Add({kHapTypeListBox, 0}));
    // The row's id is the interface word of the unit, which is how a selected row leads back to
    // it.
    list->AddTextRow("unit", std::int32_t(UnitInterfaceWord(u)), 0, 0, false, true, true, nullptr);
    // Passed as the base class pointer, to match the kHapObject kind named beside it.
    ui.unitsPanelList = InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(list));
    for (std::int32_t code : {1933, 1934}) {
        ui.panelHasSelection[0] = 0;
        OutputRecord out = Code(code);
        EXPECT_TRUE(out.stateBit6) << code;
        EXPECT_FALSE(out.selected);
        // The panel flag alone is not enough: as long as the list has no selected row there is no
        // unit to read.
        ui.panelHasSelection[0] = 1;
        EXPECT_FALSE(Code(code).selected) << code;  // no row selected in the list
        list->SelectFirstRow();
        // Set again after the row is chosen, so the check does not depend on what SelectFirstRow
        // does to the flag.
        ui.panelHasSelection[0] = 1;
        out = Code(code);
        EXPECT_FALSE(out.stateBit6);
        EXPECT_TRUE(out.selected) << code;
        // Lets the second code start from a list without a selected row, as the first one did.
        list->ClearSelection();
    }
}

TEST_F(SelectionCodesTest, WeightCountsSuppliesAndCargoOfAnUncarriedUnit) {
    Unit* ship = Own(1, kShip, 5, 5, 1.0f);
    ship->supply = 3.0f;
    ship->reserveSupplies = 4.0f;
    Unit* cargo = Own(2, kInfantry, 5, 5, 2.0f);
    Unit* wreck = Own(3, kInfantry, 5, 5, 0.0f);
    // Links ship, cargo and wreck in one chain through firstCarried, while both carrier handles
    // name the ship. The wreck has strength 0.
    ship->firstCarried = cargo->Handle();
    cargo->firstCarried = wreck->Handle();
    cargo->carrier = wreck->carrier = ship->Handle();
    // Taken from the weight function itself, so the ship's check is about the sum: its own 100,
    // supplies of 3 and 4, and whatever the cargo weighs.
    const float cargoWeight = TotalWeight(*cargo, true, true, true);
    EXPECT_FLOAT_EQ(OfPanelUnit(1774, ship).floatValue, 100.0f + 3.0f + 4.0f + cargoWeight);
    // Strength 2 times materialB 2.0 gives 4, with nothing added for the wreck.
    EXPECT_FLOAT_EQ(OfPanelUnit(1774, cargo).floatValue, 4.0f);  // carried: its own load only
    // The missile flag drops supplies and cargo from the sum, which leaves the bare 100.
    ship->unitFlags |= kUnitMissile;
    EXPECT_FLOAT_EQ(OfPanelUnit(1774, ship).floatValue, 100.0f);
    // Without a unit the result is the marker for no number and not 0, which would look like a
    // real weight.
    EXPECT_EQ(OfPanelUnit(1774, nullptr).floatValue, kDisplayNoFloat);
}

TEST_F(SelectionCodesTest, CargoIndentMovesRowsOfLoadedOrReserveUnits) {
    Unit* ship = Own(1, kShip);
    Unit* cargo = Own(2, kInfantry, 5, 5, 2.0f);
    Unit* lone = Own(3);
    ship->firstCarried = cargo->Handle();
    cargo->carrier = ship->Handle();
    const auto indentOf = [&](Unit* unit) {
        TheInterface().panelUnit = UnitInterfaceWord(unit);
        HapObject* o = Add({kHapTypeString, 1625, 0, 10, {0, 8}});
        // The left edge starts at 50, a value that none of the checks expects, so a row the
        // refresh failed to move would be noticed.
        o->obRect = Rect{50, 0, 150, 20};
        Refresh(o);
        // The row is moved, not stretched: its width of 150 - 50 = 100 has to survive the shift.
        EXPECT_EQ(o->obRect.Width(), 100);
        return o->obRect.x0;
    };
    // The loaded ship sits at 32, which is 22 to the right of the 10 that the carried and the lone
    // unit keep.
    EXPECT_EQ(indentOf(ship), 32);
    EXPECT_EQ(indentOf(cargo), 10);
    EXPECT_EQ(indentOf(lone), 10);
    // The inactive order state alone indents a unit that carries nothing.
    lone->pendingOrder.orderState = kOrderStateInactive;
    EXPECT_EQ(indentOf(lone), 32);
    // The missile flag cancels the indent although the cargo is still linked.
    ship->unitFlags |= kUnitMissile;
    EXPECT_EQ(indentOf(ship), 10);
}

TEST_F(SelectionCodesTest, ReadinessSliderRunsToOne) {
    Unit* u = Own(1);
    u->readiness = 0.25f;
    HapObject* o = Add({kHapTypeSlideBar, 1775, 0, 0, {0, 8}});
    TheInterface().panelUnit = UnitInterfaceWord(u);
    Refresh(o);
    // A readiness of 0.25 reads back as 0.25, so the slider's scale ends at 1 and no percentage is
    // involved.
    EXPECT_FLOAT_EQ(static_cast<OBSLIDEBAR*>(o)->GetFloat(), 0.25f);
}

TEST_F(SelectionCodesTest, FormationHintFollowsCountShiftAndItsInversion) {
    // With two units the hint shows when SHIFT and the inversion option agree, both off or both
    // on. In the one-unit case they differ and the hint still shows, so that rule does not apply
    // to a single unit. With nothing selected it is hidden even though they agree.
    struct Case {
        int units;
        bool inverted;
        bool shift;
        bool visible;
    } cases[] = {{0, false, false, false}, {1, false, true, true},  {2, false, false, true},
                 {2, false, true, false},  {2, true, false, false}, {2, true, true, true}};
    Unit* a = Own(1);
    Unit* b = Own(2);
    Options& options = TheOptions();
    for (const Case& k : cases) {
        if (k.units == 0) Select({});
        else if (k.units == 1) Select({a});
        else Select({a, b});
        // Both branches write the bit, because the options are global and would otherwise keep the
        // setting of the case before.
        if (k.inverted) options.miscFlags |= Options::MiscFlag::bformationmoveshift;
        else options.miscFlags &= ~std::uint32_t(Options::MiscFlag::bformationmoveshift);
        // SHIFT as the formatter's double reports it.
        HapObject* o = Add({kHapTypeBitmap, 1921});
        // The test supplies its own services because it has to choose the SHIFT state for each
        // case.
        RecordingDisplayServices services;
        services.shift = k.shift;
        ScopedDisplayServices scoped(services);
        ScopedDisplayCodeTable scopedTable(Table());
        // Called directly, while both scoped objects are alive, so that the refresh works with
        // these services and the fixture's code table.
        o->owner->OnRefreshObject(o);
        EXPECT_EQ(!o->IsHidden(), k.visible) << k.units << " " << k.inverted << " " << k.shift;
    }
}

TEST_F(SelectionCodesTest, DistanceCodesMeasureInHexScaleAndHideWithoutAHex) {
    Simulation& sim = world().simulation;
    sim.viewHex = HexCoord(4, 9);
    sim.selectedHex = HexCoord();
    EXPECT_FALSE(Code(1922).visible);  // no selected hex, though the view hex is set
    sim.selectedHex = HexCoord(4, 6);
    OutputRecord out = Code(1922);
    EXPECT_TRUE(out.visible);
    // The two hexes share a column, so the distance is the plain row difference, 9 - 6 = 3.
    EXPECT_EQ(out.intValue, 3 * kHexScale);
    sim.selectedHex = HexCoord(5, 9);
    EXPECT_EQ(Code(1922).intValue, 1 * kHexScale);
    sim.viewHex = HexCoord();
    EXPECT_FALSE(Code(1922).visible);

    // From the first selected unit (its carrier's hex while carried) to the pointer, or to the
    // selected hex while an order waits for its target.
    EXPECT_FALSE(Code(1920).visible);  // nothing selected
    Unit* ship = Own(1, kShip, 2, 2);
    Unit* cargo = Own(2, kInfantry, 9, 9);
    // The cargo's own hex (9, 9) must not be used. From the ship at (2, 2) to the pointer at (2,
    // 7) is five rows, hence 5 * 16 = 80.
    cargo->carrier = ship->Handle();
    Select({cargo});
    sim.viewHex = HexCoord(2, 7);
    out = Code(1920);
    EXPECT_TRUE(out.visible);
    EXPECT_EQ(out.intValue, 5 * kHexScale);
    TheGameUi().targetOrderPending = 1;
    // From (2, 2) this is two rows away while the pointer is still five away, so the result shows
    // which of the two was measured.
    sim.selectedHex = HexCoord(2, 4);
    EXPECT_EQ(Code(1920).intValue, 2 * kHexScale);
    // While a target is awaited the code does not fall back to the view hex, though that one is
    // still set.
    sim.selectedHex = HexCoord();
    EXPECT_FALSE(Code(1920).visible);
}

// The distance every screen shows against each way it is written down for the screens: the
// selection's order distance and the hex inspector measure from the first hex (its column's
// parity placing the far half row); the link estimate names the second hex's parity with the
// conditions turned round; the nearest construction unit measures from the unit. All are the
// map's one hex distance.
float DistanceFromFirst(const HexMapShape& map, int x1, int y1, int x2, int y2) {
    int dx = std::abs(x2 - x1);
    // On a wrapping map the shorter way round counts: with width 11, columns 0 and 10 lie 10
    // apart, more than 11 / 2 = 5, so dx becomes 11 - 10 = 1.
    if (map.wrapsEastWest && dx > map.width / 2) dx = map.width - dx;
    float e = float(std::abs(y2 - y1));
    if ((x1 + x2) % 2 != 0) {
        // Columns of different parity are staggered by half a row, and the near or far half
        // depends on the direction. From (4, 9) to (5, 8) e stays 0.5 and the distance is 1; to
        // (5, 10) the condition below adds a row, e is 1.5 and the distance is 1 + 1 = 2.
        e = std::fabs(e - 0.5f);
        if ((x1 % 2 != 0 && y2 < y1) || (x1 % 2 == 0 && y2 > y1)) e += 1.0f;
    }
    // Each column step also covers half a row, so only the rows left over are added, and never
    // fewer than none. Truncation matters when an odd width wraps: on width 11 from (0, 0) to (10,
    // 2), dx is 1 and the sum 1 + 1.5 = 2.5 becomes 2.
    return std::trunc(float(dx) + std::max(0.0f, e - 0.5f * float(dx)));
}
float LinkEstimateDistance(const HexMapShape& map, int sx, int sy, int hx, int hy) {
    int dx = std::abs(hx - sx);
    if (map.wrapsEastWest && dx > map.width / 2) dx = map.width - dx;
    float dy = float(std::abs(hy - sy));
    if ((sx + hx) % 2 != 0) {
        dy = std::fabs(dy - 0.5f);
        // This branch runs only when the columns differ in parity, so an even hx means an odd sx.
        // Both conditions therefore pick the same pairs as the form that tests the first hex.
        if ((hx % 2 == 0 && sy > hy) || (hx % 2 != 0 && sy < hy)) dy += 1.0f;
    }
    return std::trunc(float(dx) + std::max(0.0f, dy - float(dx) / 2.0f));
}

TEST(MapDistanceTest, EveryWrittenFormMatchesTheHexDistance) {
    for (bool wraps : {false, true}) {
        // The odd width matters: across the seam, columns 0 and 10 are neighbours of equal parity,
        // a case that an even width would not produce. The map is small enough to try every pair
        // of its 99 hexes.
        const HexMapShape map{11, 9, wraps};
        for (int x1 = 0; x1 < map.width; ++x1)
            for (int y1 = 0; y1 < map.height; ++y1)
                for (int x2 = 0; x2 < map.width; ++x2)
                    for (int y2 = 0; y2 < map.height; ++y2) {
                        const HexCoord a{std::uint16_t(x1), std::uint16_t(y1)};
                        const HexCoord b{std::uint16_t(x2), std::uint16_t(y2)};
                        std::int32_t shown = -1;
                        // A pair for which no distance is given is passed over, so the comparison
                        // covers the pairs that do get a number.
                        if (!ShownHexDistance(map, a, b, 1, shown)) continue;
                        ASSERT_EQ(float(shown), DistanceFromFirst(map, x1, y1, x2, y2))
                            << wraps << " " << x1 << "," << y1 << " " << x2 << "," << y2;
                        ASSERT_EQ(float(shown), LinkEstimateDistance(map, x1, y1, x2, y2))
                            << wraps << " " << x1 << "," << y1 << " " << x2 << "," << y2;
                    }
    }
}

TEST(MapDistanceTest, ExamplesOfTheScreens) {
    std::int32_t d = -1;
    const HexMapShape flat{20, 20, false};
    ASSERT_TRUE(ShownHexDistance(flat, HexCoord(4, 6), HexCoord(4, 9), kHexScale, d));
    EXPECT_EQ(d, 3 * kHexScale);  // one column, three rows
    ASSERT_TRUE(ShownHexDistance(flat, HexCoord(4, 9), HexCoord(5, 9), kHexScale, d));
    EXPECT_EQ(d, kHexScale);  // neighbouring columns, one row
    ASSERT_TRUE(ShownHexDistance(flat, HexCoord(4, 9), HexCoord(5, 9), 1, d));
    EXPECT_EQ(d, 1);
    const HexMapShape world{1850, 900, true};
    // The columns are 1848 apart the direct way, more than half of 1850, so the way across the
    // seam counts: 1850 - 1848 = 2.
    ASSERT_TRUE(ShownHexDistance(world, HexCoord(1849, 5), HexCoord(1, 5), 1, d));
    EXPECT_EQ(d, 2);
    ASSERT_TRUE(ShownHexDistance(world, HexCoord(1849, 5), HexCoord(0, 5), 1, d));
    EXPECT_EQ(d, 1);  // across the seam
    // A value that no call here would produce, so the last check shows that a refused distance
    // leaves the output argument untouched.
    d = 77;
    EXPECT_FALSE(ShownHexDistance(world, HexCoord(), HexCoord(3, 3), 1, d));
    EXPECT_FALSE(ShownHexDistance(world, HexCoord(3, 3), HexCoord(), 1, d));
    EXPECT_EQ(d, 77);
}

TEST_F(SelectionCodesTest, GameStateSwitchesShowTheirObjects) {
    GameUi& game = TheGameUi();
    game.selectionActive = 0;
    // 1753 and 2006 show while no selection is active, and the other four show while one is, so
    // the two groups swap when the field changes.
    for (std::int32_t code : {1753, 2006}) EXPECT_TRUE(Code(code).visible) << code;
    for (std::int32_t code : {1888, 1981, 2007, 2014}) EXPECT_FALSE(Code(code).visible) << code;
    game.selectionActive = 1;
    for (std::int32_t code : {1753, 2006}) EXPECT_FALSE(Code(code).visible) << code;
    for (std::int32_t code : {1888, 1981, 2007, 2014}) EXPECT_TRUE(Code(code).visible) << code;
    // 2019 goes by the title bar: the active selection stays the same through both checks.
    game.titleBarShown = 1;
    EXPECT_FALSE(Code(2019).visible);
    game.titleBarShown = 0;
    EXPECT_TRUE(Code(2019).visible);
}

TEST_F(SelectionCodesTest, UnitsPanelListShowsTheSelectionAndTakesItsFirstRow) {
    Unit* a = Own(1);
    Unit* b = Own(2);
    a->movementType = b->movementType = 0;
    Select({a, b});
    TheInterface().selectionCandidates.CopySortItems(TheInterface().selectedUnits);
    TheGameUi().selectionActive = 1;
    InterfaceState& ui = TheInterface();
    // The last context byte makes this list belong to panel 4, which is why its first row is
    // looked for in panelSelection[4].
    HapObject* o = Add({kHapTypeListBox, 2010, 0, 0, {0, 0, 0, 4}});
    // Set beforehand so that the refresh has to clear it.
    o->obFlags |= ListBoxFlag::radioList;
    auto* list = static_cast<OBLISTBOX*>(o);
    HapScreen rowLayout;
    rowLayout.root = CreateHapObject(kBoxType);
    rowLayout.root->obRect = Rect{0, 0, 90, 10};
    list->rowScreen = &rowLayout;
    Refresh(o);
    EXPECT_EQ(o->obFlags & ListBoxFlag::radioList, 0u);
    EXPECT_GE(list->GetRowCount(), 2);
    EXPECT_EQ(ui.unitsPanelList, InterfaceObjectWord(InterfaceHandleKind::kHapObject, o));
    EXPECT_EQ(ui.buildPanelList, 0u);
    const HapObject* row = list->NextSelectedRow(nullptr);
    ASSERT_NE(row, nullptr);
    // The refresh selects the first row and publishes its id in two places, the panel's selection
    // and the panel unit; codes that read either one then find the same unit.
    EXPECT_EQ(ui.panelSelection[4], row->obUdef);
    EXPECT_EQ(ui.panelUnit, std::uint32_t(row->obUdef));
    // The rows go first, then the pointer to the local layout, so the list holds nothing of that
    // layout when its root is deleted.
    list->Clear(false);
    list->rowScreen = nullptr;
    delete rowLayout.root;
    rowLayout.root = nullptr;
}

TEST_F(SelectionCodesTest, StackPopupListsThePlayersPickedUnitsUnderAHeadRowWhenThereAreSeveral) {
    Unit* a = Own(1);
    Unit* b = Own(2);
    Unit* foreign = AddUnit(3, kInfantry, 5, 5, 2, 1.0f);
    HapScreen head;
    head.hapname = StrDup("POPUPMENUMAPU_A");
    head.root = CreateHapObject(kBoxType);
    head.root->obRect = Rect{0, 0, 90, 12};
    // Puts the head layout at the front of the registry so that the refresh can find it by name.
    // It is a local object, so it has to be unlinked again before the test ends.
    head.nextScreen = LayoutRegistryHead();
    LayoutRegistryHead() = &head;
    HapScreen rowLayout;
    rowLayout.root = CreateHapObject(kBoxType);
    rowLayout.root->obRect = Rect{0, 0, 90, 10};
    InterfaceState& ui = TheInterface();
    // The first pass offers two own units and a foreign one, the second a single own unit, which
    // needs no head row.
    for (const auto& picked : {std::vector<Unit*>{a, b, foreign}, std::vector<Unit*>{a}}) {
        ui.selectionCandidates.FreeAll();
        for (Unit* u : picked) {
            SortItem* node = NewRecord<SortItem>();
            node->item = UnitInterfaceWord(u);
            ui.selectionCandidates.PushBack(node);
        }
        HapObject* o = Add({kHapTypeListBox, 1926});
        auto* list = static_cast<OBLISTBOX*>(o);
        list->rowScreen = &rowLayout;
        Refresh(o);
        const bool several = picked.size() > 1;
        // Two own units and the head row make three; the single unit stands alone.
        EXPECT_EQ(list->GetRowCount(), several ? 3 : 1) << "the foreign unit is left out";
        const HapObject* first = list->FirstRow();
        ASSERT_NE(first, nullptr);
        // The head row is known by the id -1, whereas a unit's row carries the unit's interface
        // word.
        EXPECT_EQ(first->obUdef == -1, several);
        list->Clear(false);
        list->rowScreen = nullptr;
    }
    ui.selectionCandidates.FreeAll();
    // Takes the local layout out of the registry before its root is deleted, or the registry would
    // go on pointing at an object that is gone.
    LayoutRegistryHead() = head.nextScreen;
    delete head.root;
    head.root = nullptr;
    delete rowLayout.root;
    rowLayout.root = nullptr;
}

TEST_F(SelectionCodesTest, OrderTargetListHeadsWithTheOrderOnlyForANamedOrder) {
    world().simulation.selectedHex = HexCoord(5, 5);
    // The selected hex is kept twice, as a coordinate in the simulation and as a pointer in the
    // interface, and both have to name the same hex.
    TheInterface().selectedHex = &HexAtXY(5, 5);
    // The screen mode serves as the order number: 4 is a named row, 7 has no name and 600 lies
    // outside the table.
    for (std::int32_t mode : {4, 7, 600}) {
        Screen().mode = mode;
        HapObject* o = Add({kHapTypeListBox, 1927});
        Refresh(o);
        const HapObject* head = static_cast<OBLISTBOX*>(o)->FirstRow();
        const bool named = mode == 4;
        // Without a named order the list may be empty or start with some other row; either
        // satisfies the check, as long as no row with id -1 leads it.
        EXPECT_EQ(head != nullptr && head->obUdef == -1, named) << mode;
    }
    // Put back here because the fixture's TearDown does not touch the mode.
    Screen().mode = 0;
}

TEST_F(SelectionCodesTest, PopupFitsItsListUpToTheRowsGivenThenTheHeightGiven) {
    HapObject* root = Add({kBoxType, 0});
    root->obRect = Rect{0, 0, 200, 150};
    auto* list = static_cast<OBLISTBOX*>(Add({kHapTypeListBox, 0}, root));
    list->obRect = Rect{0, 20, 200, 120};  // 30 pixels of the pop-up below it
    InterfaceState& ui = TheInterface();
    ui.FitPopupToList(root, list, 4, 60);
    EXPECT_EQ(list->obRect.Height(), 0);  // no rows
    // The list covered 100 of the pop-up's 150 pixels, so 20 above and 30 below remain when it
    // shrinks to nothing.
    EXPECT_EQ(root->obRect.Height(), 50);
    for (int i = 0; i < 3; ++i) list->AddTextRow("order", i + 1, 0, 0, false, true, true, nullptr);
    // The row height is asked of the list and not assumed; the check below it makes sure the later
    // comparison is not made with 0.
    const std::int32_t stacked = list->StackRows();
    ASSERT_GT(stacked, 0);
    // Three rows stay under the limit of four, so the list takes its full stacked height. The 50
    // pixels around it have to survive repeated calls, each of which starts from the sizes the
    // last one left.
    ui.FitPopupToList(root, list, 4, 60);
    EXPECT_EQ(list->obRect.Height(), stacked);
    EXPECT_EQ(root->obRect.Height(), 50 + stacked);
    // The fourth row reaches the limit, and from there the given height of 60 applies, which makes
    // the pop-up 60 + 50 = 110.
    list->AddTextRow("order", 4, 0, 0, false, true, true, nullptr);
    ui.FitPopupToList(root, list, 4, 60);
    EXPECT_EQ(list->obRect.Height(), 60);
    EXPECT_EQ(root->obRect.Height(), 110);
    list->Clear(false);
}

// With no order to give (the selected unit destroyed meanwhile), the order pop-up ends the
// selection.
TEST_F(SelectionCodesTest, OrderPopupWithoutOrdersEndsTheSelection) {
    Unit* gone = Own(1);
    Select({gone});
    gone->unitFlags |= kUnitDestroyed;
    // Set to 1 first, so that the 0 found at the end is the work of the refresh.
    TheGameUi().selectionActive = 1;
    HapObject* o = Add({kHapTypeListBox, 1890});
    Refresh(o);
    EXPECT_TRUE(static_cast<OBLISTBOX*>(o)->IsEmpty());
    EXPECT_TRUE(TheInterface().selectedUnits.IsEmpty());
    EXPECT_EQ(TheGameUi().selectionActive, 0);
}

}  // namespace
}  // namespace vt::test
