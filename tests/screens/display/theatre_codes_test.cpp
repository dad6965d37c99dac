// The theatre and battle-zone codes: the counters by obUdef and their preview word, the bars
// against the region's and the theatre's totals, the named areas, the settings as values, frames
// and words, the hexes whose facilities build, the build figures and load indicator, and the
// theatre list that re-selects the player's theatre when its own selection moved it. Codes that
// read the context hex hide without one; types, categories, theatres and settings outside their
// tables show nothing.
#include <algorithm>
#include <set>
#include <string>

#include "gui/slider.h"
#include "screens/display/display_harness.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/hex.h"
#include "world/localized_text.h"
#include "world/theatre.h"

namespace vt::test {
namespace {

// The codes of the family, kept here to compare with the table.
const std::int32_t kTheatreCodes[] = {2150, 2151, 2155, 2159, 2164, 2165, 2166, 2168, 2169, 2185, 2195, 2196,
                                      2215, 2216, 2230, 2231, 2232, 2233, 2234, 2235, 2236, 2237, 2238, 2239,
                                      2240, 2241, 2242, 2243, 2244, 2245, 2246, 2247, 2248, 2249, 2250, 2251,
                                      2252, 2253, 2339, 2373, 2459, 2510, 2520, 2534, 2562, 2573, 2652, 2685,
                                      2686};

constexpr int kTheatre = 3;
constexpr int kArea = 5;
constexpr std::uint16_t kBaseClass = 40;

std::set<std::int32_t> CodesOf(const DisplayCodeTable& table) {
    std::set<std::int32_t> codes;
    for (std::int32_t code = 0; code < kDisplayCodeCount; ++code)
        if (table.Find(code)) codes.insert(code);
    return codes;
}

class TheatreCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterTheatreCodes(Table());
        SetLocalizedList("cwwords", {"", "", "", "", "", "", "(preview)"});
        SetLocalizedList("levelword", {"Few", "Some", "Many", "All"});
        SetLocalizedList("thpriority", {"Quiet", "Watch", "Focus", "Main effort"});
        SetLocalizedList("focusdefname", {"No land base", "No base"});
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) At(x, y).ownerSlot = 1;
        Hex& hex = At(4, 6);
        hex.theatreByte = kTheatre;
        hex.theatreArea = kArea;
        StrSet(world().theatres[kTheatre].name, "Northern reach");
        TheInterface().selectedHex = &hex;
        TheInterface().defenceCategory = 0;
        TheInterface().movementClassFilter = 0;
        world().simulation.viewFlags = 0;
    }
    void TearDown() override {
        for (const char* list : {"cwwords", "levelword", "thpriority", "focusdefname"}) SetLocalizedList(list, {});
        world().simulation.viewFlags = 0;
        DisplayHarness::TearDown();
    }
    Hex& At(int x, int y) { return world().hexes[y * world().mapHeader.width + x]; }
    Theatre& theatre() { return world().theatres[kTheatre]; }
    TheatreArea& area() { return world().theatreAreas[kTheatre * kAreasPerTheatre + kArea]; }
    Region& local() { return *world().RegionAtSlot(1); }
    void Preview(bool on) { world().simulation.viewFlags = on ? 0x2 : 0; }

    // A base building units of `types` with `capacity` places on (4, 6).
    Unit* Base(std::uint32_t id, std::uint32_t types, std::uint8_t capacity, std::uint8_t slot = 1,
               std::uint16_t classId = kBaseClass) {
        UnitClass& cls = world().unitClasses[classId];
        StrSet(cls.name, "Base");
        cls.classFlags |= UnitClass::ClassFlag::facility;
        cls.classFlags2 |= UnitClass::ClassFlag2::base;
        cls.aircraftCapacity = 1;
        cls.garrisonSize = capacity;
        cls.hostedTypes = types;
        Unit* u = NewRecord<Unit>();
        u->unitId = id;
        u->classId = classId;
        u->ownerSlot = 1;
        u->x = 4;
        u->y = 6;
        u->unitFlags = kUnitFacility;
        u->facilitySlot = slot;
        u->strength = 1.0f;
        InsertUnitById(world().units, u);
        At(4, 6).LinkUnit(u);
        return u;
    }
};

