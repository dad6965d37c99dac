// The unit order codes: the selection's order settings (common option bits, option pictures, the
// marker choices, words by the context id, target categories, unit groups), the facility survey's
// counts and locked buttons, the context unit's state buttons and mission day, the remembered lists'
// sort state, the distance to the destination across the seam, the load room of a transport, the
// strength bar's colours, the upkeep of a unit and of a hex's facilities, and a producing facility class's products, branch and capacity.
#include <iterator>
#include <string>

#include "gui/list_box.h"
#include "gui/slider.h"
#include "screens/display/display_harness.h"
#include "screens/unit_class_figures.h"
#include "shell/options.h"
#include "sim/world_market.h"
#include "regions/region.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/record_heap.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kUnitOrderCodes[] = {
    812,  957,  1026, 1051, 1052, 1053, 1054, 1055, 1058, 1060, 1061, 1062, 1065, 1068, 1187, 1194, 1195, 1196,
    1210, 1211, 1212, 1213, 1214, 1215, 1218, 1230, 1233, 1245, 1247, 1248, 1251, 1252, 1254, 1255, 1256, 1257, 1258, 1293,
    1307, 1318, 1329, 1347, 1348, 1349, 1350, 1351, 1352, 1353, 1354, 1361, 1363, 1379, 1381, 1382, 1383, 1493};

constexpr int kTroops = 30;
constexpr int kTransport = 31;
constexpr int kWorks = 40;

class UnitOrderCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterUnitOrderCodes(Table());
        SetLocalizedList("ordcontact", {"Mixed", "Avoid", "Report", "Pursue"});
        SetLocalizedList("selmaxunits", {"Any", "Few", "Some", "Many", "All"});
        SetLocalizedList("hotspotreq", {"None", "Watch", "Hold"});
        SetLocalizedList("butgrid", {"", "", "", "", "Still being built"});
        SetLocalizedList("productsl", {"Grain", "Fish", "Timber", "Ore", "Oil", "Power", "Steel", "Goods",
                                       "Arms", "Parts", "Fuel"});
        SetLocalizedList("buildmilbranch", {"Army", "Air force", "Navy"});
        AddClass(kTroops, 1, 0).cargoWeight = 3;
        AddClass(kTransport, 2, 1).cargoCapacity = 8;
        world().simulation.unitClassCount = 100;
    }
    void TearDown() override {
        for (const char* list : {"ordcontact", "selmaxunits", "hotspotreq", "butgrid", "productsl", "buildmilbranch"})
            SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }
    // An object whose context unit is the picked unit (context byte 1 = 7).
    OutputRecord OfUnit(const Unit* u, ObjectFields fields) {
        TheInterface().pickedUnit = UnitInterfaceWord(const_cast<Unit*>(u));
        fields.xc[1] = 7;
        return RefreshNew(fields);
    }
    OBLISTBOX* ListWithRow(std::uint32_t& word, bool selected) {
        auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox}));
        list->AddTextRow("row", 1, 0, 0, false, true, true, nullptr);
        if (selected) list->SelectFirstRow();
        word = InterfaceObjectWord(InterfaceHandleKind::kHapObject, static_cast<HapObject*>(list));
        return list;
    }
};

TEST_F(UnitOrderCodesTest, TheTableHoldsTheFamilysCodes) {
    DisplayCodeTable own;
    RegisterUnitOrderCodes(own);
    EXPECT_TRUE(own.Clashes().empty());
    EXPECT_EQ(own.BodyCount(), std::int32_t(std::size(kUnitOrderCodes)));
    for (std::int32_t code : kUnitOrderCodes) EXPECT_TRUE(own.Find(code)) << code;
}

