// The facility status, complex, production and marker codes: the status icon's frame by state and
// strength, the complex's store, value and repair (0 without one), whether an enemy complex is seen
// under fog of war, the population classes with both bounds inclusive (and nothing outside the
// table), product figures bounded to the eleven products, the main product of a producing class,
// the build-site marks, relation colours, the victory hex and place names.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "display_harness.h"
#include "screens/display/facility_code_support.h"
#include "regions/region.h"
#include "screens/map_editor_brush.h"
#include "shell/options.h"
#include "sim/unit_cost.h"
#include "sim/world_market.h"
#include "units/hex_chain.h"
#include "units/interface_handle.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "units/unit_order.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/theatre.h"
#include "world/world.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
constexpr std::int32_t kFacilityStatusCodes[] = {1524, 1610, 1611, 1612, 1684, 1817, 1868, 1869, 1870, 1871,
                                                 1872, 1873, 1905, 1906, 1938, 1939, 1941, 1943, 1970, 1971,
                                                 1982, 1996, 1998, 2000, 2117, 2118, 2126, 2129, 2167};

// Position of the hex these tests work on. Flat map arrays are indexed as kHexY * 20 + kHexX, here
// 6 * 20 + 4 = 124, so both values must stay below 20 and the factor must match the width of the
// map.
constexpr int kHexX = 4;
constexpr int kHexY = 6;
constexpr int kFacilityClass = 500;
// Class index whose personnel and signature the complex tests depend on: 1611 expects its 40
// people, and 1872 appears or disappears as its signature changes.
constexpr int kGarrison = 352;

// Puts one selected hex, owned by slot 1, into a running game and registers this family's codes in
// the harness table. Tests then change the hex, its region or a facility in place and refresh a
// code to see the result. Much of what they touch is global state, so whatever SetUp or a test
// changes has to be put back.
class FacilityStatusCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterFacilityStatusCodes(Table());
        // Both lists are indexed by product, so entry 1 is Ore measured in kt and entry 2 is Oil
        // measured in bbl. The expected texts further down rely on this order.
        SetLocalizedList("productsl", {"Grain", "Ore", "Oil"});
        SetLocalizedList("produnitss", {"t", "kt", "bbl"});
        // Slot 1 owns the whole 20 by 20 map, which makes the test hex the player's own. Tests
        // that need a foreign or unowned hex change ownerSlot themselves.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) HexAtXY(x, y).ownerSlot = 1;
        TheInterface().selectedHex = &hex();
        SetGameUiMode(kGameUiRunning);
        UnitClass& facility = AddFacilityClass(kFacilityClass);
        (void)facility;
        UnitClass& garrison = AddClass(kGarrison);
        garrison.classFlags |= UnitClass::ClassFlag::wholeUnits;  // size 1
        garrison.personnel = 40;
        garrison.signature = 50;
        // The count is one past the highest class index used, 501 for class 500, so that the
        // facility class counts as an existing class when its id is passed as udef.
        world().simulation.unitClassCount = kFacilityClass + 1;
    }
    void TearDown() override {
        for (const char* list : {"productsl", "produnitss"}) SetLocalizedList(list, {});
        TheMapEditorBrush().placementClass = 0;
        TheGameUi().placementActive = 0;
        // Only a map allocated by Fog is freed here. The pointer is cleared before the base
        // TearDown runs, so nothing after this point can reach the freed memory.
        if (ownedFog_) {
            std::free(world().visibilityMap);
            world().visibilityMap = nullptr;
        }
        SetGameUiMode(kGameUiMenus);
        DisplayHarness::TearDown();
    }
    Hex& hex() { return HexAtXY(kHexX, kHexY); }
    // The region that owns the hex after SetUp. It stays region 1 even when a test gives the hex
    // to another slot, so it then stands for the player looking at a foreign hex.
    Region& local() { return *world().RegionAtSlot(1); }
    // Places a facility of the shared class on the test hex. Tests pass slot 6 when they need the
    // complex; the default strength of 1.0 means undamaged.
    Unit* Facility(std::uint32_t id, std::uint8_t slot, float strength = 1.0f) {
        return AddFacilityUnit(id, kFacilityClass, kHexX, kHexY, slot, strength);
    }
    // The status icon of the facility in slot `slot` of the hex.
    OutputRecord Status(std::int32_t slot) { return RefreshNew({.type = kHapTypeBitmap, .data = 1524, .udef = slot}); }
    // Switches on fog of war and sets how well the player sees the test hex. The map is allocated
    // zeroed on the first call, so other hexes have sight 0; later calls only overwrite the one
    // byte.
    void Fog(std::uint8_t sight) {
        if (!world().visibilityMap) {
            world().visibilityMap = static_cast<std::uint8_t*>(std::calloc(20 * 20, 1));
            ownedFog_ = true;
        }
        world().visibilityMap[kHexY * 20 + kHexX] = sight;
        world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    }