TEST_F(TheatreCodesTest, TheTableHoldsExactlyTheFamilysCodesAndTheGameRegistersThem) {
    const std::set<std::int32_t> listed(std::begin(kTheatreCodes), std::end(kTheatreCodes));
    DisplayCodeTable alone;
    RegisterTheatreCodes(alone);
    EXPECT_EQ(CodesOf(alone), listed);
    EXPECT_TRUE(alone.Clashes().empty());
    for (std::int32_t code : listed) EXPECT_NE(TheDisplayCodeTable().Find(code), nullptr) << code;
}

TEST_F(TheatreCodesTest, CountersFollowObUdefAndThePreviewShowsItsWordInstead) {
    // Groups by movement type: 1 active, 2 reserve, 3 queued, 4 in production.
    for (int g = 0; g < 4; ++g)
        for (int t = 0; t < 4; ++t) {
            theatre().unitCounts[g][t] = std::uint32_t(100 * (g + 1) + 10 * t);
            area().unitCounts[g][t] = std::uint32_t(g + 1 + t);
        }
    // obUdef 0 adds groups 1 and 2 of types 0 to 2; obUdef u >= 1 those of type u - 1.
    const std::int32_t allArea = (1 + 2) + (2 + 3) + (3 + 4);
    struct Case {
        std::int32_t code, udef;
        bool shown;
        std::int32_t value;
    };
    for (const Case& c : {Case{2168, 0, true, allArea}, Case{2168, 4, true, 4 + 5}, Case{2168, 5, false, 0},
                          Case{2168, -3, true, allArea}, Case{2244, 2, true, 120}, Case{2245, 0, true, 200},
                          Case{2247, 3, true, 430}, Case{2248, 1, true, 2}, Case{2251, 3, true, 7}}) {
        const OutputRecord out = RefreshNew({.data = c.code, .udef = c.udef});
        EXPECT_EQ(out.visible, c.shown) << c.code << " " << c.udef;
        if (c.shown) {
            EXPECT_EQ(out.intValue, c.value) << c.code << " " << c.udef;
        }
    }
    // A type outside the four shows nothing.
    for (std::int32_t code : {2244, 2250}) {
        const OutputRecord out = RefreshNew({.data = code, .udef = 4});
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
        EXPECT_FALSE(out.hasText) << code;
    }
    Preview(true);
    EXPECT_FALSE(RefreshNew({.data = 2168}).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeSlideBar, .data = 2252}).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeSlideBar, .data = 2253}).visible);
    for (std::int32_t code = 2244; code <= 2251; ++code) {
        const OutputRecord out = RefreshNew({.data = code, .udef = 1});
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
        EXPECT_EQ(out.text, "(preview)") << code;
    }
}

TEST_F(TheatreCodesTest, TheBarsMeasureTheTheatreAgainstTheRegionAndTheAreaAgainstTheTheatre) {
    Region& r = local();
    for (int t = 0; t < 4; ++t) {
        r.activeUnitCounts[t] = std::uint16_t(10 * (t + 1));
        r.reserveUnitCounts[t] = std::uint16_t(t + 1);
    }
    theatre().unitCounts[kUnitCountActive][2] = 11;
    area().unitCounts[kUnitCountActive][2] = 11;
    area().unitCounts[kUnitCountReserve][2] = 0;
    // Sea (u = 3) is measured against the sea and the fourth type together: 33 + 44.
    HapObject* bar = Add({.type = kHapTypeSlideBar, .data = 2252, .udef = 3});
    EXPECT_TRUE(Refresh(bar).visible);
    EXPECT_FLOAT_EQ(static_cast<OBSLIDEBAR*>(bar)->position, 11.0f / 77.0f);
    // The area's bar: 11 of the theatre's 11.
    HapObject* areaBar = Add({.type = kHapTypeSlideBar, .data = 2253, .udef = 3});
    Refresh(areaBar);
    EXPECT_FLOAT_EQ(static_cast<OBSLIDEBAR*>(areaBar)->position, 1.0f);
    // No forces at all: the maximum becomes 1 and the bar stands at 0.
    for (int t = 0; t < 4; ++t) r.activeUnitCounts[t] = r.reserveUnitCounts[t] = 0;
    theatre().unitCounts[kUnitCountActive][2] = 0;
    area().unitCounts[kUnitCountActive][2] = 0;
    Refresh(bar);
    Refresh(areaBar);
    EXPECT_FLOAT_EQ(static_cast<OBSLIDEBAR*>(bar)->position, 0.0f);
    EXPECT_FLOAT_EQ(static_cast<OBSLIDEBAR*>(areaBar)->position, 0.0f);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeSlideBar, .data = 2252, .udef = 9}).visible);
}

