// The interface's switches and the map's unit stack: option, cheat and rule switches, the priority
// levels, the mode and screen tests, the movement filter's word, the stack's bars (colour by
// category and by strength, height and place in the bitmap entry), grades and flag, the saved-game
// header, the address objects and the campaign list. Values from layouts outside their tables
// show nothing.
#include <functional>
#include <string>
#include <tuple>

#include "regions/region.h"
#include "screens/display/display_harness.h"
#include "shell/app_settings.h"
#include "units/unit.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/localized_text.h"

namespace vt::test {
namespace {

// Every code the family gives a body.
const std::int32_t kSwitchAndStackCodes[] = {
    2255, 2256, 2268, 2274, 2319, 2350, 2421, 2457, 2460, 2461, 2490, 2491, 2492, 2495, 2497, 2498, 2508, 2511, 2512, 2513,
    2514, 2515, 2516, 2517, 2518, 2536, 2540, 2543, 2568, 2583, 2613, 2618, 2619, 2621, 2630, 2648, 2649, 2650, 2671, 2681,
    2687,
};

constexpr std::int32_t kBarEntry = 7;  // the bitmap record the bars are drawn with

// Fixture for the switches and the stack. Besides registering the codes, it gives the bars a
// picture of known height and puts back the application-wide settings the tests change.
class SwitchStackCodesTest : public DisplayHarness {
protected:
    void SetUp() override {
        DisplayHarness::SetUp();
        RegisterSwitchAndStackCodes(Table());
        // Entry 4, "None", is the word for a priority without a threshold; entries 0 to 3 are the
        // real levels.
        SetLocalizedList("levelword", {"Few", "Some", "Many", "All", "None"});
        SetLocalizedList("defdep", {"Army", "Air force", "Navy", "Missiles"});
        // The picture is 15 pixels high, so a bar's height is its length times 15: a length of
        // 10/15 gives 10 pixels.
        TheApplication().bitmapTable[kBarEntry].rectNormal = Rect{0, 0, 8, 15};
        // Kept so that TearDown can restore it, because a test below overwrites the whole word.
        settings_ = TheAppSettings().settingFlags;
    }
    // Puts back what the tests change outside the world: word lists, settings, interface mode and
    // command line session. Otherwise the next test would start in whatever mode the last one
    // left.
    void TearDown() override {
        for (const char* list : {"levelword", "defdep"}) SetLocalizedList(list, {});
        TheAppSettings().settingFlags = settings_;
        SetGameUiMode(kGameUiMenus);
        TheGameUi().commandLineSession = 0;
        DisplayHarness::TearDown();
    }
    // A bar picture for stack row i.
    HapObject* Bar(std::int32_t code, std::int32_t row) {
        // Returns the object unrefreshed, so that a test can alter its state first and read its
        // rectangle afterwards.
        HapObject* o = Add({.type = kHapTypeBitmap, .data = code, .udef = row});
        // The code finds the full height through this entry, so it must be the one SetUp gave a
        // rectangle.
        o->bitmap.bitmapstyles[0] = kBarEntry;
        // Left edge 3 and width 4 are values a refresh must keep, while top and height are the
        // ones the codes work out.
        o->obRect = Rect{3, 0, 7, 15};
        return o;
    }
    // A stack of units of the given categories, strength ratios and bar lengths.
    void Stack(std::initializer_list<std::tuple<int, float, float>> rows) {
        // Fills the stack's parallel arrays from row 0, with the same index for the unit, its
        // strength ratio and its bar length. The unit ids start at 900 again on each call.
        InterfaceState& ui = TheInterface();
        ui.mapStackCount = 0;
        for (const auto& [category, ratio, bar] : rows) {
            Unit* u = AddUnit(900 + std::uint32_t(ui.mapStackCount), 0, 2, 2, 1);
            // The category is read from the unit's queueIndex, so it is set there and not in the
            // stack.
            u->queueIndex = std::uint8_t(category);
            ui.mapStackUnits[ui.mapStackCount] = UnitInterfaceWord(u);
            ui.mapStackRatios[ui.mapStackCount] = ratio;
            // A fraction of the picture's height, from 0.0 for no bar to 1.0 for the full height.
            ui.mapStackBars[ui.mapStackCount] = bar;
            ++ui.mapStackCount;
        }
    }
    // The application's setting flags as they were before the test.
    std::uint32_t settings_ = 0;
};

// Finding each listed code in a table of this family alone, with a count equal to the list's
// length, shows that the list and the registration hold the same codes.
TEST_F(SwitchStackCodesTest, TheFamilyRegistersExactlyItsCodesAndTheGameTableTakesThem) {
    DisplayCodeTable own;
    RegisterSwitchAndStackCodes(own);
    EXPECT_EQ(own.BodyCount(), std::int32_t(std::size(kSwitchAndStackCodes)));
    for (std::int32_t code : kSwitchAndStackCodes) EXPECT_NE(own.Find(code), nullptr) << code;
    DisplayCodeTable game;
    RegisterDisplayFamilies(game);
    EXPECT_TRUE(game.Clashes().empty());
    // The body must be the same one, so that another family cannot have taken the code in the
    // game's table.
    for (std::int32_t code : kSwitchAndStackCodes) EXPECT_EQ(game.Find(code), own.Find(code)) << code;
}

TEST_F(SwitchStackCodesTest, SwitchesMirrorTheirFlagWords) {
    Options& options = TheOptions();
    InterfaceState& ui = TheInterface();
    GameSetup& setup = world().gameSetup;
    // One switch: how to set and clear it, the code and id that show it, and whether the object is
    // selected while it is set or while it is clear.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
        std::int32_t code;
        std::int32_t id;
        bool selectedWhenSet;
    };
    // Builds a setter for one flag. The returned function refers to the live word itself and
    // changes just the bits of its mask, leaving neighbouring flags alone.
    const auto bit = [](std::uint32_t& word, std::uint32_t mask) {
        return [&word, mask](bool on) { word = on ? (word | mask) : (word & ~mask); };
    };
    // Some switches are shown the other way round. View toggle 3 uses 0x8, which is 1 << 3, and is
    // selected while that bit is clear; the two miscFlags switches work in the same way.
    const Case cases[] = {
        {"cheat 23", bit(options.cheatFlags, 1u << 23), 2255, 0, true},
        {"cheat 15", bit(options.cheatFlags, 1u << 15), 2518, 0, true},
        {"cheat 14", bit(options.cheatFlags, 1u << 14), 2671, 0, true},
        {"view toggle 3 (set = off)", [&](bool on) { options.mapLayerBits = on ? 0x8 : 0; }, 2256, 3, false},
        {"dipunitreal (selected while off)", bit(setup.ruleFlags2, GameSetup::RuleFlag2::dipunitreal), 2495, 0, false},
        {"noelecsale", bit(setup.ruleFlags2, GameSetup::RuleFlag2::noelecsale), 2497, 0, false},
        {"weathersystem", bit(setup.ruleFlags2, GameSetup::RuleFlag2::weathersystem), 2649, 0, true},
        {"masterless regions", bit(ui.stateWord, kInterfaceRegionsWithoutMaster), 2350, 0, true},
        {"empty slots left out", bit(ui.stateWord, kInterfaceSkipEmptyRegions), 2630, 0, true},
        {"help highlights on", bit(options.miscFlags, Options::MiscFlag::bnohelphighlight), 2648, 1, false},
        {"briefing panel", bit(options.miscFlags, Options::MiscFlag::briefingPanelClosed), 2648, 2, false},
        {"side panel out", [&](bool on) { ui.panelToggles[5] = on ? 1 : 0; }, 2568, 0, false},
    };
    for (const Case& c : cases) {
        // Both states are checked, since a code that always or never selected its object would
        // pass one of them.
        for (bool on : {false, true}) {
            c.set(on);
            // The comparison turns the inverted switches round: for a switch shown while off, on =
            // false and selectedWhenSet = false give true.
            EXPECT_EQ(RefreshNew({.data = c.code, .udef = c.id}).selected, on == c.selectedWhenSet) << c.what << " " << on;
        }
        // Clears the flag again, so that it cannot affect a later case that uses the same word.
        c.set(false);
    }
    // A view toggle outside the byte's eight bits leaves the object as it was.
    options.mapLayerBits = 0;
    for (std::int32_t id : {8, -1})
        EXPECT_TRUE(RefreshNew({.data = 2256, .udef = id, .state = ObState::OBS_SELECTED}).selected) << id;
}

TEST_F(SwitchStackCodesTest, PriorityLevelsStepByElevenAndNoThresholdIsTheLastWord) {
    // A level is the threshold divided by 11 and held to 3: 22 gives 2, and 99 gives 9, held to 3.
    // Thresholds of zero or less mean none and take level 4.
    const std::int32_t thresholds[4] = {22, 0, 99, -5};
    const std::int32_t levels[4] = {2, 4, 3, 4};
    for (int i = 0; i < 4; ++i) TheOptions().showlevels[i] = thresholds[i];
    // The level picks the radio member whose obUdef it is.
    const auto group = [&](std::int32_t id) {
        // Builds a group with five radio members numbered 0 to 4. Just the group has a code, and
        // its refresh has to select the right child.
        HapObject* g = Add({.type = kBoxType, .data = 2491, .udef = id, .flags = ObFlag::OBF_GROUP});
        for (int level = 0; level <= 4; ++level) Add({.type = kBoxType, .udef = level, .flags = ObFlag::OBF_RADIO}, g);
        Refresh(g);
        // Stays -1 if no member is selected, which is what an id outside the thresholds must give.
        std::int32_t chosen = -1;
        for (HapObject* member = g->firstChild; member; member = member->next)
            if (member->IsSelected()) chosen = member->obUdef;
        return chosen;
    };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(group(i), levels[i]) << i;
        // 2492 shows as a word the level that 2491 chooses as a button, so both are checked
        // against the same table.
        EXPECT_EQ(RefreshNew({.data = 2492, .udef = i}).text, LocalizedText("levelword", levels[i])) << i;
    }
    // Outside the four thresholds nothing is shown or chosen.
    for (std::int32_t id : {4, -1}) {
        EXPECT_EQ(group(id), -1) << id;
        // No text at all is expected here, which is not the same as an empty text being written.
        EXPECT_FALSE(RefreshNew({.data = 2492, .udef = id}).hasText) << id;
    }
}

