// The context hex codes: the hex's name and title with the facility count, the counts that leave
// out or take in the complex, the complex's icon, byte and linked classes, the build buttons, the
// level grid (the level limit of ComplexLevelCap, the cells' store and order marks, the manpower
// test and the raise button) and the map's information tag. Codes that read the context hex hide
// without one; the level cells write their style only on pictures.
#include <string>
#include <iterator>
#include "regions/slot_set.h"

#include "gui/bitmap.h"
#include "screens/display/display_harness.h"
#include "units/facility_rules.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kContextHexCodes[] = {857, 872, 894, 895, 897, 958, 977, 978, 1022,
                                         1221, 1222, 1223, 1224, 1226, 1297};

constexpr int kWorks = 40;     // an ordinary facility
constexpr int kComplex = 41;   // a complex
constexpr int kBase = 42;      // a base that keeps reserve units
constexpr int kDepot = 43;     // a base without reserve places
constexpr int kGarrison = 352;
constexpr int kX = 4, kY = 6;

class ContextHexCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterContextHexCodes(Table());
        SetLocalizedList("butgrid", {"Not enough people", "", "", "", "", "Highest level ordered"});
        AddFacilityClass(kWorks).personnel = 100;
        AddFacilityClass(kComplex).classFlags2 |= UnitClass::ClassFlag2::complex;
        UnitClass& base = AddFacilityClass(kBase);
        base.classFlags2 |= UnitClass::ClassFlag2::base;
        base.aircraftCapacity = 4;
        AddFacilityClass(kDepot).classFlags2 |= UnitClass::ClassFlag2::base;
        UnitClass& garrison = AddClass(kGarrison);
        garrison.personnel = 1000;
        garrison.classFlags |= UnitClass::ClassFlag::wholeUnits;  // a level is one unit of it
        StrSet(world().unitClasses[kComplex].name, "Harbour works");
        world().simulation.unitClassCount = 400;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) HexAtXY(x, y).ownerSlot = HexAtXY(x, y).claimSlot = 1;
        TheInterface().selectedHex = &HexAtXY(kX, kY);
    }
    void TearDown() override {
        SetLocalizedList("butgrid", {});
        DisplayHarness::TearDown();
    }
    Unit* Facility(std::uint32_t id, int classId, std::uint8_t slot, int x = kX, int y = kY) {
        Unit* u = AddFacilityUnit(id, classId, x, y, slot);
        HexAtXY(x, y).presenceBits |= Hex::kPresenceFacility;
        return u;
    }
    void SetPeople(int x, int y, std::uint32_t people, bool city) {
        world().hexPopulation[y * 20 + x].SetPopulation(people);
        if (city) HexAtXY(x, y).hexFlags |= Hex::kUrban;
    }
    HapObject* Cell(int code, int level) { return Add({.type = kHapTypeBitmap, .data = code, .udef = level}); }
};

TEST_F(ContextHexCodesTest, TheTableHoldsTheFamilysCodes) {
    DisplayCodeTable own;
    RegisterContextHexCodes(own);
    EXPECT_TRUE(own.Clashes().empty());
    EXPECT_EQ(own.BodyCount(), std::int32_t(std::size(kContextHexCodes)));
    for (std::int32_t code : kContextHexCodes) EXPECT_TRUE(own.Find(code)) << code;
}

TEST_F(ContextHexCodesTest, TheNameAndTitleFallBackToThePositionAndCountTheEdgeFacilities) {
    EXPECT_EQ(RefreshNew({.data = 872}).text, "X:004 Y:006");
    EXPECT_FALSE(RefreshNew({.data = 872}).selected);
    EXPECT_EQ(RefreshNew({.data = 1022}).text, "X:004 Y:006");  // no facility: no count
    EXPECT_FALSE(RefreshNew({.data = 894}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1223}).visible);

    // Code 894 and the title leave the complex out; code 1223 counts it.
    Facility(1, kComplex, kComplexSlot);
    EXPECT_FALSE(RefreshNew({.data = 894}).visible);
    EXPECT_EQ(RefreshNew({.data = 1022}).text, "X:004 Y:006");
    EXPECT_TRUE(RefreshNew({.data = 1223}).visible);
    Facility(2, kWorks, 0);
    Facility(3, kWorks, 3);
    Facility(4, kWorks, 4)->unitFlags |= kUnitDestroyed;  // not live: not counted
    EXPECT_EQ(RefreshNew({.data = 894}).intValue, 2);
    EXPECT_EQ(RefreshNew({.data = 1022}).text, "X:004 Y:006 (2)");
    HexAtXY(kX, kY).SetName("Saltmarsh");
    EXPECT_EQ(RefreshNew({.data = 1022}).text, "Saltmarsh (2)");
    EXPECT_EQ(RefreshNew({.data = 872}).text, "Saltmarsh");

    // No context hex, or the hex at (0, 0): code 872 is selected without a text; the title is empty.
    TheInterface().selectedHex = nullptr;
    OutputRecord none = RefreshNew({.data = 872});
    EXPECT_TRUE(none.selected);
    EXPECT_FALSE(none.hasText);
    EXPECT_EQ(RefreshNew({.data = 1022}).text, "");
    EXPECT_FALSE(RefreshNew({.data = 1223}).visible);
    TheInterface().selectedHex = &HexAtXY(0, 0);
    EXPECT_TRUE(RefreshNew({.data = 872}).selected);
}