TEST_F(TheatreCodesTest, WithoutAContextHexTheHexCodesHide) {
    TheInterface().selectedHex = nullptr;
    for (std::int32_t code : {2155, 2166, 2168, 2169, 2195, 2196, 2236, 2238, 2242, 2243, 2244, 2248, 2249, 2250,
                              2251, 2252, 2253, 2339, 2510}) {
        const std::int32_t type = code == 2252 || code == 2253 ? kHapTypeSlideBar : kHapTypeString;
        const OutputRecord out = RefreshNew({.type = type, .data = code, .udef = 1});
        EXPECT_FALSE(out.visible) << code;
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
    }
    // 2216 shows 0 without a hex.
    EXPECT_EQ(RefreshNew({.data = 2216}).intValue, 0);
    EXPECT_EQ(RefreshNew({.data = 2216, .udef = 1}).intValue, 0);
}

TEST_F(TheatreCodesTest, NamedAreasCountEveryAreaOfTheTheatreWithAReferenceHex) {
    TheatreArea* areas = &world().theatreAreas[kTheatre * kAreasPerTheatre];
    areas[0].largestCityHex = HexCoord(3, 3);
    areas[63].largestCityHex = HexCoord(0, 7);
    areas[20].largestCityHex = HexCoord();  // (0, 0): none
    world().theatreAreas[(kTheatre + 1) * kAreasPerTheatre].largestCityHex = HexCoord(1, 1);  // the next theatre's
    EXPECT_EQ(RefreshNew({.data = 2169}).intValue, 2);
    EXPECT_EQ(RefreshNew({.data = 2169}).intValue, 2) << "counted afresh, not added up";
    EXPECT_EQ(RefreshNew({.data = 2155}).text, "Northern reach");
    EXPECT_EQ(RefreshNew({.data = 2166}).text, "Northern reach");
    // The reference hexes of the area and the theatre.
    EXPECT_FALSE(RefreshNew({.data = 2195}).visible);
    area().largestCityHex = HexCoord(4, 6);
    theatre().refHex = {4, 6};
    EXPECT_TRUE(RefreshNew({.data = 2195}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2196}).visible);
    TheInterface().selectedHex = &At(5, 6);
    At(5, 6).theatreByte = kTheatre;
    At(5, 6).theatreArea = kArea;
    EXPECT_FALSE(RefreshNew({.data = 2195}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2196}).visible);
}

TEST_F(TheatreCodesTest, SettingsShowAsValuesFramesAndWordsForTheContextRegion) {
    theatre().SetRegionState(1, 0, 2);
    theatre().SetRegionState(1, 3, 1);
    theatre().SetRegionState(2, 0, 3);  // another region's
    area().SetRegionState(1, 1, 3);
    HapObject* frame = Add({.type = kHapTypeBitmap, .data = 2238});
    OutputRecord out = Refresh(frame);
    EXPECT_EQ(out.frame, 2);
    EXPECT_EQ(out.toolTip, "Many");
    out = RefreshNew({.type = kHapTypeBitmap, .data = 2237});
    EXPECT_EQ(out.frame, 3);
    EXPECT_EQ(out.toolTip, "All");
    EXPECT_EQ(RefreshNew({.data = 2510}).text, "Focus");
    // 2652 names its theatre by the context id, 2373 its setting by obUdef; both bounded.
    ObjectFields byId{.type = kHapTypeBitmap, .data = 2652, .udef = kTheatre};
    EXPECT_EQ(RefreshNew(byId).frame, 2);
    byId.data = 2373;
    byId.xc[1] = 19;  // the id is the selected theatre
    TheInterface().selectedTheatre = kTheatre;
    byId.udef = 3;
    EXPECT_EQ(RefreshNew(byId).frame, 1);
    for (std::int32_t udef : {4, -1}) {
        byId.udef = udef;
        EXPECT_FALSE(RefreshNew(byId).visible) << udef;
    }
    TheInterface().selectedTheatre = 32;
    byId.udef = 0;
    EXPECT_FALSE(RefreshNew(byId).visible);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2652, .udef = -1}).visible);
    // The context region's own byte: region 2 through context byte 0 = 1.
    TheInterface().selectedRegionSlot = 2;
    ObjectFields second{.type = kHapTypeBitmap, .data = 2238};
    second.xc[0] = 1;
    EXPECT_EQ(RefreshNew(second).frame, 3);
}