private:
    bool ownedFog_ = false;
};

TEST_F(FacilityStatusCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    std::set<std::int32_t> registered;
    // A fresh table receives nothing but this family's registration, so whatever is found in it
    // came from that one call.
    DisplayCodeTable alone;
    RegisterFacilityStatusCodes(alone);
    // The scan covers the whole code range instead of the expected list, so a code registered by
    // mistake fails the comparison just as a missing one does.
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (alone.Find(code)) registered.insert(code);
    EXPECT_EQ(registered, std::set<std::int32_t>(std::begin(kFacilityStatusCodes), std::end(kFacilityStatusCodes)));
    EXPECT_TRUE(alone.Clashes().empty());
    // The game's own table is only asked whether each code is present, which leaves room for codes
    // of other families.
    for (std::int32_t code : kFacilityStatusCodes) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(FacilityStatusCodesTest, TheStatusIconShowsTheFacilitysStateAndHidesAWholeWorkingOne) {
    // Order flag bits that matter together with the order state: the held bit gives frame 5 on a
    // working facility but frame 4 on an inactive, incomplete one.
    constexpr std::uint32_t kStandDown = 1u << 29, kHeld = 1u << 30, kRunning = 1u << 31;
    struct Case {
        std::uint32_t state, flags;
        float strength;
        std::uint8_t spread;
        bool shown;
        std::int32_t frame;
    };
    // The frame is compared for hidden rows too: a whole working facility is invisible yet still
    // carries frame 3, or 5 when held. On an inactive, incomplete facility held wins over running,
    // giving 4 instead of 0, and the spread level makes no difference to frame 0.
    const Case cases[] = {
        {0, 0, 0.5f, 1, true, 3},                                          // working, damaged
        {0, 0, 1.0f, 1, false, 3},                                         // working, whole
        {0, kHeld, 0.99f, 1, true, 5},                                     // work held
        {0, kHeld, 1.0f, 1, false, 5},
        {kOrderStateInactive, kStandDown, 1.0f, 1, true, 1},               // standing down
        {kOrderStateInactive | kOrderStateIncomplete, kHeld | kRunning, 1.0f, 1, true, 4},
        {kOrderStateInactive | kOrderStateIncomplete, kRunning, 1.0f, 0, true, 0},
        {kOrderStateInactive | kOrderStateIncomplete, kRunning, 1.0f, 1, true, 0},
        {kOrderStateInactive, 0, 1.0f, 1, true, 2},                        // in reserve
    };
    // One unit serves all rows. Each pass overwrites state, flags, strength and spread level, so
    // nothing carries over from the row before.
    Unit* unit = Facility(0x1000001, 2);
    for (const Case& k : cases) {
        unit->pendingOrder.orderState = k.state;
        unit->pendingOrder.orderFlags = k.flags;
        unit->strength = k.strength;
        hex().spreadLevel = k.spread;
        const OutputRecord out = Status(2);
        EXPECT_EQ(out.visible, k.shown) << k.state << " " << k.flags << " " << k.strength;
        EXPECT_EQ(out.frame, k.frame) << k.state << " " << k.flags << " " << k.strength;
    }
    EXPECT_FALSE(Status(3).visible) << "no facility in the slot";
    EXPECT_FALSE(Status(-1).visible);
    TheInterface().selectedHex = nullptr;
    EXPECT_FALSE(Status(2).visible);
}

TEST_F(FacilityStatusCodesTest, TheComplexFiguresAreZeroWithoutAComplex) {
    for (std::int32_t code : {1610, 1612, 1873}) {
        const OutputRecord out = RefreshNew({.data = code, .udef = 1});
        // The codes differ in which number they fill, so a zero in either one is accepted.
        EXPECT_TRUE(out.intValue == 0 || out.floatValue == 0.0f) << code;
    }
    local().gdpc = 2.0f;
    Unit* complex = Facility(0x1000001, 6);
    // With these values the complex is worth 3.3 * 40 * 2.0 = 264. The fraction in 3.3 also
    // matters for the rounding check on 1873.
    complex->storedGarrison = 3.3f;
    complex->quality = 0.75f;
    complex->pendingOrder.missionCount = 9;
    // Size 1 x 3.3 stored x 40 a unit x 2.0 a head.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 1610}).floatValue, 1.0f * 3.3f * 40.0f * 2.0f);
    EXPECT_EQ(RefreshNew({.data = 1611}).intValue, 40);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 1612}).floatValue, 0.75f);
    // Adding 0.8 gives 4.1, which is cut to 4; cutting 3.3 directly would give 3. With udef 0 the
    // same code reports the pending order's mission count instead.
    EXPECT_EQ(RefreshNew({.data = 1873, .udef = 1}).intValue, 4) << "3.3 + 0.8, cut";
    EXPECT_EQ(RefreshNew({.data = 1873, .udef = 0}).intValue, 9);
    EXPECT_TRUE(RefreshNew({.data = 1982}).visible);
}