TEST_F(UnitOrderCodesTest, TheOrderSettingsShowTheSelectionsCommonValues) {
    InterfaceState& ui = TheInterface();
    ui.orderFlags = (1u << 11) | (1u << 29);
    struct Bit {
        std::int32_t code;
        bool selected;
    };
    for (const Bit& b : {Bit{1051, true}, Bit{1052, false}, Bit{1053, true}, Bit{1245, false}})
        EXPECT_EQ(RefreshNew({.data = b.code}).selected, b.selected) << b.code;

    // The contact option (field 7): frame value + 1, the value, the word value + 1; unset: nothing.
    ui.orderOptions[7] = 2;
    HapObject* contact = Add({.type = kHapTypeBitmap, .data = 1054});
    OutputRecord out = Refresh(contact);
    EXPECT_EQ(out.frame, 3);
    EXPECT_EQ(contact->value, 2);
    EXPECT_EQ(out.toolTip, "Pursue");
    ui.orderOptions[7] = InterfaceState::kSummaryMixed;
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 1493}).toolTip, "Mixed");

    // The marker choices: frame and value the choice, the tip its word; a choice past its words
    // keeps the tip.
    ui.hotspotDefaults[0] = 3;
    ui.hotspotDefaults[3] = 7;
    OutputRecord most = RefreshNew({.type = kHapTypeBitmap, .data = 1347});
    EXPECT_EQ(most.frame, 3);
    EXPECT_EQ(most.toolTip, "Many");
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 1350}).toolTip, "");

    // Words by the context id; an id outside the list shows nothing.
    EXPECT_EQ(RefreshNew({.data = 1351, .udef = 4}).text, "All");
    EXPECT_EQ(RefreshNew({.data = 1354, .udef = 1}).text, "Watch");
    EXPECT_FALSE(RefreshNew({.data = 1354, .udef = 3}).hasText);
    EXPECT_FALSE(RefreshNew({.data = 1351, .udef = -1}).hasText);

    // A target category: locked when nobody engages it, selected when all have it.
    ui.selectionAbilities = 0x5;
    ui.targetCategories = 0x4;
    struct Category {
        std::int32_t id;
        bool locked, selected;
    };
    for (const Category& k : {Category{0, false, false}, Category{1, true, false}, Category{2, false, true},
                              Category{40, true, false}}) {
        OutputRecord cat = RefreshNew({.data = 1055, .udef = k.id});
        EXPECT_EQ(cat.stateBit6, k.locked) << k.id;
        EXPECT_EQ(cat.selected, k.selected) << k.id;
    }

    // The unit groups' counts; a group number outside the records shows nothing.
    ui.unitGroups[5].memberCount = 12;
    EXPECT_EQ(RefreshNew({.data = 812, .udef = 5}).intValue, 12);
    EXPECT_EQ(RefreshNew({.data = 812, .udef = kUnitGroups}).intValue, kDisplayNoInt);
    EXPECT_EQ(RefreshNew({.data = 812, .udef = -1}).intValue, kDisplayNoInt);

    ui.orderFlagsShown = 1;
    EXPECT_TRUE(RefreshNew({.data = 1058}).selected);
    EXPECT_TRUE(RefreshNew({.data = 1061}).visible);
    ui.orderFlagsShown = 0;
    EXPECT_FALSE(RefreshNew({.data = 1061}).visible);
    EXPECT_TRUE(RefreshNew({.data = 1361}).stateBit6);  // no context unit
}

TEST_F(UnitOrderCodesTest, TheSurveyShowsItsCountsAndLocksTheButtonsWithoutAHolder) {
    InterfaceState& ui = TheInterface();
    ui.surveyActiveCount = 4;
    ui.surveyListedCount = 6;
    ui.surveyConstructionCount = 1;
    ui.surveyStandingDownCount = 2;
    EXPECT_EQ(RefreshNew({.data = 1247}).intValue, 4);
    EXPECT_EQ(RefreshNew({.data = 1248}).intValue, 6);
    EXPECT_EQ(RefreshNew({.data = 1251}).intValue, 1);
    EXPECT_EQ(RefreshNew({.data = 1252}).intValue, 2);
    for (std::int32_t code : {1254, 1255, 1256, 1257}) EXPECT_TRUE(RefreshNew({.data = code}).stateBit6) << code;
    EXPECT_FALSE(RefreshNew({.data = 1258}).visible);

    AddFacilityClass(kWorks);
    Unit* works = AddFacilityUnit(1, kWorks, 3, 3, 0);
    const std::uint32_t word = UnitInterfaceWord(works);
    ui.surveyBestInactive = ui.surveyWeakestActive = ui.surveyWeakestInstance = ui.surveyWeakestConstruction = word;
    ui.surveySiteHex = HexCoord(0, 4).Packed();  // only the row half: still a site
    for (std::int32_t code : {1254, 1255, 1256, 1257}) EXPECT_FALSE(RefreshNew({.data = code}).stateBit6) << code;
    EXPECT_TRUE(RefreshNew({.data = 1258}).visible);
    ui.surveyWeakestActive = word + 1;  // a word that names nothing
    EXPECT_TRUE(RefreshNew({.data = 1255}).stateBit6);
}