TEST_F(SwitchStackCodesTest, ModeAndScreenTestsShowTheirObjects) {
    struct Case {
        std::uint32_t mode;
        std::int32_t id;
        bool shown;
    };
    // Id 12 stands for the running game's screens and id 2 for those outside it; the map editor
    // counts with the menus.
    const Case cases[] = {
        {kGameUiRunning, 12, true}, {kGameUiMenus, 12, false}, {kGameUiMapEditor, 12, false},
        {kGameUiRunning, 2, false}, {kGameUiMenus, 2, true},   {kGameUiMapEditor, 2, true},
    };
    // The last case leaves the map editor's mode set, and the checks after the loop run in it.
    for (const Case& c : cases) {
        SetGameUiMode(c.mode);
        EXPECT_EQ(RefreshNew({.data = 2613, .udef = c.id}).visible, c.shown) << c.mode << " " << c.id;
    }
    EXPECT_TRUE(RefreshNew({.data = 2681, .udef = 0}).visible);  // obUdef 0 is also the id: below 12
    EXPECT_TRUE(RefreshNew({.data = 2681, .udef = 12}).visible);  // another obUdef: the game's ids
    // The obUdef is also the id here. A nonzero one asks for ids from 12 up, and 11 falls just
    // short.
    EXPECT_FALSE(RefreshNew({.data = 2681, .udef = 11}).visible);
    TheInterface().pickedSlot = 12;  // context byte 1 = 6: the id is the picked slot
    EXPECT_TRUE(RefreshNew({.data = 2681, .udef = 1, .xc = {0, 6}}).visible);  // obUdef 1: the game's ids
    // Obudef 0 asks for an id below 12, but the id is now the picked slot, 12, so the object
    // hides.
    EXPECT_FALSE(RefreshNew({.data = 2681, .udef = 0, .xc = {0, 6}}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2268, .udef = 0}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2268, .udef = 0}).stateBit6);
    EXPECT_FALSE(RefreshNew({.data = 2268, .udef = 4}).stateBit6);

    // Assigned whole and not added to the word, so this flag is the only one set and the other
    // settings cannot affect the result.
    TheAppSettings().settingFlags = AppSettings::SettingFlag::userSettingsFound;
    EXPECT_TRUE(RefreshNew({.data = 2421}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2687}).visible);
    // This replaces the flag above, so both objects must now be hidden.
    TheAppSettings().settingFlags = AppSettings::SettingFlag::versionOsx;
    EXPECT_FALSE(RefreshNew({.data = 2421}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2687}).visible);
}

