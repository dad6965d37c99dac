// The unit, design, research and news item codes: the status words of a unit by its order words
// and its hex, its strength; a design's name, cost terms at the region's prices and the base
// facility it needs; a research project's kind pictures, progress, name and state; a Tech's
// category and text; a news item's date, reporter, text and seen mark. A value column,
// prerequisite or reporter seat outside its table shows nothing.
#include <cmath>
#include <set>
#include <string>

#include "gui/slider.h"
#include "gui/word_list.h"
#include "regions/research.h"
#include "screens/display/display_harness.h"
#include "sim/world_market.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/tech.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kDesignCodes[] = {33,  34,  69,  123, 126, 127, 128, 129, 130, 175, 178, 202, 204,
                                     205, 206, 209, 211, 212, 213, 214, 215, 216, 217, 222, 223, 285};

constexpr std::uint16_t kTank = 30;
constexpr std::uint16_t kDepot = 31;
constexpr std::uint16_t kFrigate = 32;
// Both base classes lie between the class counts 21000 and 22000. A test can therefore put them
// beyond the table by lowering the count, while the three classes above stay inside it.
constexpr std::uint32_t kDepotBase = 21006;  // complex-kind bit 2
constexpr std::uint32_t kHarbourBase = 21004;  // bit 3, which outranks bit 2

// Fixture for the unit, design, research and news codes. Each Of... helper sets the interface
// field that a context kind reads, then refreshes a new object whose xc[1] names that kind: 8 for
// the panel's unit, 4 for the picked class, 1 for the panel's research project and 13 for the
// popup's item.
class DesignCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterDesignCodes(Table());
        // The codes pick words by position, so the order of these lists matters to the expected
        // texts.
        SetLocalizedList("ugstatshort", {"Active", "Reserve", "Building", "Standing down", "Held", "Paused", "Fitting"});
        SetLocalizedList("departments", {"Land", "Production", "Research", "Treasury", "State", "Operations",
                                         "Defence", "Units", "Missiles"});
        // Only entry 7 has a word; it is the one code 205 shows for an item without a title.
        SetLocalizedList("emailcontrols", {"", "", "", "", "", "", "", "(no text)"});
        SetLocalizedList("techcategory", {"Land", "Air", "Sea", "Missiles", "Industry", "Society", "Space"});
        SetLocalizedList("milclass", {"Infantry", "Armour", "Artillery"});
        // Must be above 21006, or the base facilities named below would lie beyond the table.
        world().simulation.unitClassCount = 22000;
        world().simulation.techCount = 20;
        GameDate today{};
        today.year = 2000;
        today.month = 1;
        today.day = 1;
        // Fills dayNumber from the year, month and day, so it has to run before the number is
        // read.
        today.ComputeDayNumber();
        world().simulation.currentDate = today.dayNumber;
        WorldMarket& market = *world().worldMarket;
        // The price index, default sizes and wealth factor are chosen for easy arithmetic. Size 4
        // for kind 1 has the root 2, which enters both the money column and the build effort.
        market.wmrelrate = 1.5f;
        market.battstrdefault[1] = 4.0f;
        market.battstrdefault[2] = 0.5f;
        Class(kTank, "Tank", 1, 0).baseCost = 2.0f;
        Class(kFrigate, "Frigate", 2, 2);
        UnitClass& depot = Class(kDepot, "Depot", 1, 0);
        depot.classFlags |= UnitClass::ClassFlag::facility;
        // 0x4 is bit 2 alone, which leads to the motor pool.
        depot.complexKinds = 0x4;
        Class(kDepotBase, "Motor pool", 1, 0).buildTime = 3.0f;
        Class(kHarbourBase, "Harbour", 2, 2).buildTime = 5.0f;
        local().wealthFactor = 2.0f;
        world().simulation.viewFlags = 0;
    }
    // Empties the localized lists again, since they are not part of the world the fixture works
    // on.
    void TearDown() override {
        for (const char* list : {"ugstatshort", "departments", "emailcontrols", "techcategory", "milclass"})
            SetLocalizedList(list, {});
        DisplayHarness::TearDown();
    }

    Region& local() { return *world().RegionAtSlot(1); }
    // Hexes are stored row by row, so (4, 6) is entry 6 x width + 4. There is no bounds check: x
    // and y must lie on the map.
    Hex& At(int x, int y) { return world().hexes[y * world().mapHeader.width + x]; }
    // A design of the 1990s.
    UnitClass& Class(std::uint32_t index, const char* name, std::uint8_t kind, std::uint8_t category) {
        UnitClass& c = NamedClass(index, name, kind, category);
        // Counted from 1900, so with the date set to 2000 a design is 10 years old. The money
        // column depends on this age.
        c.introYear = 90;
        return c;
    }
    // Only x is set here. The tests pair the unit with hexes of row 6, as with At(5, 6) for x = 5.
    Unit* AddUnit(std::uint16_t classId, int x = 4) {
        Unit* u = ListedUnit(classId);
        u->x = std::int16_t(x);
        u->strength = 2.5f;
        return u;
    }
    // An object whose context unit is the units panel's.
    OutputRecord OfUnit(const Unit* unit, std::int32_t code, std::int32_t type = kHapTypeString) {
        // A null unit becomes word 0, which leaves the object without a context unit.
        TheInterface().panelUnit = unit ? UnitInterfaceWord(unit) : 0;
        return RefreshNew({.type = type, .data = code, .xc = {0, 8, 0, 0}});
    }
    OutputRecord OfClass(std::uint32_t index, std::int32_t code, std::int32_t udef = 0) {
        // The index is used unchecked, so it must be within the class array. A test for a missing
        // class has to refresh an object without this helper.
        TheInterface().pickedClass = &world().unitClasses[index];
        return RefreshNew({.data = code, .udef = udef, .xc = {0, 4, 0, 0}});
    }
    // Puts the project on list 1, the list of the local region's slot. What item means follows the
    // kind: a tech's number or a unit class's index.
    ResearchProject* Project(std::uint8_t kind, std::int32_t item) {
        ResearchProject* p = NewRecord<ResearchProject>();
        p->kind = kind;
        p->item = item;
        world().researchLists[1].PushBack(p);
        return p;
    }
    OutputRecord OfProject(const ResearchProject* p, std::int32_t code, std::int32_t type = kHapTypeString) {
        // The project is named by its handle word, not by a pointer, just as a panel selection
        // holds it.
        TheInterface().panelSelection[0] = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kResearchProject, p));
        return RefreshNew({.type = type, .data = code, .xc = {0, 1, 0, 0}});
    }
    OutputRecord OfItem(NewsItem* item, std::int32_t code, std::int32_t type = kHapTypeString) {
        TheInterface().popupItem = item;
        return RefreshNew({.type = type, .data = code, .xc = {0, 13, 0, 0}});
    }
};