TEST_F(UnitOrderCodesTest, TheStateButtonsFollowThePendingOrder) {
    Unit* u = PlaceUnit(1, kTroops, 4, 4, 1, 0.5f);
    struct Case {
        const char* what;
        std::uint32_t state, flags;
        bool outOfService, inService, running, runningAny, standingDown, held0, held1;
    };
    const std::uint32_t b29 = 1u << 29, b30 = 1u << 30, b31 = 1u << 31;
    const Case cases[] = {
        {"active", 0, 0, false, true, false, false, false, false, false},
        {"in reserve", kOrderStateInactive, 0, true, false, false, false, false, false, false},
        {"incomplete running", 0x2, b31, false, true, true, true, false, false, false},
        {"incomplete running held", 0x2, b31 | b30, false, true, false, true, false, true, false},
        {"standing down", 0, b29, false, true, false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        u->pendingOrder.orderState = c.state;
        u->pendingOrder.orderFlags = c.flags;
        EXPECT_EQ(OfUnit(u, {.data = 1210}).visible, c.outOfService);
        EXPECT_EQ(OfUnit(u, {.data = 1211}).visible, c.inService);
        EXPECT_EQ(OfUnit(u, {.data = 1212}).visible, c.running);
        EXPECT_EQ(OfUnit(u, {.data = 1214}).visible, c.runningAny);
        EXPECT_EQ(OfUnit(u, {.data = 1215}).visible, c.standingDown);
        // Code 1213: the two halves show opposite states while the work is held, none otherwise.
        EXPECT_EQ(OfUnit(u, {.data = 1213, .udef = 0}).visible, c.held0);
        EXPECT_EQ(OfUnit(u, {.data = 1213, .udef = 1}).visible, (c.flags & b30) != 0 && !c.held0);
    }
    u->strength = 1.0f;
    u->pendingOrder.orderFlags = b30;
    EXPECT_FALSE(OfUnit(u, {.data = 1213, .udef = 0}).visible);
    EXPECT_TRUE(OfUnit(u, {.data = 1213, .udef = 1}).visible);

    // Code 1210 on a unit whose confirmed copy is still being built: locked with its tip.
    u->pendingOrder = UnitOrder{};
    u->confirmedOrder.orderState = 0x2;
    TheInterface().pickedUnit = UnitInterfaceWord(u);
    HapObject* button = Add({.data = 1210, .xc = {0, 7, 0, 0}});
    OutputRecord out = Refresh(button);
    EXPECT_FALSE(out.visible);
    EXPECT_TRUE(out.stateBit6);
    EXPECT_EQ(std::string(StrGet(button->ToolTipGrid)), "Still being built");
    EXPECT_FALSE(RefreshNew({.data = 1210}).visible);  // no context unit

    // The mission's day: shown with a mission and its minute.
    world().simulation.startDate = 40000;
    u->pendingOrder.missionWord = 3;
    EXPECT_FALSE(OfUnit(u, {.data = 1363}).visible);
    u->orderMinute = 3 * 1440 + 100;
    EXPECT_EQ(OfUnit(u, {.data = 1363}).intValue, std::int32_t(GameDate::AtElapsedMinutes(40000, 3 * 1440 + 100).dayNumber));
}

TEST_F(UnitOrderCodesTest, TheRememberedListsShowTheirSortAndRows) {
    InterfaceState& ui = TheInterface();
    EXPECT_FALSE(RefreshNew({.data = 1026}).visible);  // no list
    EXPECT_FALSE(RefreshNew({.data = 1194}).visible);
    OBLISTBOX* list = ListWithRow(ui.buildPanelList, false);
    list->sortFlags[0] = 1;
    OutputRecord out = RefreshNew({.data = 1026});
    EXPECT_TRUE(out.visible);
    EXPECT_FALSE(out.stateBit6);
    list->Clear(false);
    list->sortFlags[0] = 0;
    out = RefreshNew({.data = 1026});
    EXPECT_FALSE(out.visible);
    EXPECT_TRUE(out.stateBit6);
}

TEST_F(UnitOrderCodesTest, TheDistanceCrossesTheSeamTheShortWay) {
    MakeMap(20, 20, true);
    world().mapHeader.hexScale = 10;
    Unit* u = PlaceUnit(1, kTroops, 1, 5, 1);
    EXPECT_FALSE(RefreshNew({.data = 957}).visible);  // no context unit
    EXPECT_EQ(OfUnit(u, {.data = 957}).intValue, 0);  // no destination
    u->pendingOrder.destination = HexCoord(19, 5);
    EXPECT_EQ(OfUnit(u, {.data = 957}).intValue, 20);  // two columns across the seam
    u->pendingOrder.destination = HexCoord(5, 5);
    EXPECT_EQ(OfUnit(u, {.data = 957}).intValue, 40);
    u->x = u->y = 0;
    EXPECT_EQ(OfUnit(u, {.data = 957}).intValue, 0);  // standing nowhere
}

TEST_F(UnitOrderCodesTest, ATransportCountedInQuartersCarriesAQuarterOfItsPlaces) {
    InterfaceState& ui = TheInterface();
    Unit* carrier = PlaceUnit(1, kTransport, 4, 4, 1);
    Unit* troops = PlaceUnit(2, kTroops, 4, 4, 1);
    std::uint32_t sourceWord = 0, panelWord = 0;
    ListWithRow(sourceWord, true);
    ListWithRow(panelWord, false);
    ui.sourceUnitList = sourceWord;
    ui.unitsPanelList = panelWord;
    EXPECT_FALSE(OfUnit(carrier, {.data = 1195}).visible);  // the panel's list has no chosen row
    static_cast<OBLISTBOX*>(ResolveInterfaceObjectWord(InterfaceHandleKind::kHapObject, panelWord))->SelectFirstRow();
    OutputRecord none = OfUnit(carrier, {.data = 1195});
    EXPECT_TRUE(none.visible);
    EXPECT_TRUE(none.stateBit6);  // no unit chosen to load
    ui.panelSelection[0] = std::int32_t(UnitInterfaceWord(troops));
    struct Case {
        const char* what;
        std::uint8_t category, kind;
        bool wholeUnits;
        bool cannotLoad;
    };
    // 8 places, 3 needed: a quarter (2) is too few for an air or kind-8 transport counted whole.
    const Case cases[] = {{"air, in quarters", 1, 2, true, true},
                          {"army, counted whole", 0, 2, true, false},
                          {"army of kind 8", 0, 8, true, true},
                          {"air, not in quarters", 1, 2, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitClass& cls = world().unitClasses[kTransport];
        cls.category = c.category;
        cls.kind = c.kind;
        cls.classFlags = c.wholeUnits ? UnitClass::ClassFlag::wholeUnits : 0u;
        EXPECT_EQ(OfUnit(carrier, {.data = 1195}).stateBit6, c.cannotLoad);
        EXPECT_EQ(OfUnit(carrier, {.data = 1196}).stateBit6, c.cannotLoad);
    }
    // Room taken by what it carries: 8 - 2 x 3 = 2 places left.
    world().unitClasses[kTransport].classFlags = 0;
    Unit* aboard = AddUnit(3, kTroops, 0, 0, 1, 2.0f);
    aboard->unitClass = kTroops;
    carrier->firstCarried = aboard->Handle();
    aboard->carrier = carrier->Handle();
    EXPECT_TRUE(OfUnit(carrier, {.data = 1195}).stateBit6);
}

TEST_F(UnitOrderCodesTest, TheStrengthBarIsFullyRedAtHalfReadinessTimesStrength) {
    Unit* u = PlaceUnit(1, kTroops, 4, 4, 1);
    TheOptions().optioncolors[3] = 0xff00ff00u;
    struct Case {
        float strength, target, readiness;
        std::uint32_t flags;
        std::uint32_t second;
    };
    // Readiness = readiness x quality (1) x 1.1 x 1.5 (no damage), capped at 1.
    const Case cases[] = {
        {0.5f, 1.0f, 1.0f, 0, 0xffff0000u},          // 1 x 0.5: full red
        {1.0f, 1.0f, 0.3f, 0, 0xffff0000u},          // 0.495 x 1
        {1.0f, 1.0f, 1.0f, 0, 0xff000000u},          // whole: black
        {1.0f, 0.0f, 1.0f, 0, 0xff000000u},          // no size to reach: counted whole
        {1.0f, 1.0f, 1.0f, 1u << 29, 0xffff0000u},   // standing down: pure red
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        u->strength = c.strength;
        u->targetSize = c.target;
        u->readiness = c.readiness;
        u->quality = 1.0f;
        u->pendingOrder.orderFlags = c.flags;
        TheInterface().pickedUnit = UnitInterfaceWord(u);
        HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 1307, .xc = {0, 7, 0, 0}});
        OutputRecord out = Refresh(bar);
        EXPECT_TRUE(out.visible);
        EXPECT_EQ(bar->fillOverride, 0xff00ff00u);
        EXPECT_EQ(bar->frameOverride, c.second);
    }
    u->unitFlags |= kUnitCovert;
    EXPECT_FALSE(OfUnit(u, {.type = kHapTypeSlideBar, .data = 1307}).visible);
}