TEST_F(SwitchStackCodesTest, TheMovementFilterShowsItsWordOnlyForTheListsFourEntries) {
    // The ends of the list, 0 and 3, and the first values outside it on both sides.
    for (std::int32_t filter : {0, 1, 3, 4, -1}) {
        TheInterface().movementClassFilter = filter;
        HapObject* o = Add({.type = kHapTypeBitmap, .data = 2536});
        // A frame that no filter gives, so a frame left untouched can be told from one that was
        // written.
        o->bitmap.currframe = 9;
        const OutputRecord out = Refresh(o);
        const bool listed = filter >= 0 && filter <= 3;
        EXPECT_EQ(out.frame, listed ? filter : 9) << filter;
        EXPECT_EQ(out.toolTip, listed ? LocalizedText("defdep", filter) : "") << filter;
    }
}

TEST_F(SwitchStackCodesTest, StackBarsTakeTheCategoryAndStrengthColoursAndStandInTheirEntry) {
    // The category colours start at option colour 3: category 0 takes entry 3 and category 2 takes
    // entry 5.
    TheOptions().optioncolors[3] = 0xff112233;
    TheOptions().optioncolors[5] = 0xff445566;
    // Each row is category, strength ratio and bar length. Row 0 is weak with a bar of 10 pixels,
    // row 1 fairly strong and full height, row 2 at full strength without a bar.
    Stack({{0, 0.25f, 10.0f / 15.0f}, {2, 0.75f, 1.0f}, {1, 1.0f, 0.0f}});
    // The expected values: own is the object's colour and second the colour kept in frameOverride.
    // 2511 puts the category's colour first and the strength shade second, while 2516 uses the
    // shade for both.
    struct Case {
        std::int32_t code, row;
        std::uint32_t own, second;
        std::int32_t top, height;
    };
    // The red shade is 510 x (1 - ratio), truncated and held to 255. A ratio of 0.5 gives exactly
    // 255, where the fade begins, and 1.0 gives 0, which is black.
    const Case cases[] = {
        {2511, 0, 0xff112233, 0xffff0000, 5, 10},  // a ratio up to one half is full red
        {2511, 1, 0xff445566, 0xff7f0000, 0, 15},  // 510 x 0.25 = 127.5, truncated
        {2516, 0, 0xffff0000, 0xffff0000, 5, 10},  // the red shade twice
        {2516, 2, 0xff000000, 0xff000000, 15, 0},  // full strength: black, no bar
    };
    for (const Case& c : cases) {
        HapObject* bar = Bar(c.code, c.row);
        const OutputRecord out = Refresh(bar);
        EXPECT_TRUE(out.visible) << c.code << " " << c.row;
        EXPECT_EQ(out.colour, c.own) << c.code << " " << c.row;
        EXPECT_EQ(bar->frameOverride, c.second) << c.code << " " << c.row;
        EXPECT_EQ(bar->obRect.x0, 3);
        EXPECT_EQ(bar->obRect.Width(), 4);
        // The bar stands on the picture's lower edge: a height of 10 in 15 pixels puts the top at
        // 5, and a height of 0 puts it at 15.
        EXPECT_EQ(bar->obRect.y0, c.top) << c.code << " " << c.row;
        EXPECT_EQ(bar->obRect.Height(), c.height) << c.code << " " << c.row;
    }
    // The thin bar sits in the middle: 5 spare pixels give a top of 1 (2 less the remainder 1).
    TheOptions().interfaceFlags |= Options::InterfaceFlag::bunithudthinbar;
    HapObject* thin = Bar(2511, 0);
    Refresh(thin);
    EXPECT_EQ(thin->obRect.y0, 1);
    TheInterface().mapStackBars[0] = 11.0f / 15.0f;  // 4 spare pixels: top 2
    // The same object is refreshed again with its top already at 1, so the new top has to come
    // from the picture and not from the earlier position.
    Refresh(thin);
    EXPECT_EQ(thin->obRect.y0, 2);
}

