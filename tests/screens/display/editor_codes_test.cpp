// The map editor's codes and the hex inspector: a hex's fields (and none without a hex), the
// brush loaded from the inspected hex, the population in the editor and in a game, the resource
// fields, the movement and defence values with what a complex lends, the facility lists of the
// hovered and the selected hex, the brush's switches and the facility slot pictures.
#include <string>
#include <vector>

#include "gui/slider.h"
#include "gui/text.h"
#include "regions/region.h"
#include "screens/display/display_harness.h"
#include "screens/map_editor_brush.h"
#include "units/unit.h"
#include "units/unit_class.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/terrain.h"

namespace vt::test {
namespace {

// Every code the family gives a body.
const std::int32_t kEditorCodes[] = {15,  23,  24,  25,  26,  44,  57,  64,  65,  66,  70,  72,  73,  74,
                                     75,  76,  77,  78,  80,  84,  86,  88,  107, 108, 109, 110, 111, 112,
                                     113, 114, 115, 117, 118, 119, 121, 122, 131, 132, 133};

constexpr int kWorks = 40;    // a facility class
constexpr int kHarbour = 41;  // a complex class that lends passage

// Each test fills a hex, refreshes display objects carrying a code and reads the result. SetUp
// gives the terrain and the two classes the numbers that the slider tests work out by hand, so
// changing one of them moves those expected positions.
class EditorCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterEditorCodes(Table());
        // The brush outlives a test, so the old one is copied into brush_ before the reset and
        // written back in TearDown. Each test therefore starts from a default brush, whatever ran
        // before it.
        brush_ = TheMapEditorBrush();
        TheMapEditorBrush() = MapEditorBrush{};
        TerrainType& plain = world().terrainTypes[kLandTerrain];
        StrSet(plain.name, "Plain");
        // 30 lies above the movement slider's top of 14, so class 0 tests the cap, while the 0 for
        // class 10 stands for ground that class cannot enter.
        plain.classValues[0] = 30;
        plain.classValues[10] = 0;
        // The two factors serve different checks: 1.5 is doubled to 3 on wet ground, and 0.1 is so
        // low that the slider has to raise it to 1.
        plain.defenceFactors[0] = 1.5f;
        plain.defenceFactors[1] = 0.1f;
        StrSet(AddFacilityClass(kWorks).name, "Works");
        UnitClass& harbour = AddFacilityClass(kHarbour);
        StrSet(harbour.name, "Harbour");
        // Both costs are below 14, so they show up uncapped on the movement slider: 12 for class 0
        // and 9 for class 10.
        harbour.passageCost = 12;
        harbour.railPassageCost = 9;
        harbour.defenceValues[0] = 3;
        // With the sheltering flag set below, this 2 is tripled to 6 and overruns the slider's
        // maximum of 4, while the 3 of kind 0 stays as it is.
        harbour.defenceValues[1] = 2;
        harbour.classFlags2 |= UnitClass::ClassFlag2::sheltering;
    }
    void TearDown() override {
        TheMapEditorBrush() = brush_;
        SetGameUiMode(kGameUiMenus);
        DisplayHarness::TearDown();
    }
    Hex& At(int x, int y) { return HexAtXY(x, y); }
    // Sets the interface's pointer and the simulation's coordinate together, so that both name the
    // same hex. Tests that drop the selection clear only the pointer.
    void Select(int x, int y) {
        TheInterface().selectedHex = &At(x, y);
        world().simulation.selectedHex = HexCoord(x, y);
    }
    // The words lie row by row, so on a map 20 hexes wide the hex 3,3 is word 63. Nothing checks
    // the range here; the caller must pass a hex on the map.
    HexWord& WordAt(int x, int y) { return world().hexPopulation[y * world().mapHeader.width + x]; }
    // Adds a new bar on every call and refreshes it once, so the position read from it owes
    // nothing to an earlier check. The id travels in udef and picks the resource, movement class
    // or defence kind.
    OBSLIDEBAR* Slider(std::int32_t code, std::int32_t id = 0) {
        auto* slider = static_cast<OBSLIDEBAR*>(Add({.type = kHapTypeSlideBar, .data = code, .udef = id}));
        Refresh(slider);
        return slider;
    }
    // Unlike Slider, this does not refresh, because the list tests refresh one list several times
    // and look at what changes between the passes.
    OBLISTBOX* List(std::int32_t code) { return static_cast<OBLISTBOX*>(Add({.type = kHapTypeListBox, .data = code})); }
    // Reads each row's text from its first child, which must be a string object. A row without a
    // child gives "?", so it fails the comparison instead of being dereferenced.
    static std::vector<std::string> Rows(const OBLISTBOX& list) {
        std::vector<std::string> rows;
        for (HapObject* r = list.FirstRow(); r; r = r->next)
            rows.push_back(r->firstChild ? static_cast<OBSTRING*>(r->firstChild)->GetText() : "?");
        return rows;
    }
    MapEditorBrush brush_{};
};