TEST_F(UnitOrderCodesTest, AProducingClassShowsItsProductsBranchAndCapacity) {
    UnitClass& works = AddFacilityClass(kWorks);
    works.classFlags2 |= UnitClass::ClassFlag2::outputFacility;
    UnitOutputTable& table = *NewRecord<UnitOutputTable>();
    table = UnitOutputTable{};
    table.values[3] = 2.0f;
    table.values[6] = 5.0f;
    table.values[8] = 5.0f;
    works.outputTable = &table;
    works.inputMask = (1u << 1) | (1u << 6) | (1u << 9);
    struct Case {
        std::int32_t n;
        bool shown;
        std::int32_t frame;
    };
    TheInterface().pickedClass = &works;  // the context class by context byte 1 = 4
    for (const Case& k : {Case{0, true, 1}, Case{2, true, 9}, Case{3, false, 0}, Case{4, false, 0}}) {
        OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 1318, .udef = k.n, .xc = {0, 4, 0, 0}});
        EXPECT_EQ(out.visible, k.shown) << k.n;
        if (k.shown) {
            EXPECT_EQ(out.frame, k.frame) << k.n;
        }
    }
    // Code 1381: the largest output, the first on ties.
    OutputRecord main = RefreshNew({.type = kHapTypeBitmap, .data = 1381, .udef = kWorks});
    EXPECT_EQ(main.frame, 6);
    EXPECT_EQ(main.toolTip, "Steel");
    table = UnitOutputTable{};
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1381, .udef = kWorks}).visible);
    works.outputTable = nullptr;

    // The build branch of a base that builds units.
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 1329, .udef = kWorks}).visible);
    works.classFlags2 |= UnitClass::ClassFlag2::base;
    works.aircraftCapacity = 2;
    works.classFlags |= UnitClass::ClassFlag::airBaseOrCarrier;
    OutputRecord branch = RefreshNew({.type = kHapTypeBitmap, .data = 1329, .udef = kWorks});
    EXPECT_EQ(branch.frame, 1);
    EXPECT_EQ(branch.toolTip, "Air force");
    works.classFlags2 |= UnitClass::ClassFlag2::navalBase;
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 1329, .udef = kWorks}).frame, 2);
    works.garrisonSize = 6;
    EXPECT_EQ(RefreshNew({.data = 1379, .udef = kWorks}).intValue, 6);
}