TEST_F(SwitchStackCodesTest, RowsPastTheStackHideAndRowsOutsideTheTallyChangeNothing) {
    Stack({{0, 0.5f, 1.0f}, {0, 0.5f, 1.0f}});
    // Two rows are filled, 0 and 1, so row 2 is the first that must hide.
    EXPECT_FALSE(Refresh(Bar(2511, 2)).visible);  // past the count
    // A row hidden for a smaller stack shows again for a unit.
    HapObject* again = Bar(2511, 1);
    // Hidden beforehand, so the refresh has to clear the flag and not merely leave it alone.
    again->obState |= ObState::OBS_HIDDEN;
    EXPECT_TRUE(Refresh(again).visible);
    // A unit gone since the map view tallied it shows no bar.
    TheInterface().mapStackUnits[1] += 1;
    // The stored word no longer matches a live unit, so the row hides although it is within the
    // count.
    EXPECT_FALSE(Refresh(Bar(2516, 1)).visible);
    // Rows 42 and beyond, and negative ones, leave the object as it is even with a longer tally.
    TheInterface().mapStackCount = 60;
    // With a count of 60, rows 42 and 50 pass the test against the count, so a limit of their own
    // has to stop them.
    for (std::int32_t row : {42, 50, -1}) {
        HapObject* bar = Bar(2511, row);
        const OutputRecord out = Refresh(bar);
        EXPECT_TRUE(out.visible) << row;
        // No colour may be written for such a row, and the rectangle keeps the height that Bar()
        // gave it.
        EXPECT_FALSE(out.ownColour) << row;
        EXPECT_EQ(bar->obRect.Height(), 15) << row;
    }
}