TEST_F(TheatreCodesTest, BuildFiguresComeFromTheBuildingFacilitiesOfALocalHexElseTheRegion) {
    Region& r = local();
    r.garrisonCapacity[0] = 50;
    r.garrisonCount[0] = 20;
    // No facility: the region's figures for 2215, 0 for 2216 (not hidden).
    EXPECT_EQ(RefreshNew({.data = 2215, .udef = 1}).intValue, 50);
    EXPECT_EQ(RefreshNew({.data = 2215}).intValue, 20);
    OutputRecord out = RefreshNew({.data = 2216});
    EXPECT_EQ(out.intValue, 0);
    EXPECT_TRUE(out.visible);
    // Two land bases and an air base; the complex in slot 6 holds the load.
    Base(501, 0x7F, 6);
    Base(502, 0x7F, 4, 2, kBaseClass + 1);
    Base(503, 0x7E80, 9, 3, kBaseClass + 2);
    Unit* complex = Base(504, 0, 0, 6, kBaseClass + 3);
    complex->garrisonCount[0] = 7;
    EXPECT_EQ(RefreshNew({.data = 2215, .udef = 1}).intValue, 10);
    EXPECT_EQ(RefreshNew({.data = 2215}).intValue, 7);
    EXPECT_EQ(RefreshNew({.data = 2216, .udef = 1}).intValue, 10);
    EXPECT_EQ(RefreshNew({.data = 2216}).intValue, 7);
    // The complex excluded from the panels carries no load.
    complex->unitFlags |= kUnitUnregistered;
    EXPECT_EQ(RefreshNew({.data = 2215}).intValue, 0);
    // Another region's hex: the region's figures.
    At(4, 6).ownerSlot = 2;
    EXPECT_EQ(RefreshNew({.data = 2215, .udef = 1}).intValue, 50);
    EXPECT_EQ(RefreshNew({.data = 2216, .udef = 1}).intValue, 10);
    // A category outside 0..3 shows nothing.
    TheInterface().defenceCategory = 4;
    EXPECT_EQ(RefreshNew({.data = 2215}).intValue, kDisplayNoInt);
    EXPECT_EQ(RefreshNew({.data = 2216}).intValue, kDisplayNoInt);
}

TEST_F(TheatreCodesTest, TheBuildingHexIsNamedOnlyForALocalHexWithAMatchingBase) {
    EXPECT_EQ(RefreshNew({.data = 2164}).text, "No land base");
    EXPECT_EQ(RefreshNew({.data = 2165}).text, "No base");
    Unit* base = Base(501, 0x7F, 6);
    EXPECT_EQ(RefreshNew({.data = 2164}).text, "X:004 Y:006");
    EXPECT_EQ(RefreshNew({.data = 2165}).text, "X:004 Y:006");  // no filter: any base
    TheInterface().movementClassFilter = 1;  // land
    EXPECT_EQ(RefreshNew({.data = 2165}).text, "X:004 Y:006");
    TheInterface().movementClassFilter = 2;  // air: this is a land base
    EXPECT_EQ(RefreshNew({.data = 2165}).text, "No base");
    TheInterface().defenceCategory = 1;
    EXPECT_EQ(RefreshNew({.data = 2164}).text, "No land base");
    TheInterface().defenceCategory = 0;
    base->pendingOrder.orderState |= kOrderStateInactive;
    EXPECT_EQ(RefreshNew({.data = 2164}).text, "No land base");
    base->pendingOrder.orderState = 0;
    At(4, 6).ownerSlot = 2;
    EXPECT_EQ(RefreshNew({.data = 2164}).text, "No land base");
}

TEST_F(TheatreCodesTest, TheLoadIndicatorFollowsTheRatioAndHidesWhenFull) {
    struct Case {
        std::uint16_t load, capacity;
        std::int32_t frame;
        bool visible;
    };
    for (const Case& c : {Case{3, 0, 2, false}, Case{0, 0, 0, true}, Case{6, 10, 1, true}, Case{5, 10, 0, true},
                          Case{100, 100, 2, false}, Case{99, 100, 1, true}}) {
        local().garrisonCount[0] = c.load;
        local().garrisonCapacity[0] = c.capacity;
        const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 2562});
        EXPECT_EQ(out.frame, c.frame) << c.load << "/" << c.capacity;
        EXPECT_EQ(out.visible, c.visible) << c.load << "/" << c.capacity;
    }
}