TEST_F(EditorCodesTest, TheFamilyRegistersExactlyItsCodesAndTheGameTableTakesThem) {
    DisplayCodeTable own;
    RegisterEditorCodes(own);
    // The count catches a code registered but not listed, and the loop below catches one listed
    // but not registered. Neither check would be enough alone.
    EXPECT_EQ(own.BodyCount(), std::int32_t(std::size(kEditorCodes)));
    for (std::int32_t code : kEditorCodes) EXPECT_NE(own.Find(code), nullptr) << code;
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(game.Clashes().empty());
    // Comparing the bodies, and not just their presence, shows that no other family has taken one
    // of these codes in the full table.
    for (std::int32_t code : kEditorCodes) EXPECT_EQ(game.Find(code), own.Find(code)) << code;
}

TEST_F(EditorCodesTest, TheInspectorShowsTheHexAndNothingWithoutOne) {
    Hex& hex = At(7, 12);
    hex.ownerSlot = 2;
    hex.claimSlot = 3;
    hex.presenceBits = 0x11;
    hex.spreadLevel = 125;
    // The level is the high part of the byte, measured against 240, and the water bit beside it
    // must not disturb the reading of 1.0.
    hex.neighbourFlags = 0xF0 | Hex::kNeighbourWater;  // the full level
    hex.SetName("Harbour Hill");
    Select(7, 12);
    EXPECT_EQ(RefreshNew({.data = 109}).intValue, 2);
    EXPECT_EQ(RefreshNew({.data = 110}).intValue, 0x11);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 111}).floatValue, 1.0f);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 112}).floatValue, 0.5f);
    EXPECT_EQ(RefreshNew({.data = 26}).text, "Harbour Hill");
    // Each number is right-aligned in four columns, with a comma and a space between them.
    EXPECT_EQ(RefreshNew({.data = 44}).text, "   7,   12");
    EXPECT_EQ(RefreshNew({.data = 77}).text, "Plain");
    EXPECT_FLOAT_EQ(Slider(107)->position, 1.0f);
    EXPECT_FLOAT_EQ(Slider(113)->position, 0.5f);
    // 0x70 is 112, so it must read 112 / 240, about 0.467, both as a number and as a slider
    // position.
    for (std::uint8_t level : {0x00, 0x70}) {
        hex.neighbourFlags = level;
        EXPECT_FLOAT_EQ(RefreshNew({.data = 111}).floatValue, float(level) / 240.0f) << int(level);
        EXPECT_FLOAT_EQ(Slider(107)->position, float(level) / 240.0f) << int(level);
    }
    hex.SetName(nullptr);
    EXPECT_EQ(RefreshNew({.data = 26}).text, "");

    TheInterface().selectedHex = nullptr;
    // Every code gets a new object, so an untouched field still holds its "no value" mark, which
    // differs from a real zero. The simulation still holds 7,12, so a code that went by that
    // coordinate would fail here.
    for (std::int32_t code : {26, 77, 108, 109, 110, 111, 112, 131, 132, 133, 65}) {
        const OutputRecord out = RefreshNew({.data = code});
        EXPECT_FALSE(out.hasText) << code;
        EXPECT_EQ(out.intValue, kDisplayNoInt) << code;
        EXPECT_EQ(out.floatValue, kDisplayNoFloat) << code;
    }
    // The coordinate code is the exception: it writes an empty text.
    EXPECT_EQ(RefreshNew({.data = 44}).text, "");
    EXPECT_FLOAT_EQ(Slider(107)->position, 0.0f);
}