TEST_F(ContextHexCodesTest, TheComplexShowsItsIconNameAndByteAndTheFacilitiesTheirKinds) {
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 895}).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1224}).visible);  // no unit on the hex
    EXPECT_FALSE(RefreshNew({.data = 897}).visible);
    Unit* complex = Facility(1, kComplex, kComplexSlot);
    OutputRecord icon = RefreshNew({.type = kHapTypeBitmap, .data = 895});
    EXPECT_TRUE(icon.visible);
    EXPECT_EQ(icon.toolTip, "Harbour works");
    EXPECT_FALSE(RefreshNew({.data = 897}).visible);  // the byte is 0
    complex->fortification = 12;
    EXPECT_EQ(RefreshNew({.data = 897}).intValue, 12);

    // Manned facilities count active live facilities by crew x strength, truncated as they add up.
    EXPECT_FALSE(RefreshNew({.data = 1221}).visible);  // the complex has no crew
    Unit* works = Facility(2, kWorks, 1);
    works->strength = 0.004f;  // 100 x 0.004 = 0.4: nothing once truncated
    EXPECT_FALSE(RefreshNew({.data = 1221}).visible);
    works->strength = 0.5f;
    EXPECT_TRUE(RefreshNew({.data = 1221}).visible);
    works->pendingOrder.orderState = kOrderStateInactive;
    EXPECT_FALSE(RefreshNew({.data = 1221}).visible);

    // Code 1222: a facility of a class that builds and keeps units; a plain base is not one.
    Facility(3, kDepot, 2);
    EXPECT_FALSE(RefreshNew({.data = 1222}).visible);
    Facility(4, kBase, 3);
    EXPECT_TRUE(RefreshNew({.data = 1222}).visible);

    // Code 1226: the picked unit's linked class by obUdef 0 or 1; hidden without a pick or link.
    world().unitClasses[kWorks].linkedClasses[1] = kComplex;
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1226, .udef = 1}).visible);
    TheInterface().pickedUnit = UnitInterfaceWord(works);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1226, .udef = 0}).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1226, .udef = 2}).visible);  // no such entry
    OutputRecord linked = RefreshNew({.type = kHapTypeBitmap, .data = 1226, .udef = 1});
    EXPECT_TRUE(linked.visible);
    EXPECT_EQ(linked.toolTip, "Harbour works");
}

TEST_F(ContextHexCodesTest, TheBuildButtonsAskTheBuildRuleAndTheClass) {
    // Code 857 (context id = the class): hidden without a selected hex or for a road or rail class.
    world().simulation.selectedHex = HexCoord();
    EXPECT_FALSE(RefreshNew({.data = 857, .udef = kWorks}).visible);
    world().simulation.selectedHex = HexCoord(kX, kY);
    HexAtXY(kX, kY).spreadLevel = 200;
    OutputRecord free = RefreshNew({.data = 857, .udef = kWorks});
    EXPECT_TRUE(free.visible);
    EXPECT_FALSE(free.stateBit6);
    for (std::uint8_t slot = 0; slot < 6; ++slot) Facility(10 + slot, kWorks, slot);
    EXPECT_TRUE(RefreshNew({.data = 857, .udef = kWorks}).stateBit6);  // no slot is free
    world().unitClasses[kWorks].classFlags2 |= UnitClass::ClassFlag2::linear80;
    EXPECT_FALSE(RefreshNew({.data = 857, .udef = kWorks}).visible);
    EXPECT_FALSE(RefreshNew({.data = 857, .udef = 999}).visible);  // no such class

    // Code 958: the local player's hex and a unit-building class that is a military base.
    EXPECT_TRUE(RefreshNew({.data = 958, .udef = kBase}).visible);
    EXPECT_FALSE(RefreshNew({.data = 958, .udef = kDepot}).visible);
    world().unitClasses[kBase].facilityRole = UnitClass::kRoleResearch;
    EXPECT_FALSE(RefreshNew({.data = 958, .udef = kBase}).visible);
    world().unitClasses[kBase].facilityRole = 0;
    HexAtXY(kX, kY).ownerSlot = 2;
    EXPECT_FALSE(RefreshNew({.data = 958, .udef = kBase}).visible);
}