// Compares sets, so a missing code and an extra one both fail, and the message shows which. The
// loop at the end checks that the game's own table has the codes too.
TEST_F(DesignCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kDesignCodes), std::end(kDesignCodes));
    DisplayCodeTable alone;
    RegisterDesignCodes(alone);
    EXPECT_EQ(RegisteredCodes(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(DesignCodesTest, TheStatusWordFollowsTheOrderWordsAndTheHex) {
    Unit* carrier = AddUnit(kFrigate);
    // The hex at x = 4 counts as settled and the one at x = 5 does not. That alone turns
    // "Building" into "Fitting" for the same order words.
    At(4, 6).spreadLevel = 3;
    At(5, 6).spreadLevel = 0;
    struct Case {
        const char* name;
        std::uint32_t state, flags;
        bool carried, destroyed;
        int x;
        const char* word;
    };
    // The word depends on state and flag bits together. Bit 30 means "Held" for an active unit but
    // "Paused" beside bit 31 on an incomplete one, and bit 29 turns an inactive unit from
    // "Reserve" into "Standing down". A carried or destroyed unit shows "Reserve" although its
    // order words are 0, and the destroyed one does so on the unsettled hex as well.
    const Case cases[] = {
        {"active", 0, 0, false, false, 4, "Active"},
        {"active with work held", 0, 1u << 30, false, false, 4, "Held"},
        {"carried without flag bits on a normal hex", 0, 0, true, false, 4, "Reserve"},
        {"in reserve", kOrderStateInactive, 0, false, false, 4, "Reserve"},
        {"standing down", kOrderStateInactive, 1u << 29, false, false, 4, "Standing down"},
        {"held in production", kOrderStateIncomplete | kOrderStateInactive, 3u << 30, false, false, 4, "Paused"},
        {"in production", kOrderStateIncomplete | kOrderStateInactive, 1u << 31, false, false, 4, "Building"},
        {"in production off the settled land", kOrderStateIncomplete | kOrderStateInactive, 1u << 31, false, false,
         5, "Fitting"},
        {"destroyed", 0, 0, false, true, 5, "Reserve"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Unit* unit = AddUnit(kTank, k.x);
        // The order words are written straight into the pending order, since that is the copy the
        // status is read from.
        unit->pendingOrder.orderState = k.state;
        unit->pendingOrder.orderFlags = k.flags;
        if (k.carried) unit->carrier = carrier->Handle();
        if (k.destroyed) unit->unitFlags |= kUnitDestroyed;
        const OutputRecord out = OfUnit(unit, 126);
        EXPECT_TRUE(out.visible);
        EXPECT_EQ(out.text, k.word);
        // Strength does not depend on the status: it is shown for each case, the destroyed unit
        // included.
        EXPECT_FLOAT_EQ(OfUnit(unit, 123).floatValue, 2.5f);
    }
    // Without a unit both codes hide and write neither text nor number. kDisplayNoFloat is the
    // value left when nothing was written.
    for (std::int32_t code : {123, 126}) {
        const OutputRecord none = OfUnit(nullptr, code);
        EXPECT_FALSE(none.visible) << code;
        EXPECT_FALSE(none.hasText) << code;
        EXPECT_EQ(none.floatValue, kDisplayNoFloat) << code;
    }
}

// The obUdef picks the column: 0 money, 1 product6Cost, 2 materialA, 3 materialB. The three
// product columns add 0.09 to a cost that is not 0, so 1.25 becomes 1.34 and 4 becomes 4.09.
TEST_F(DesignCodesTest, ValueColumnsAreTheCostTermsAtTheRegionsPrices) {
    UnitClass& tank = world().unitClasses[kTank];
    tank.product6Cost = 0.0f;  // a column of exactly 0 shows 0, not 0.09
    tank.materialA = 1.25f;
    tank.materialB = 4.0f;
    // Money: (1 + 0.1 x 10 years) x wealth 2 x price index 1.5 x (2 + 0.09) x sqrt(default size 4).
    EXPECT_NEAR(OfClass(kTank, 128, 0).floatValue, 2.0f * 2.0f * 1.5f * 2.09f * 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(OfClass(kTank, 128, 1).floatValue, 0.0f);
    EXPECT_FLOAT_EQ(OfClass(kTank, 128, 2).floatValue, 1.34f);
    EXPECT_FLOAT_EQ(OfClass(kTank, 128, 3).floatValue, 4.09f);
    // Product 10 is halved for ships of a kind other than 8, not for kind 8.
    UnitClass& frigate = world().unitClasses[kFrigate];
    frigate.materialB = 4.0f;
    // (4 + 0.09) / 2 = 2.045: the halving comes after the 0.09 is added. Halving first would give
    // 2.09.
    EXPECT_FLOAT_EQ(OfClass(kFrigate, 128, 3).floatValue, 2.045f);
    frigate.kind = 8;
    EXPECT_FLOAT_EQ(OfClass(kFrigate, 128, 3).floatValue, 4.09f);
    // The world organisation's record prices at the world price index; a column outside 0..3 shows nothing.
    TheInterface().pickedClass = &tank;
    // In place of the region's wealth 2 the price index 1.5 enters a second time: 2 x 1.5 x 1.5 x
    // 2.09 x 2 = 18.81, against 25.08 for the local region. The picked class is set back to the
    // tank first, because the last OfClass call left the frigate there.
    EXPECT_NEAR(RefreshNew({.data = 128, .xc = {98, 4, 0, 0}}).floatValue, 2.0f * 1.5f * 1.5f * 2.09f * 2.0f, 1e-4f);
    for (std::int32_t udef : {-1, 4}) EXPECT_EQ(OfClass(kTank, 128, udef).floatValue, kDisplayNoFloat) << udef;
    EXPECT_FLOAT_EQ(OfClass(kTank, 127).floatValue, 0.0f);
}

// For a facility, 129 and 130 read the base class that its complexKinds bits lead to, not the
// facility's own record.
TEST_F(DesignCodesTest, AFacilityShowsItsBaseFacilityUnlessTheHexHasAComplex) {
    UnitClass& depot = world().unitClasses[kDepot];
    world().unitClasses[kDepotBase].materialA = 1.0f;
    // 1 + 0.09, the cost of the motor pool. The depot's own materialA was not set.
    EXPECT_FLOAT_EQ(OfClass(kDepot, 129, 2).floatValue, 1.09f);
    // Build effort: the base's build time x the root of its default size 4, at least 2.
    EXPECT_FLOAT_EQ(OfClass(kDepot, 130).floatValue, 6.0f);
    world().unitClasses[kDepotBase].buildTime = 0.5f;
    // 0.5 x 2 = 1 is below the floor, so 2 is shown.
    EXPECT_FLOAT_EQ(OfClass(kDepot, 130).floatValue, 2.0f);
    // Bit 3 outranks bit 2; a class without bits needs class 0, which names nothing here.
    depot.complexKinds = 0xC;
    EXPECT_FALSE(OfClass(kDepot, 178).visible);  // no context hex
    TheInterface().selectedHex = &At(4, 6);
    const OutputRecord harbour = OfClass(kDepot, 178);
    EXPECT_TRUE(harbour.visible);
    // 5 is the harbour's build time. The motor pool's now stands at 0.5, so the number tells which
    // base was chosen.
    EXPECT_FLOAT_EQ(harbour.floatValue, 5.0f);
    world().simulation.unitClassCount = 21000;  // the base classes lie beyond the table
    EXPECT_EQ(OfClass(kDepot, 129, 2).floatValue, kDisplayNoFloat);
    // The count goes back up before the complex is added, so that the zeros below come from the
    // complex. A base beyond the table would give kDisplayNoFloat, not 0.
    world().simulation.unitClassCount = 22000;
    // A complex on the hex: nothing to build.
    Unit* complex = AddUnit(kDepot);
    // The flag word is replaced as a whole. A complex needs the facility flag and the complex
    // slot, and it must be linked to the selected hex to be found there.
    complex->unitFlags = kUnitFacility;
    complex->facilitySlot = kComplexSlot;
    At(4, 6).LinkUnit(complex);
    EXPECT_FLOAT_EQ(OfClass(kDepot, 130).floatValue, 0.0f);
    EXPECT_FLOAT_EQ(OfClass(kDepot, 178).floatValue, 0.0f);
}

// Goes through the codes that name a design or count it, each with an input that names nothing.
TEST_F(DesignCodesTest, DesignNamesKindsPrerequisitesAndTheActiveCountOfTheModesClass) {
    EXPECT_EQ(OfClass(kTank, 33).text, "Tank");
    // A design with no base quantity reads the same as no design at all: "--".
    world().unitClasses[kTank].baseQuantity = 0;  // not in use
    EXPECT_EQ(OfClass(kTank, 33).text, "--");
    EXPECT_EQ(RefreshNew({.data = 33, .udef = -3}).text, "--");
    // The tank's kind, 1, is the index into the milclass words.
    EXPECT_EQ(OfClass(kTank, 285).text, "Armour");
    EXPECT_FALSE(RefreshNew({.data = 285, .udef = -1}).visible);

    world().techs[7].defined = 2;
    StrSet(world().techs[7].name, "Gas turbines");
    // Only entry 1 holds a tech, so ids 0 and 2 find an empty entry and -1 lies outside the array;
    // each hides.
    world().unitClasses[kTank].prerequisites[1] = 7;
    const OutputRecord named = OfClass(kTank, 209, 1);
    EXPECT_TRUE(named.visible);
    EXPECT_EQ(named.text, "Gas turbines");
    for (std::int32_t udef : {0, 2, -1}) EXPECT_FALSE(OfClass(kTank, 209, udef).visible) << udef;

    world().unitClasses[kTank].localActive = 12;
    // Code 34 takes the class from the screen's mode. 30000 is above the class count, so no text
    // is written.
    Screen().mode = kTank;
    EXPECT_EQ(RefreshNew({.data = 34}).text, "(12)");
    Screen().mode = 30000;
    EXPECT_FALSE(RefreshNew({.data = 34}).hasText);
    Screen().mode = 0;
}

// Both codes words are tested at 0x80. Selected needs the bit in orderFlags and in
// targetCategories; the mark needs it in orderFlags but not in targetCategories. With the bit
// missing from orderFlags neither is given.
TEST_F(DesignCodesTest, TheSummarysBit7MarksAndSelects) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::uint32_t options, categories;
        bool selected, mark;
    };
    for (const Case& k : {Case{0x80, 0x80, true, false}, Case{0x80, 0, false, true}, Case{0, 0x80, false, false}}) {
        ui.orderFlags = k.options;
        ui.targetCategories = k.categories;
        const OutputRecord out = RefreshNew({.data = 175});
        EXPECT_EQ(out.selected, k.selected) << k.options << " " << k.categories;
        EXPECT_EQ(out.stateBit6, k.mark) << k.options << " " << k.categories;
    }
}

// Uses one tech project and one design project, so each picture code can be checked against the
// kind it must hide for.
TEST_F(DesignCodesTest, ResearchProjectsShowTheirKindProgressNameAndState) {
    Tech& tech = world().techs[5];
    tech.defined = 3;
    tech.days = 40.0f;
    StrSet(tech.name, "Radar");
    ResearchProject* radar = Project(ResearchProject::kTech, 5);
    radar->remaining = 30.0f;
    ResearchProject* design = Project(ResearchProject::kUnitDesign, kFrigate);

    OutputRecord techPicture = OfProject(radar, 211, kHapTypeBitmap);
    EXPECT_TRUE(techPicture.visible);
    // The picture's frame is the tech's defined value.
    EXPECT_EQ(techPicture.frame, 3);
    EXPECT_FALSE(OfProject(radar, 212, kHapTypeBitmap).visible);
    const OutputRecord designPicture = OfProject(design, 212, kHapTypeBitmap);
    EXPECT_TRUE(designPicture.visible);
    EXPECT_EQ(designPicture.frame, 2);  // the frigate's kind
    EXPECT_FALSE(OfProject(design, 211, kHapTypeBitmap).visible);
    EXPECT_EQ(OfProject(radar, 214).text, "Radar");

    // The bar is added by hand because the result is read from the slider itself, not from the
    // output record. Its selection must be set before the refresh.
    HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 213, .xc = {0, 1, 0, 0}});
    TheInterface().panelSelection[0] = std::int32_t(InterfaceObjectWord(InterfaceHandleKind::kResearchProject, radar));
    Refresh(bar);
    auto* slider = static_cast<OBSLIDEBAR*>(bar);
    EXPECT_FLOAT_EQ(slider->slideBar.tabsize, 0.25f);  // 10 of 40 days done

    // State: waiting (neither held nor cancelled), held, open (not cancelled), 222 hidden while queued.
    struct Case {
        std::uint32_t flags;
        bool waiting, held, open, shown222;
    };
    // Bit 1 holds a project, bit 0 queues it and bit 31 cancels it. Cancelling wins over holding:
    // 0x80000003 has the held bit, yet 216 hides. It also has the queued bit, yet 222 shows, so
    // 222 hides for a queued project only while it is not cancelled.
    for (const Case& k : {Case{0, true, false, true, true}, Case{0x2, false, true, true, true},
                          Case{0x1, true, false, true, false}, Case{0x80000003u, false, false, false, true}}) {
        radar->pendingFlags = k.flags;
        EXPECT_EQ(OfProject(radar, 215).visible, k.waiting) << k.flags;
        EXPECT_EQ(OfProject(radar, 216).visible, k.held) << k.flags;
        EXPECT_EQ(OfProject(radar, 217).visible, k.open) << k.flags;
        EXPECT_EQ(OfProject(radar, 222).visible, k.shown222) << k.flags;
    }
    // Without a project: 214 shows nothing, 215 to 217 hide, 222 shows; the panel's selection mark.
    TheInterface().panelSelection[0] = 0;
    EXPECT_FALSE(RefreshNew({.data = 214, .xc = {0, 1, 0, 0}}).hasText);
    EXPECT_FALSE(RefreshNew({.data = 215, .xc = {0, 1, 0, 0}}).visible);
    // The mark is the reverse of the panel's selection flag: set while nothing is selected, gone
    // once panelHasSelection is 1.
    EXPECT_TRUE(RefreshNew({.data = 222, .xc = {0, 1, 0, 0}}).stateBit6);
    TheInterface().panelHasSelection[0] = 1;
    EXPECT_FALSE(RefreshNew({.data = 222, .xc = {0, 1, 0, 0}}).stateBit6);
}