TEST_F(EditorCodesTest, InspectingAHexLoadsItIntoTheBrush) {
    Hex& hex = At(4, 4);
    hex.ownerSlot = 2;
    hex.claimSlot = 3;
    hex.presenceBits = 0x21;
    // The high bits are set on purpose: without the mask the brush would get 229 instead of 5. The
    // area byte below works the same way, with 71 against 7.
    hex.theatreByte = 0xE5;  // theatre 5 in the low bits
    hex.theatreArea = 0x47;  // area 7
    Select(4, 4);
    // Held by reference, since it is the refreshes below that write the brush; a copy taken here
    // would still show the defaults.
    const MapEditorBrush& brush = TheMapEditorBrush();
    EXPECT_EQ(RefreshNew({.data = 131}).intValue, 2);
    EXPECT_EQ(RefreshNew({.data = 132}).intValue, 0x21);
    EXPECT_EQ(RefreshNew({.data = 133}).intValue, 3);
    EXPECT_EQ(RefreshNew({.data = 65}).intValue, 5);
    // Code 65 serves two fields: id 0 reads the theatre and id 1 the area.
    EXPECT_EQ(RefreshNew({.data = 65, .udef = 1}).intValue, 7);
    EXPECT_EQ(brush.ownerValue, 2u);
    EXPECT_EQ(brush.blockValue, 0x21u);
    EXPECT_EQ(brush.claimValue, 3u);
    EXPECT_EQ(brush.theatreValue, 5u);
    EXPECT_EQ(brush.areaValue, 7u);
}

TEST_F(EditorCodesTest, ThePopulationIsTheHexWordInTheEditorAndTheOwnersShareInAGame) {
    At(3, 3).ownerSlot = 2;
    Select(3, 3);
    WordAt(3, 3).SetPopulation(40000);
    Region& owner = *world().RegionAtSlot(2);
    owner.mapPopulation = 200000.0f;
    owner.population = 100000.0f;  // half as many again off the map
    SetGameUiMode(kGameUiMapEditor);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 108}).floatValue, 40000.0f);
    SetGameUiMode(kGameUiRunning);
    // The hex holds 40,000 of the 200,000 on the map, a fifth, so it also gets a fifth of the
    // 100,000 others: 40,000 + 20,000.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 108}).floatValue, 60000.0f);
    owner.mapPopulation = 0.0f;  // no share without the owner's figures
    // The share would divide by the map population, so with that at zero the plain word is shown.
    EXPECT_FLOAT_EQ(RefreshNew({.data = 108}).floatValue, 40000.0f);
    WordAt(3, 3).SetPopulation(0);
    EXPECT_FLOAT_EQ(RefreshNew({.data = 108}).floatValue, 0.0f);
}