TEST_F(TheatreCodesTest, ResearchPlacesAndTheFlagsOfTheTheatrePage) {
    Region& r = local();
    struct Case {
        std::uint16_t places, running;
        float figureD;
        std::int32_t frame, free;
        bool visible;
    };
    for (const Case& c : {Case{5, 0, 0.0f, 0, 5, true}, Case{5, 3, 0.0f, 1, 2, true}, Case{4, 3, 0.0f, 3, 1, true},
                          Case{3, 3, 1.0f, 4, 0, true}, Case{2, 3, 0.0f, 4, 0, false}}) {
        r.researchFacilityCount = c.places;
        r.activeResearchCount = c.running;
        r.figureD = c.figureD;
        const OutputRecord out = RefreshNew({.type = kHapTypeBitmap, .data = 2520});
        EXPECT_EQ(out.visible, c.visible) << c.places << " " << c.running;
        if (c.visible) {
            EXPECT_EQ(out.frame, c.frame) << c.places << " " << c.running;
        }
        EXPECT_EQ(RefreshNew({.data = 2534}).intValue, c.free);
    }
    // 2573: id 0 the local setting 3 in the capital's theatre, 1 the state flag, 2 no intelligence.
    r.confirmedState.capitalx = 24;  // wraps onto column 4
    r.confirmedState.capitaly = 6;
    EXPECT_FALSE(RefreshNew({.data = 2573, .udef = 0}).visible);
    theatre().SetRegionState(1, 3, 2);
    EXPECT_TRUE(RefreshNew({.data = 2573, .udef = 0}).visible);
    TheInterface().selectedTheatre = kTheatre;
    EXPECT_TRUE(RefreshNew({.data = 2159}).visible);
    r.pendingState.SetStateFlags(0x10000000);
    EXPECT_TRUE(RefreshNew({.data = 2573, .udef = 1}).visible);
    r.intelligenceCount = 3;
    EXPECT_FALSE(RefreshNew({.data = 2573, .udef = 2, .state = ObState::OBS_HIDDEN}).visible) << "keeps its state";
    r.intelligenceCount = 0;
    EXPECT_TRUE(RefreshNew({.data = 2573, .udef = 2, .state = ObState::OBS_HIDDEN}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2573, .udef = 3}).visible);
    // The programme counters and counter E.
    EXPECT_FALSE(RefreshNew({.data = 2685}).visible);
    r.programmeLaunched[2] = 1;
    EXPECT_TRUE(RefreshNew({.data = 2685}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2686}).visible);
    r.counterE = 1;
    EXPECT_TRUE(RefreshNew({.data = 2686}).visible);
}

// A screen whose list change handler does what the game's does: the chosen row's id becomes the
// selected theatre.
class TheatreListScreen : public HapScreen {
public:
    void OnChange(HapObject* object) override {
        auto* list = static_cast<OBLISTBOX*>(object);
        if (HapObject* row = list->NextSelectedRow(nullptr)) TheInterface().selectedTheatre = row->obUdef;
    }
};

TEST_F(TheatreCodesTest, TheTheatreListReselectsThePlayersTheatreOnlyWhenTheFillMovedIt) {
    StrSet(world().theatres[1].name, "Western");
    world().theatres[1].orderingValue = 1;
    world().theatres[kTheatre].orderingValue = 2;
    HapScreen rowLayout;
    rowLayout.root = CreateHapObject(kBoxType);
    rowLayout.root->obRect = Rect{0, 0, 90, 10};
    TheatreListScreen listScreen;
    listScreen.root = Screen().root;
    auto* list = static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = 2150}));
    list->owner = &listScreen;
    list->rowScreen = &rowLayout;
    TheInterface().selectedTheatre = 1;
    EXPECT_TRUE(Refresh(list).visible);
    ASSERT_EQ(list->GetRowCount(), 2);
    list->SelectRowById(1, false, true, false);
    EXPECT_EQ(TheInterface().selectedTheatre, 1);
    // The map chose theatre 3: the fill restores row 1, whose handler moves the choice back to 1;
    // the code selects the row of 3 again.
    TheInterface().selectedTheatre = kTheatre;
    Refresh(list);
    EXPECT_EQ(TheInterface().selectedTheatre, kTheatre);
    ASSERT_NE(list->NextSelectedRow(nullptr), nullptr);
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, kTheatre);
    // Unchanged by the fill: the list keeps its own selection.
    Refresh(list);
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, kTheatre);
    listScreen.root = nullptr;
    list->owner = &Screen();
    list->Clear(false);
    delete rowLayout.root;
    rowLayout.root = nullptr;
}

}  // namespace
}  // namespace vt::test