TEST_F(ContextHexCodesTest, TheLevelLimitFollowsPeopleFacilitiesCapitalAndClaim) {
    struct Case {
        const char* what;
        std::uint32_t people;
        bool city;
        int facilityClass;  // 0 none besides the complex
        bool capital;
        bool claimedByOther;
        int limit;
    };
    const Case cases[] = {
        {"big city", 600000, true, 0, false, false, 7},
        {"city of exactly 500,000", 500000, true, 0, false, false, 5},
        {"town", 300000, true, 0, false, false, 5},
        {"village", 100000, true, 0, false, false, 3},
        {"no city", 900000, false, 0, false, false, 3},
        {"capital without people", 0, false, 0, true, false, 7},
        {"beside a base keeping units", 0, false, kBase, false, false, 7},
        {"beside another base", 0, false, kDepot, false, false, 5},
        {"village beside another base", 100000, true, kDepot, false, false, 5},
        {"big city claimed", 600000, true, 0, false, true, 3},
        {"town claimed", 300000, true, 0, false, true, 2},
        {"capital claimed", 0, false, 0, true, true, 3},
    };
    int x = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPeople(x, 2, c.people, c.city);
        Facility(std::uint32_t(100 + x), kComplex, kComplexSlot, x, 2);
        if (c.facilityClass) Facility(std::uint32_t(200 + x), c.facilityClass, 0, x, 2);
        if (c.capital) world().RegionAtSlot(1)->confirmedState.SetPackedCapital(HexCoord(x, 2).Packed());
        if (c.claimedByOther) HexAtXY(x, 2).claimSlot = 3;
        EXPECT_EQ(ComplexLevelCap(HexAtXY(x, 2), false), c.limit);
        // The grid shows the cells below the limit.
        TheInterface().selectedHex = &HexAtXY(x, 2);
        EXPECT_TRUE(Refresh(Cell(977, c.limit - 1)).visible);
        OutputRecord above = Refresh(Cell(977, c.limit));
        EXPECT_FALSE(above.visible);
        EXPECT_FALSE(above.stateBit6);
        ++x;
    }
}