TEST_F(EditorCodesTest, ResourceFieldsAndTheMovementAndDefenceSlidersStayInsideTheirTables) {
    Select(5, 5);
    // Level 3 fills the slider and level 1 shows a third, so the scale runs from 0 to 3. Ids
    // outside the resource table read 0.
    WordAt(5, 5).SetResourceLevel(2, 3);
    WordAt(5, 5).SetResourceLevel(7, 1);
    EXPECT_FLOAT_EQ(Slider(119, 2)->position, 1.0f);
    EXPECT_NEAR(Slider(119, 7)->position, 1.0f / 3.0f, 1e-6);
    for (std::int32_t id : {8, 40, -1}) EXPECT_FLOAT_EQ(Slider(119, id)->position, 0.0f) << id;

    // Movement: the terrain's step value, lowered by what a complex lends the class.
    EXPECT_NEAR(Slider(121, 0)->position, 14.0f / 14.0f, 1e-6);  // 30 shown at the top of 14
    for (std::int32_t id : {16, 99, -2}) EXPECT_FLOAT_EQ(Slider(121, id)->position, 0.0f) << id;
    AddFacilityUnit(501, kHarbour, 5, 5, kComplexSlot);
    // The cheaper of the two counts: the terrain's 30 gives way to the complex's 12.
    EXPECT_NEAR(Slider(121, 0)->position, 12.0f / 14.0f, 1e-6);
    // A terrain value of 0 means no entry and not a free step, so the lent 9 replaces it; taking
    // the smaller number would leave 0.
    EXPECT_NEAR(Slider(121, 10)->position, 9.0f / 14.0f, 1e-6);  // impassable, but the complex lends

    // Defence: at least the complex's, tripled for kind 1 by a sheltering class; at most 4 shown.
    EXPECT_NEAR(Slider(122, 0)->position, 3.0f / 4.0f, 1e-6);
    EXPECT_NEAR(Slider(122, 1)->position, 1.0f, 1e-6);  // 6, past the maximum
    for (std::int32_t id : {4, -1}) EXPECT_FLOAT_EQ(Slider(122, id)->position, 0.0f) << id;
    // This hex has no complex, so what shows from here on comes from the terrain alone.
    Select(6, 6);
    EXPECT_NEAR(Slider(122, 1)->position, 1.0f / 4.0f, 1e-6);  // 0.1 shows as 1.0
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    At(6, 6).weatherFlags = Hex::kWetGround;
    EXPECT_NEAR(Slider(122, 0)->position, 3.0f / 4.0f, 1e-6);  // 1.5 doubled
}

TEST_F(EditorCodesTest, TheSelectedHexsFacilitiesFillTheListAndTheBrushSlots) {
    Unit* works = AddFacilityUnit(601, kWorks, 8, 8, 2);
    Unit* harbour = AddFacilityUnit(602, kHarbour, 8, 8, kComplexSlot);
    Unit* gone = AddFacilityUnit(603, kWorks, 8, 8, 3);
    gone->unitFlags |= kUnitDestroyed;
    Unit* unregistered = AddFacilityUnit(604, kWorks, 8, 8, 4);
    unregistered->unitFlags |= kUnitUnregistered;
    MapEditorBrush& brush = TheMapEditorBrush();
    // No facility stands in slot 5, so this leftover shows whether the refresh empties unused
    // slots as well as filling the taken ones.
    brush.slotUnits[5] = 77;
    Select(8, 8);
    OBLISTBOX* list = List(25);
    Refresh(list);
    EXPECT_EQ(Rows(*list), (std::vector<std::string>{"Works", "Harbour"}));
    EXPECT_EQ(brush.slotUnits[2], UnitInterfaceWord(works));
    EXPECT_EQ(brush.slotUnits[6], UnitInterfaceWord(harbour));
    EXPECT_EQ(brush.slotUnits[5], 0u);
    // An assertion and not an expectation, because the next line dereferences the row.
    ASSERT_NE(list->NextSelectedRow(nullptr), nullptr);  // the first row chosen
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, std::int32_t(UnitInterfaceWord(works)));

    // A removal asks the list to step on once; the refresh clears the request.
    brush.flags = kBrushActive | 0x800;
    // The selection moves from the works to the harbour, and only the 0x800 request is taken out
    // of the flags; the active bit must survive.
    Refresh(list);
    EXPECT_EQ(list->NextSelectedRow(nullptr)->obUdef, std::int32_t(UnitInterfaceWord(harbour)));
    EXPECT_EQ(brush.flags, std::uint32_t(kBrushActive));

    // The slot pictures: the class of the facility in the slot, selected for the picked unit.
    brush.pickedUnit = UnitInterfaceWord(harbour);
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 57, .udef = 6}).selected);
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 57, .udef = 60}).selected);  // kept within 0..6
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 57, .udef = 2}).selected);
    TheInterface().pickedSlot = 2;
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 88, .udef = 2}).visible);
    EXPECT_TRUE(RefreshNew({.type = kHapTypeBitmap, .data = 88, .udef = 2}).selected);
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 88, .udef = 3}).visible);  // destroyed
    // Slot 9 is hidden here, whereas code 57 above pulls an id that is too high back to 6.
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 88, .udef = 9}).visible);

    // Without a selected hex the brush's slots are cleared and the list emptied.
    TheInterface().selectedHex = nullptr;
    Refresh(list);
    EXPECT_TRUE(list->IsEmpty());
    for (std::uint32_t slot : brush.slotUnits) EXPECT_EQ(slot, 0u);

    // The hovered hex's list, and an empty one without a hovered hex.
    OBLISTBOX* hovered = List(24);
    // The selected hex is still null at this point, so the rows can only come from the hovered
    // one.
    TheInterface().hoveredHex = &At(8, 8);
    Refresh(hovered);
    EXPECT_EQ(Rows(*hovered).size(), 2u);
    TheInterface().hoveredHex = nullptr;
    Refresh(hovered);
    EXPECT_TRUE(hovered->IsEmpty());
}