TEST_F(FacilityStatusCodesTest, AnEnemyComplexIsSeenOnlyWithEnoughSight) {
    EXPECT_FALSE(RefreshNew({.data = 1872}).visible) << "no complex";
    Facility(0x1000001, 6);
    EXPECT_TRUE(RefreshNew({.data = 1872}).visible) << "the player's own hex";
    // The hex stays foreign for the rest of the test, so from here on visibility depends on fog,
    // sight and signature rather than ownership.
    hex().ownerSlot = 2;
    EXPECT_TRUE(RefreshNew({.data = 1872}).visible) << "no fog: full sight";
    // Visibility class 0 gives away at most 30: the class's signature 50 is too much.
    Fog(200);
    EXPECT_FALSE(RefreshNew({.data = 1872}).visible);
    // A signature equal to the cap of 30 is still seen, so the limit is inclusive. The sight of
    // 200 plays no part because the lower of the two limits decides.
    world().unitClasses[kGarrison].signature = 30;
    EXPECT_TRUE(RefreshNew({.data = 1872}).visible);
    // Sight 20 is now the lower limit, below both the cap of 30 and the signature of 30, and the
    // complex disappears again.
    Fog(20);
    EXPECT_FALSE(RefreshNew({.data = 1872}).visible) << "and no more than the player sees";
    // With the owner's shared sight the class's cap does not apply.
    Fog(200);
    world().unitClasses[kGarrison].signature = 150;
    // The mask is cleared before the new class is put in, since the class shares hexFlags with
    // other bits. Signature 150 then passes both the cap of 240 and the sight of 200.
    hex().hexFlags = (hex().hexFlags & ~Hex::kVisibilityClassMask) | 3;
    EXPECT_TRUE(RefreshNew({.data = 1872}).visible) << "class 3 gives away 240";
    // Back in class 0 the cap of 30 would hide signature 150. Only the entry for slot 2 in the
    // access set lets it through, and it is still within the sight of 200.
    hex().hexFlags &= ~Hex::kVisibilityClassMask;
    local().confirmedState.accessSets[3].Add(2);
    EXPECT_TRUE(RefreshNew({.data = 1872}).visible);
}