// The tech comes from the obUdef for the picture and from panelTech for the text.
TEST_F(DesignCodesTest, TechPicturesAndTheTechText) {
    Tech& tech = world().techs[9];
    tech.defined = 5;
    StrSet(tech.description, "Long-range search sets.");
    const OutputRecord picture = RefreshNew({.type = kHapTypeBitmap, .data = 206, .udef = 9});
    EXPECT_EQ(picture.frame, 5);
    // The value 5 serves twice, as the frame and as the index into the techcategory words.
    EXPECT_EQ(picture.toolTip, "Society");
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 206, .udef = 19}).frame, 0);  // beyond the techs

    HapObject* words = Add({.type = kHapTypeWordList, .data = 223});
    // panelTech still names no tech here, so the word list hides. The same object is refreshed
    // again below to show that it comes back.
    EXPECT_FALSE(Refresh(words).visible);
    TheInterface().panelTech = 9;
    EXPECT_TRUE(Refresh(words).visible);
    EXPECT_STREQ(static_cast<OBWORDLIST*>(words)->Text(), "Long-range search sets.");
    TheInterface().panelTech = 0;
}

// Follows one item through the date, reporter and text codes, then checks the seen mark on it and
// on a second item.
TEST_F(DesignCodesTest, NewsItemsShowTheirDateReporterAndTextAndAreMarkedSeen) {
    NewsItem* item = MakeItem(0);
    EXPECT_FALSE(OfItem(item, 204).visible);  // day number 0 hides
    item->date = 2451545;
    const OutputRecord date = OfItem(item, 204);
    EXPECT_TRUE(date.visible);
    EXPECT_EQ(date.intValue, 2451545);
    EXPECT_FALSE(OfItem(nullptr, 204).visible);

    // Seats count from 1 and there are nine departments, so 0 and 10 are the nearest values
    // outside.
    for (std::uint8_t seat : {0, 10}) {
        item->reporterSeat = seat;
        EXPECT_FALSE(OfItem(item, 202, kHapTypeBitmap).visible) << int(seat);
    }
    item->reporterSeat = 7;
    const OutputRecord reporter = OfItem(item, 202, kHapTypeBitmap);
    EXPECT_TRUE(reporter.visible);
    // Seat 7 gives index 6 for the frame and for the department word, "Defence".
    EXPECT_EQ(reporter.frame, 6);
    EXPECT_EQ(reporter.toolTip, "Defence");

    EXPECT_EQ(OfItem(item, 205).text, "(no text)");
    StrSet(item->title, "Border clash");
    EXPECT_EQ(OfItem(item, 205).text, "Border clash");
    const OutputRecord none = OfItem(nullptr, 205);
    // Without an item an empty text is still written, which clears what the object showed before.
    // Code 214 without a project writes no text at all.
    EXPECT_TRUE(none.hasText);
    EXPECT_EQ(none.text, "");

    // Seen: flag 0x4 set once, unless the item is already read.
    OfItem(item, 69);
    // Compared for equality, so a refresh that set further flags would fail too.
    EXPECT_EQ(item->newsFlags, 0x4u);
    NewsItem* read = MakeItem(0);
    read->newsFlags = NewsItem::readFlag;
    OfItem(read, 69);
    // An item already read keeps its flag word as it was: 0x4 is not added to it.
    EXPECT_EQ(read->newsFlags, NewsItem::readFlag);
}

}  // namespace
}  // namespace vt::test