TEST_F(ContextHexCodesTest, TheLevelCellsShowStoreOrderAndManpower) {
    SetPeople(kX, kY, 600000, true);
    Unit* complex = Facility(1, kComplex, kComplexSlot);
    complex->storedGarrison = 1.3f;  // + 0.8: 2 levels stored
    complex->pendingOrder.missionCount = 3;
    complex->quality = 1.0f;
    world().RegionAtSlot(1)->popminreserve = 2500.0f;
    struct Case {
        int level;
        bool selected;
        std::int32_t style;
        bool cannotMan;
    };
    // Stored and ordered: selected; ordered only: short; above the order: the manpower test with
    // the levels from the order up to the cell (1000 people each, 2500 in reserve).
    const Case cases[] = {{0, true, 0, false}, {1, true, 0, false}, {2, false, 154, false},
                          {3, false, 0, false}, {4, false, 0, false}, {5, false, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        HapObject* cell = Cell(977, c.level);
        cell->obStyle = 77;
        OutputRecord out = Refresh(cell);
        EXPECT_TRUE(out.visible);
        EXPECT_EQ(out.selected, c.selected);
        EXPECT_EQ(cell->obStyle, c.style);
        EXPECT_EQ(out.stateBit6, c.cannotMan);
        EXPECT_FALSE(out.stateBit3);
        EXPECT_EQ(std::string(cell->ToolTipGrid ? StrGet(cell->ToolTipGrid) : ""), c.cannotMan ? "Not enough people" : "");
    }
    // A worn complex marks its stored levels short; a store whose work is held counts nothing.
    complex->quality = 0.3f;
    HapObject* worn = Cell(977, 0);
    EXPECT_TRUE(Refresh(worn).selected);
    EXPECT_EQ(worn->obStyle, 154);
    complex->pendingOrder.orderFlags |= 1u << 30;
    HapObject* held = Cell(977, 0);
    EXPECT_FALSE(Refresh(held).selected);
    EXPECT_EQ(held->obStyle, 154);  // still ordered
    complex->pendingOrder.orderFlags = 0;

    // Another region's hex: bit 3, never the manpower test, its order unseen.
    HexAtXY(kX, kY).ownerSlot = HexAtXY(kX, kY).claimSlot = 2;
    complex->quality = 1.0f;
    HapObject* foreign = Cell(977, 1);
    OutputRecord out = Refresh(foreign);
    EXPECT_TRUE(out.stateBit3);
    EXPECT_FALSE(out.stateBit6);
    EXPECT_TRUE(out.selected);
    EXPECT_EQ(foreign->obStyle, 154);  // stored, not ordered as far as the player sees

    // On another kind of object the cell writes nothing.
    HapObject* text = Add({.data = 977, .udef = 0});
    text->obStyle = 9;
    Refresh(text);
    EXPECT_EQ(text->obStyle, 9);
}

TEST_F(ContextHexCodesTest, TheRaiseButtonStopsAtTheLimitAndTestsTheManpower) {
    EXPECT_FALSE(Refresh(Cell(978, 0)).visible);  // no complex
    SetPeople(kX, kY, 300000, true);              // limit 5
    Unit* complex = Facility(1, kComplex, kComplexSlot);
    world().RegionAtSlot(1)->popminreserve = 2500.0f;
    EXPECT_FALSE(Refresh(Cell(978, 1)).visible);  // the lowering button: nothing ordered
    complex->pendingOrder.missionCount = 2;
    complex->confirmedOrder.missionCount = 1;
    EXPECT_TRUE(Refresh(Cell(978, 1)).visible);
    OutputRecord raise = Refresh(Cell(978, 0));
    EXPECT_TRUE(raise.visible);
    EXPECT_FALSE(raise.stateBit6);  // 2 - 1 + 1 = 2 levels: 2000 people
    complex->confirmedOrder.missionCount = 0;
    EXPECT_TRUE(Refresh(Cell(978, 0)).stateBit6);  // 3 levels: 3000 people
    complex->pendingOrder.missionCount = 5;
    HapObject* top = Cell(978, 0);
    EXPECT_TRUE(Refresh(top).stateBit6);
    EXPECT_EQ(std::string(StrGet(top->ToolTipGrid)), "Highest level ordered");
}

TEST_F(ContextHexCodesTest, TheMapTagShowsSeenUnitsComplexesEventsAndTheEmptyOption) {
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    const std::uint32_t misc = TheOptions().miscFlags;
    TheOptions().miscFlags &= ~(Options::MiscFlag::bshowmapettemtpy | Options::MiscFlag::bshowmapettzoomout);
    EXPECT_FALSE(RefreshNew({.data = 1297}).visible);  // nothing on the hex
    NewsMarkerGrid()[kY * 20 + kX] = 0x32;              // an event: the low bits
    EXPECT_TRUE(RefreshNew({.data = 1297}).visible);
    NewsMarkerGrid()[kY * 20 + kX] = 0x30;              // only high bits: none
    EXPECT_FALSE(RefreshNew({.data = 1297}).visible);

    // Another region's unit counts only when the player sees it.
    AddClass(60);
    Unit* other = PlaceUnit(50, 60, kX, kY, 2);
    HexAtXY(kX, kY).presenceBits |= 0x1;
    EXPECT_FALSE(RefreshNew({.data = 1297}).visible);
    other->spottedBy.Add(1);
    EXPECT_TRUE(RefreshNew({.data = 1297}).visible);
    other->spottedBy = SlotSet{};
    Facility(2, kComplex, kComplexSlot);  // a complex tags the hex
    EXPECT_TRUE(RefreshNew({.data = 1297}).visible);

    // A held hex without anything: tagged with the option.
    TheInterface().selectedHex = &HexAtXY(9, 9);
    EXPECT_FALSE(RefreshNew({.data = 1297}).visible);
    TheOptions().miscFlags |= Options::MiscFlag::bshowmapettemtpy;
    EXPECT_TRUE(RefreshNew({.data = 1297}).visible);
    HexAtXY(9, 9).ownerSlot = 0;
    EXPECT_FALSE(RefreshNew({.data = 1297}).visible);
    TheInterface().selectedHex = nullptr;
    EXPECT_FALSE(RefreshNew({.data = 1297}).visible);
    TheOptions().miscFlags = misc;
    NewsMarkerGrid()[kY * 20 + kX] = 0;
}

}  // namespace
}  // namespace vt::test