TEST_F(FacilityStatusCodesTest, PopulationClassesIncludeBothBoundsAndNothingOutsideTheTable) {
    HexWord& word = world().hexPopulation[kHexY * 20 + kHexX];
    // 50,000 in the words and as many again outside them: exactly 100,000.
    word.SetPopulation(50000);
    // The bound check needs exactly 100,000 people, so the test stops here if the word does not
    // give back precisely what was stored.
    ASSERT_EQ(word.Population(), 50000u);
    // The hex's figure is its word plus the word times population / mapPopulation. At 1.0 / 1.0
    // that doubles 50,000 to 100,000, a bound shared by classes 1 and 2, so both of them show.
    local().population = 1.0f;
    local().mapPopulation = 1.0f;
    struct Case {
        std::int32_t id;
        bool shown;
    };
    for (const Case& k : {Case{0, false}, Case{1, true}, Case{2, true}, Case{3, false}, Case{7, false},
                          Case{-1, false}, Case{8, false}}) {
        EXPECT_EQ(RefreshNew({.data = 2118, .udef = k.id}).visible, k.shown) << k.id;
    }
    // Doubled to 40 million, this falls in class 7, which shows that the last class of the table
    // can be reached.
    word.SetPopulation(20000000);
    EXPECT_TRUE(RefreshNew({.data = 2118, .udef = 7}).visible);
    // The owner's people outside the words count in a game: 20,000 + 20,000 x 4.
    word.SetPopulation(20000);
    EXPECT_FALSE(RefreshNew({.data = 2118, .udef = 1}).visible) << "40,000";
    local().population = 4.0f;
    local().mapPopulation = 1.0f;
    EXPECT_TRUE(RefreshNew({.data = 2118, .udef = 1}).visible);
    // Never on the region's capital.
    local().pendingState.SetPackedCapital(HexCoord(kHexX, kHexY).Packed());
    // The population is still 100,000, which was visible just before, so the capital alone hides
    // the class. Code 1817 does show there.
    EXPECT_FALSE(RefreshNew({.data = 2118, .udef = 1}).visible);
    EXPECT_TRUE(RefreshNew({.data = 1817}).visible);
    TheInterface().selectedHex = nullptr;
    EXPECT_FALSE(RefreshNew({.data = 2118, .udef = 1}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1817}).visible);
}

TEST_F(FacilityStatusCodesTest, ProductFiguresReadOnlyTheElevenProducts) {
    InterfaceState& ui = TheInterface();
    ProductRecord* products = local().productRecords;
    // The two cells mirror each other with different values, so swapped indices would be noticed:
    // 1868 reads the context product's use of the picked one, 0.5 * 365 = 182.5, and 1870 reads
    // the reverse, 0.25 * 365 = 91.25.
    products[2].inputUse[1] = 0.5f;
    products[1].inputUse[2] = 0.25f;
    products[2].flags = 0x2;
    ui.selectedProductionItem = 1;
    EXPECT_FLOAT_EQ(RefreshNew({.data = 1868, .udef = 2}).floatValue, 0.5f * 365.0f);
    OutputRecord out = RefreshNew({.data = 1870, .udef = 2});
    EXPECT_FLOAT_EQ(out.floatValue, 0.25f * 365.0f);
    EXPECT_TRUE(out.selected);
    out = RefreshNew({.data = 1869, .udef = 2});
    EXPECT_EQ(out.text, "Oil");
    EXPECT_TRUE(out.selected);
    EXPECT_EQ(RefreshNew({.data = 1871, .udef = 1}).text, "kt");
    EXPECT_TRUE(RefreshNew({.data = 1938, .udef = 2}).visible);
    EXPECT_FALSE(RefreshNew({.data = 1939, .udef = 2}).visible);
    // Outside the products (the context id or the picked row) nothing is read.
    for (std::int32_t id : {-1, 11, 64}) {
        // Ids run from 0 to 10, so 11 is the first one past the end. The expected result is the
        // no-value marker, not 0, which would be a legitimate figure.
        EXPECT_EQ(RefreshNew({.data = 1868, .udef = id}).floatValue, kDisplayNoFloat) << id;
        EXPECT_FALSE(RefreshNew({.data = 1938, .udef = id}).visible) << id;
        EXPECT_EQ(RefreshNew({.data = 1869, .udef = id}).text, "") << id;
    }
    // The context id 2 is valid here, so it is the picked row alone that must stop the read.
    ui.selectedProductionItem = 12;
    EXPECT_EQ(RefreshNew({.data = 1868, .udef = 2}).floatValue, kDisplayNoFloat);
    EXPECT_EQ(RefreshNew({.data = 1870, .udef = 2}).floatValue, kDisplayNoFloat);
    // TearDown of this fixture leaves the picked row alone, so the test sets it back to 0 itself.
    ui.selectedProductionItem = 0;
}