TEST_F(UnitOrderCodesTest, ThePickedUnitsClassIsLockedWhereTheRegionCannotBuildIt) {
    EXPECT_FALSE(RefreshNew({.data = 1218}).visible);  // no picked unit
    Unit* u = PlaceUnit(1, kTroops, 4, 4, 1);
    TheInterface().pickedUnit = UnitInterfaceWord(u);
    EXPECT_TRUE(RefreshNew({.data = 1218}).stateBit6);
    world().unitClasses[kTroops].knownBy.Add(1);
    EXPECT_FALSE(RefreshNew({.data = 1218}).stateBit6);
    world().unitClasses[kTroops].classFlags2 |= UnitClass::ClassFlag2::notOrderable;
    EXPECT_FALSE(RefreshNew({.data = 1218}).visible);
}

}  // namespace
}  // namespace vt::test

namespace vt::test {
namespace {

// A unit's upkeep is its class figure at its owner's prices; a hex's is the sum over its active,
// standing, uncarried facilities at the hex owner's prices, whoever owns them.
TEST_F(UnitOrderCodesTest, UpkeepIsTheClassFigureAtTheOwnersOrTheHexOwnersPrices) {
    WorldMarket& market = *world().worldMarket;
    market.wmrelrate = 1.5f;
    for (int k = 0; k < 22; ++k) market.battstrdefault[k] = 10.0f;
    world().mapHeader.areaFactor = 256.0f;
    for (int slot = 1; slot <= 2; ++slot) {
        world().RegionAtSlot(slot)->gdpc = 4.0f * float(slot * slot);
        world().RegionAtSlot(slot)->wealthFactor = 1.0f + 0.5f * float(slot);
    }
    UnitClass& works = AddFacilityClass(kWorks);
    works.baseCost = 2.0e6f;
    HexAtXY(3, 3).ownerSlot = 1;
    Unit* own = AddFacilityUnit(1, kWorks, 3, 3, 0, 1.0f, 1);
    Unit* foreign = AddFacilityUnit(2, kWorks, 3, 3, 1, 0.5f, 2);
    Unit* idle = AddFacilityUnit(3, kWorks, 3, 3, 2, 1.0f, 1);
    idle->pendingOrder.orderState |= kOrderStateInactive;
    Unit* carried = AddFacilityUnit(4, kWorks, 3, 3, 3, 1.0f, 1);
    carried->carrier = own->Handle();
    AddFacilityUnit(5, kWorks, 3, 3, 4, 1.0f, 1)->unitFlags |= kUnitDestroyed;

    const float atOwn = ClassYearlyUpkeep(works, 1, 1.0f);
    const float foreignAtTwo = ClassYearlyUpkeep(works, 2, 0.5f);
    ASSERT_GT(atOwn, 0.0f);
    ASSERT_NE(foreignAtTwo, ClassYearlyUpkeep(works, 1, 0.5f));  // the two regions' prices differ
    TheOptions().panelFlags |= Options::PanelFlag::dayannual;  // figures a day
    EXPECT_FLOAT_EQ(OfUnit(foreign, {.data = 1230}).floatValue, foreignAtTwo / 365.0f);
    TheInterface().pickedUnit = 0;
    EXPECT_FALSE(RefreshNew({.data = 1230, .xc = {0, 7}}).visible);  // no context unit

    TheInterface().selectedHex = &HexAtXY(3, 3);
    TheOptions().panelFlags &= ~Options::PanelFlag::dayannual;
    EXPECT_FLOAT_EQ(RefreshNew({.data = 1233}).floatValue, atOwn + ClassYearlyUpkeep(works, 1, 0.5f));
    TheInterface().selectedHex = &HexAtXY(5, 5);
    EXPECT_EQ(RefreshNew({.data = 1233}).floatValue, 0.0f);  // no facility there
    TheInterface().selectedHex = nullptr;
    EXPECT_EQ(RefreshNew({.data = 1233}).floatValue, 0.0f);
}

}  // namespace
}  // namespace vt::test