TEST_F(SwitchStackCodesTest, GradesChooseFramesAndColoursAndAGradeAboveFourIsRed) {
    InterfaceState& ui = TheInterface();
    struct Case {
        std::int32_t gradeA;
        std::uint32_t colour;
    };
    // Grade 0 is black, 1 yellow and 3 red; 7 is past the table and must fall back to red.
    for (const Case& c : {Case{0, 0xff000000}, Case{1, 0xffffff00}, Case{3, 0xffff0000}, Case{7, 0xffff0000}}) {
        ui.mapStackGradeA = c.gradeA;
        HapObject* o = Add({.type = kHapTypeBitmap, .data = 2515});
        EXPECT_EQ(Refresh(o).colour, c.colour) << c.gradeA;
        // The second colour repeats the first, so both parts of the picture change together.
        EXPECT_EQ(o->frameOverride, c.colour) << c.gradeA;
    }
    ui.mapStackGradeA = 3;
    ui.mapStackGradeB = 0;
    // The frames count from 0 and the grades from 1: grade 3 shows frame 2.
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2514}).frame, 2);
    // A grade B of zero has no frame, so 2513 hides, and 2517 with it.
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2513}).visible);
    EXPECT_FALSE(RefreshNew({.data = 2517}).visible);
    ui.mapStackGradeB = 3;
    const OutputRecord kind = RefreshNew({.type = kHapTypeBitmap, .data = 2513});
    EXPECT_TRUE(kind.visible);
    EXPECT_EQ(kind.frame, 2);
    EXPECT_TRUE(RefreshNew({.data = 2274}).visible);
    // Grade 1 is enough to show 2517 but too low for 2274, which was visible at grade 3.
    ui.mapStackGradeB = 1;
    EXPECT_FALSE(RefreshNew({.data = 2274}).visible);
    EXPECT_TRUE(RefreshNew({.data = 2517}).visible);
}