TEST_F(FacilityStatusCodesTest, TheMainProductIsTheFirstLargestOutput) {
    UnitClass& cls = world().unitClasses[kFacilityClass];
    UnitOutputTable* table = NewRecord<UnitOutputTable>();
    cls.outputTable = table;
    for (float& v : table->values) v = 0.0f;
    ObjectFields fields{.data = 1905, .udef = kFacilityClass};
    EXPECT_FALSE(RefreshNew(fields).visible) << "not a producing class";
    cls.classFlags2 |= UnitClass::ClassFlag2::outputFacility;
    EXPECT_FALSE(RefreshNew(fields).visible) << "no positive output";
    // Products 1 and 2 tie at 2.0 and the lower index wins, which the unit kt confirms; product 2
    // would give bbl. The larger 9.0 at index 11 must be ignored because it is no product.
    table->values[1] = 2.0f;
    table->values[2] = 2.0f;
    table->values[11] = 9.0f;  // past the eleven products
    WorldMarket market{};
    // Only product 1 has a market figure, so choosing another product would give 0 instead of
    // about 2.0 * 3.0 = 6.
    market.products[1].wmnodeproduction = 3.0f;
    world().worldMarket = &market;
    const OutputRecord out = RefreshNew(fields);
    EXPECT_TRUE(out.visible);
    EXPECT_FLOAT_EQ(out.floatValue, 2.0f * 1.0000001f * 3.0f);
    EXPECT_EQ(RefreshNew({.data = 1906, .udef = kFacilityClass}).text, "kt");
    // The market lives on this function's stack, so the world must let go of it before the test
    // returns.
    world().worldMarket = nullptr;
}

TEST_F(FacilityStatusCodesTest, BuildSiteMarksFollowTheRegionsChosenHexes) {
    UnitClass& cls = world().unitClasses[kFacilityClass];
    // Plain assignment drops whatever other flags the class had, leaving base as the only one in
    // this field.
    cls.classFlags2 = UnitClass::ClassFlag2::base;
    cls.garrisonSize = 3;
    cls.hostedTypes = 0x7E80;  // air: branch 1
    Unit* base = Facility(0x1000001, 1);
    TheInterface().pickedUnit = UnitInterfaceWord(base);
    ObjectFields mark{.type = kHapTypeBitmap, .data = 1970};
    mark.xc[1] = 7;  // the picked facility
    TheInterface().pickedSlot = 1;
    OutputRecord out = RefreshNew(mark);
    EXPECT_TRUE(out.visible);
    EXPECT_FALSE(out.stateBit6);
    // Home bases are held per branch as packed positions. Index 1 matches the branch of the hosted
    // types, so the mark changes from merely available to chosen.
    local().pendingState.homeBases[1] = HexCoord(kHexX, kHexY).Packed();
    EXPECT_TRUE(RefreshNew(mark).stateBit6);
    TheInterface().pickedSlot = 6;
    EXPECT_FALSE(RefreshNew(mark).visible) << "not for the complex";
    TheInterface().pickedSlot = 1;
    // The mark looks at the confirmed order, whereas the status icon test drives its frames
    // through the pending order.
    base->confirmedOrder.orderState = kOrderStateIncomplete;
    EXPECT_FALSE(RefreshNew(mark).visible) << "still being built";
    base->confirmedOrder.orderState = 0;
    // The role stays at research for the rest of the test: it hides 1970, but 1971 below still
    // shows.
    cls.facilityRole = UnitClass::kRoleResearch;
    EXPECT_FALSE(RefreshNew(mark).visible);

    ObjectFields onBranch{.data = 1971};
    onBranch.xc[1] = 7;
    // 1971 shows when the chosen category equals the facility's branch, here 1. Category 0 is
    // valid but different, and 9 must be rejected as out of range.
    TheInterface().defenceCategory = 1;
    EXPECT_TRUE(RefreshNew(onBranch).visible);
    TheInterface().defenceCategory = 0;
    EXPECT_FALSE(RefreshNew(onBranch).visible);
    TheInterface().defenceCategory = 9;
    EXPECT_FALSE(RefreshNew(onBranch).visible) << "a category outside the four";
}