TEST_F(EditorCodesTest, SwitchesMirrorTheBrushAndTheMap) {
    // selectedWhenSet is false for a switch that lights while its bit is clear. Codes 73 and 74
    // share 0x200 in opposite senses, so exactly one of them is lit at a time.
    struct Case {
        std::int32_t code, id;
        std::uint32_t bit;
        bool selectedWhenSet;
    };
    const Case cases[] = {
        {64, 0, 0x400, true}, {72, 0, 0x100, false}, {73, 0, 0x200, true}, {74, 0, 0x200, false},
        {75, 0, 0x4, true},   {76, 0, 0x20, true},   {78, 0, 0x80, true},  {80, 0, 0x1, true},
        {84, 0, 0x2, true},   {66, 0, 0x8, true},    {66, 1, 0x10, true},
    };
    for (const Case& c : cases) {
        for (bool on : {false, true}) {
            // The whole word is replaced, so no other bit can light the switch. For code 72, 0x100
            // must give unselected and 0 must give selected.
            TheMapEditorBrush().flags = on ? c.bit : 0;
            EXPECT_EQ(RefreshNew({.data = c.code, .udef = c.id}).selected, on == c.selectedWhenSet) << c.code;
        }
    }
    world().mapHeader.flags = 0x1;
    EXPECT_TRUE(RefreshNew({.data = 15}).selected);
    // Id 1 ignores the map's flag and follows bit 16 of the cheat flags instead.
    EXPECT_FALSE(RefreshNew({.data = 15, .udef = 1}).selected);
    TheOptions().cheatFlags |= 1u << 16;
    EXPECT_TRUE(RefreshNew({.data = 15, .udef = 1}).selected);
    // TearDown in this fixture does not restore the options, so the bit has to be cleared here.
    TheOptions().cheatFlags &= ~(1u << 16);
}

TEST_F(EditorCodesTest, TerrainMarksShowOnlyWithAHex) {
    Hex& hex = At(2, 9);
    hex.terrainByte = 0x10 | 0x3;
    hex.hexFlags = 0;
    hex.weatherFlags = 0x3;
    Select(2, 9);
    EXPECT_TRUE(RefreshNew({.data = 117}).visible);
    EXPECT_FALSE(RefreshNew({.data = 118}).visible);  // closed by weather only under the rule
    world().gameSetup.ruleFlags2 |= GameSetup::RuleFlag2::weathersystem;
    EXPECT_TRUE(RefreshNew({.data = 118}).visible);
    const OutputRecord box = RefreshNew({.type = kHapTypeBitmap, .data = 115});
    EXPECT_TRUE(box.visible);
    // The terrain byte is 0x13, or 19, so the frame wraps round to 4.
    EXPECT_EQ(box.frame, 0x13 % 15);
    TheInterface().selectedHex = nullptr;
    // Without a hex 117 and 118 leave the visibility as it was; 115 hides.
    EXPECT_FALSE(RefreshNew({.data = 117, .state = ObState::OBS_HIDDEN}).visible);
    // This object starts visible and stays so, while the one above started hidden and stays
    // hidden.
    EXPECT_TRUE(RefreshNew({.data = 118}).visible);
    EXPECT_FALSE(RefreshNew({.data = 115}).visible);
}

}  // namespace
}  // namespace vt::test