TEST_F(SwitchStackCodesTest, TheStackFlagIsTheOwnersColourOrTheRelationsColour) {
    Options& options = TheOptions();
    InterfaceState& ui = TheInterface();
    // Relation colours start at option colour 20, so relation 3 takes entry 23.
    options.optioncolors[23] = 0xffaa0000;  // relation 3, at war
    options.playercolor[2] = 0xff00bb00;
    // Slot 3 gets a colour of its own while slot 2 does not, so the two owners below take
    // different paths.
    world().RegionAtSlot(3)->regioncolor = 0xff0000cc;
    ui.mapStackRelation = 3;
    ui.mapStackOwner = 2;
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2512}).colour, 0xffaa0000u);
    // This option switches the flag from the relation's colour to the owner's. It stays set for
    // the rest of the test.
    options.interfaceFlags |= Options::InterfaceFlag::bunithudpcolor;
    // The owner's region has no colour, so the player colour of the same slot is used instead.
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2512}).colour, 0xff00bb00u);  // no region colour
    ui.mapStackOwner = 3;
    // A region's own colour comes before the player colour.
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2512}).colour, 0xff0000ccu);
    ui.mapStackOwner = -1;  // mixed owners: the relation's colour
    EXPECT_EQ(RefreshNew({.type = kHapTypeBitmap, .data = 2512}).colour, 0xffaa0000u);
    // The mixed owners still lead to the relation's colour, and 20 + 40 lies past the entries, so
    // no colour may be written.
    ui.mapStackRelation = 40;  // outside the colours: nothing is set
    EXPECT_FALSE(RefreshNew({.type = kHapTypeBitmap, .data = 2512}).ownColour);
}

TEST_F(SwitchStackCodesTest, TheCampaignListShowsTheFlagsOfKnownRegionsAndTheChosenCampaignsTexts) {
    // The campaigns are numbered from 1, and a child's obUdef is the number of the campaign whose
    // flag it shows.
    CampaignEntry* campaigns = world().interfaceTables.campaigns;
    campaigns[1].regionId = 102;  // slot 2
    campaigns[2].regionId = 777;  // no such region
    campaigns[4].regionId = 103;
    // Texts count from 0 and children from 1, so text 0 goes to child 1 and text 2 to child 3.
    // Text 1 stays empty, and child 2 has to hide.
    StrSet(campaigns[4].texts[0], "Prologue");
    StrSet(campaigns[4].texts[2], "The coast");
    HapObject* flags = Add({.type = kBoxType, .data = 2618});
    HapObject* texts = Add({.type = kBoxType, .data = 2619});
    // Sixteen places with the first unused, so that the index equals the child's obUdef.
    HapObject* flagChild[16] = {};
    HapObject* textChild[16] = {};
    for (int k = 1; k <= 15; ++k) {
        flagChild[k] = Add({.type = kHapTypeBitmap, .udef = k}, flags);
        textChild[k] = Add({.udef = k}, texts);
    }
    // Just the box is refreshed; its code shows or hides the children.
    Refresh(flags);
    for (int k = 1; k <= 15; ++k) EXPECT_EQ(!flagChild[k]->IsHidden(), k == 1 || k == 4) << k;

    // Choice 4 comes first and shows two texts, so the choices after it must also hide them again.
    // 16 and -3 name no campaign, and campaign 2 has no texts.
    for (std::int32_t choice : {4, 16, -3, 2}) {
        TheInterface().panelSelection[50] = choice;
        Refresh(texts);
        for (int k = 1; k <= 15; ++k)
            EXPECT_EQ(!textChild[k]->IsHidden(), choice == 4 && (k == 1 || k == 3)) << choice << " " << k;
    }
}

TEST_F(SwitchStackCodesTest, TheSavedGameHeaderAndTheAddressObjects) {
    SavedGameHeader& header = world().savedGameHeader;
    header.programVersion[0] = 1;
    header.programVersion[1] = 4;
    header.programVersion[2] = 2077;
    // The three version numbers are joined with dots, without padding.
    EXPECT_EQ(RefreshNew({.data = 2508, .udef = 0}).text, "1.4.2077");
    EXPECT_FALSE(RefreshNew({.data = 2508, .udef = 1}).hasText);

    // Id 1 is the object for a command line session and hides at session 0. Ids 7 and 8 are shown
    // without a session, so 7 appears at 0 and hides at 2.
    struct Case {
        std::int32_t session, udef;
        bool shown;
    };
    for (const Case& c : {Case{0, 1, false}, Case{0, 7, true}, Case{2, 7, false}, Case{1, 8, false}, Case{1, 1, true}}) {
        TheGameUi().commandLineSession = c.session;
        EXPECT_EQ(RefreshNew({.data = 2490, .udef = c.udef}).visible, c.shown) << c.session << " " << c.udef;
    }
}

}  // namespace
}  // namespace vt::test