TEST_F(FacilityStatusCodesTest, RelationColoursVictoryHexAndPlaceNames) {
    // Four distinct colours make a wrong entry visible: 20 for the player's own hex, 21 for an
    // ally, 22 for nobody or no relation set, 23 for an enemy at war.
    TheOptions().optioncolors[20] = 0xFF000020;
    TheOptions().optioncolors[21] = 0xFF000021;
    TheOptions().optioncolors[22] = 0xFF000022;
    TheOptions().optioncolors[23] = 0xFF000023;
    struct Case {
        std::uint8_t owner;
        std::uint32_t colour;
    };
    local().pendingState.alliedSet.Add(2);
    local().pendingState.atWarSet.Add(3);
    // Owner 0 comes last on purpose of order: the loop leaves the hex unowned, and the check of
    // 2000 right after it relies on that.
    for (const Case& k : {Case{1, 0xFF000020}, Case{2, 0xFF000021}, Case{3, 0xFF000023}, Case{0, 0xFF000022}}) {
        hex().ownerSlot = k.owner;
        const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 2117});
        EXPECT_TRUE(out.ownColour) << int(k.owner);
        EXPECT_EQ(out.colour, k.colour) << int(k.owner);
    }
    EXPECT_FALSE(RefreshNew({.data = 2000}).visible) << "nobody's hex";
    hex().ownerSlot = 2;
    EXPECT_TRUE(RefreshNew({.data = 2000}).visible);

    OutputRecord out = RefreshNew({.data = 1996});
    // With no victory hex set, 1996 is selected and has no text; setting one reverses both and
    // shows 1998.
    EXPECT_TRUE(out.selected);
    EXPECT_EQ(out.text, "");
    EXPECT_FALSE(RefreshNew({.data = 1998}).visible);
    world().simulation.victoryHex = HexCoord(7, 3);
    out = RefreshNew({.data = 1996});
    EXPECT_FALSE(out.selected);
    EXPECT_EQ(out.text, "X:007 Y:003");
    EXPECT_TRUE(RefreshNew({.data = 1998}).visible);

    hex().theatreByte = 2;
    hex().theatreArea = 5;
    // Areas of all theatres lie in one array, at theatre * kAreasPerTheatre + area. Without a
    // range check, area -1 of theatre 2 would land on the last area of theatre 1.
    StrSet(world().theatreAreas[2 * kAreasPerTheatre + 5].name, "Lakeside");
    StrSet(world().theatreAreas[2 * kAreasPerTheatre + 9].name, "Fenwick");
    EXPECT_EQ(RefreshNew({.data = 2129}).text, "Lakeside");
    EXPECT_EQ(RefreshNew({.data = 2167}).text, "Lakeside");
    EXPECT_EQ(RefreshNew({.data = 2126, .udef = 9}).text, "Fenwick");
    EXPECT_EQ(RefreshNew({.data = 2126, .udef = 64}).text, "") << "an area outside the theatre";
    EXPECT_EQ(RefreshNew({.data = 2126, .udef = -1}).text, "");
}

}  // namespace
}  // namespace vt::test
