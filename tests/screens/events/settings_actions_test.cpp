// The settings pop-ups' direct switches through the event frame: display settings, the unit scale,
// the autosave interval, the save location, the game-setup rules under the one rule for them, and
// the interface words.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "event_harness.h"
#include "platform/temp_folder.h"
#include "screens/actions/interface_actions.h"
#include "screens/game_ui.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/saved_game.h"
#include "world/world.h"

namespace vt::test {
namespace {

using SF = AppSettings::SettingFlag;

// The codes of the settings actions, by handler.
constexpr std::int32_t kSettingsClicks[] = {0x700, 0x701, 0x704, 0x708, 0x720, 0x75E, 0x791, 0x7CA, 0x7D4,
                                            0x7DC, 0x7DF, 0x7E9, 0x7F3, 0x81A};
// These codes are looked up in the change table and the ones above in the click table. The two
// tables are separate, so a code placed in the wrong list is searched for where its handler is not
// registered.
constexpr std::int32_t kSettingsChanges[] = {0x7A5, 0x7C2, 0x812, 0x816};

// The tests write to process-wide objects: the options, the settings, the application's folders,
// the game mode and the network stage. The fixture keeps copies of the settings and the documents
// folder and puts them back, so the tests can run in any order.
class SettingsActionsTest : public EventHarness {
protected:
    // The base fixture is set up first because the settings handlers are registered into its
    // tables. The copies of the settings and of the documents folder are taken before a test can
    // change either.
    void SetUp() override {
        EventHarness::SetUp();
        RegisterSettingsActions(Tables());
        TheOptions().SetDefaults();
        settings_ = TheAppSettings();
        Application& app = TheApplication();
        std::memcpy(documents_, app.documentsFolder, sizeof documents_);
        // The documents folder is moved into the temporary folder after the old text is saved. It
        // ends in a slash because folder names are appended directly to it, as in Documents() plus
        // "Savegame/".
        std::snprintf(app.documentsFolder, sizeof app.documentsFolder, "%s/", folder_.path().c_str());
    }
    void TearDown() override {
        TheAppSettings() = settings_;
        std::memcpy(TheApplication().documentsFolder, documents_, sizeof documents_);
        // The save location test leaves the save folder inside this test's temporary folder, so it
        // is reset before the next test.
        SetSaveFolder({});
        // The mode and the two network values go back to menus with no network game, which is the
        // state the setup-rule test assumes for its first clicks.
        TheGameUi().mode = kGameUiMenus;
        TheNetStage().multiplayerGame = 0;
        TheNetStage().isHost = 0;
        EventHarness::TearDown();
    }
    // The selected state is given when the object is made, because the handler of 0x81A takes the
    // value it stores from that state. The udef carries the index or choice that the action
    // applies to.
    HapObject* Button(std::int32_t action, std::int32_t udef = 0, bool selected = false) {
        return AddObject({.type = kBoxType, .udef = udef, .action = action,
                          .state = selected ? std::uint32_t(ObState::OBS_SELECTED) : 0u});
    }
    // A control whose value is its chosen member's.
    HapObject* Control(std::int32_t action, std::int32_t value) {
        HapObject* o = AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP});
        o->value = value;
        return o;
    }
    std::string SaveFolder() const { return TheApplication().saveFolder; }
    std::string Documents() const { return folder_.path().string() + "/"; }

    // The folder's path is the root of both the redirected documents folder and the expected
    // strings from Documents(), so the two agree on any machine.
    TempFolder folder_;
    AppSettings settings_;
    // Sized from the field itself, so the copies in SetUp and TearDown cover the whole buffer and
    // stay right if the field's length changes.
    char documents_[sizeof Application::documentsFolder] = {};
};

// A fresh set of tables is filled with all the action families, since the fixture's own tables
// receive only the settings actions. Soundness is asserted first, so the lookups below run only on
// tables that passed the check.
TEST_F(SettingsActionsTest, EveryCodeIsInTheGameTables) {
    ActionTables game;
    RegisterActionFamilies(game);
    std::string problem;
    ASSERT_TRUE(ActionTablesAreSound(game, &problem)) << problem;
    for (std::int32_t code : kSettingsClicks) EXPECT_NE(game.click.Find(code), nullptr) << std::hex << code;
    for (std::int32_t code : kSettingsChanges) EXPECT_NE(game.change.Find(code), nullptr) << std::hex << code;
}

// The location is 0 for the documents folder, 1 for the settings' own path and 2 for the cloud
// folder. Button 0x7DC is followed from 2 to 0 to 1, and button 0x7DF from 1 to 2 and then to 0.
// The folder is read after each click, so a handler that changed only the option would fail.
TEST_F(SettingsActionsTest, TheSaveLocationSwitchesAndTheSaveFolderFollowsAtOnce) {
    // Location 1 takes its folder from this setting, so it is filled in before the first click.
    std::snprintf(TheAppSettings().saveGamePath, sizeof AppSettings::saveGamePath, "%s", "/games/mine/");
    Options& options = TheOptions();
    options.savegameloc = 2;
    HapObject* savePath = Button(0x7DC);
    EXPECT_TRUE(Click(savePath).refreshed);
    EXPECT_EQ(options.savegameloc, 0);
    EXPECT_EQ(SaveFolder(), Documents() + "Savegame/");
    Click(savePath);
    EXPECT_EQ(options.savegameloc, 1);
    EXPECT_EQ(SaveFolder(), "/games/mine/");

    HapObject* cloud = Button(0x7DF);
    Click(cloud);
    EXPECT_EQ(options.savegameloc, 2);
    EXPECT_EQ(SaveFolder(), Documents() + "SteamCloud/");
    Click(cloud);
    EXPECT_EQ(options.savegameloc, 0);  // never back to the settings' path
    EXPECT_EQ(SaveFolder(), Documents() + "Savegame/");
}

TEST_F(SettingsActionsTest, TheHighResolutionGroupFollowsTheMapTilesAndKeepsACoarserLevel) {
    // These seven flags must switch as one. The test compares the complete flag word, so a
    // follower left behind, or another flag changed by accident, fails.
    constexpr std::uint32_t kFollowers = SF::Unitbitshires | SF::Ubitshires | SF::Tbitshires | SF::KXBitshires |
                                         SF::Mapbasehires | SF::Loadingbitshires | SF::Maptilehires;
    struct Case {
        bool on;
        std::uint32_t levelBefore;
        std::uint32_t levelAfter;
        std::uint32_t depth;
    };
    // Switching off keeps level 6 but raises level 1 to 4, and the depth becomes 16. Switching on
    // sets level 1 even from 6, and the depth becomes 32.
    for (const Case& c : {Case{false, 6, 6, 16}, Case{false, 1, 4, 16}, Case{true, 6, 1, 32}}) {
        AppSettings& settings = TheAppSettings();
        settings.MapHDLevel = c.levelBefore;
        // Each case starts with the followers in the opposite state to the one asked for, so the
        // click has something to change. UseWindowed is set in both and must survive.
        settings.settingFlags = c.on ? SF::UseWindowed : SF::UseWindowed | kFollowers;
        Click(Control(0x701, c.on ? 1 : 0));
        EXPECT_EQ(settings.MapHDLevel, c.levelAfter) << c.on << " " << c.levelBefore;
        EXPECT_EQ(settings.Gamerezbpp, c.depth);
        EXPECT_EQ(settings.settingFlags, c.on ? SF::UseWindowed | kFollowers : SF::UseWindowed);
    }
}

TEST_F(SettingsActionsTest, TheUnitScaleStepsDownAQuarterAndWrapsToTheLargest) {
    TheOptions().unitscaleadj = 1.5f;
    HapObject* button = Button(0x791);
    // From 1.5 four clicks go down to 0.5, and the fifth returns to 1.5 instead of reaching 0.25.
    // Quarters are exact in binary floating point, so the values can be compared without a
    // tolerance.
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        Click(button);
        seen.push_back(TheOptions().unitscaleadj);
    }
    EXPECT_EQ(seen, (std::vector<float>{1.25f, 1.0f, 0.75f, 0.5f, 1.5f}));
}

TEST_F(SettingsActionsTest, TableChoicesOutsideTheirTablesChangeNothing) {
    AppSettings& settings = TheAppSettings();
    settings.Gamerezx = 800;
    settings.Gamerezy = 600;
    // 18 and -1 lie just outside the table at either end. The accepted 17 below is the last entry
    // and gives 2560 by 1600.
    Click(Control(0x704, 18));
    Click(Control(0x704, -1));
    EXPECT_EQ(settings.Gamerezx, 800u);
    Click(Control(0x704, 17));
    EXPECT_EQ(settings.Gamerezx, 2560u);
    EXPECT_EQ(settings.Gamerezy, 1600u);

    Options& options = TheOptions();
    // The starting 3 differs from the 30 that entry 4 gives, so both the refusal of 5 and the
    // acceptance of 4 can be seen.
    options.autosaveturns = 3;
    Click(Control(0x720, 5));
    EXPECT_EQ(options.autosaveturns, 3);
    Click(Control(0x720, 4));
    EXPECT_EQ(options.autosaveturns, 30);

    InterfaceState& ui = TheInterface();
    Click(Button(0x81A, 150, true));
    EXPECT_EQ(ui.toggleStates[99], 1);  // every value above the store names its last byte
    Click(Button(0x81A, 7, true));
    EXPECT_EQ(ui.toggleStates[7], 1);
    // The byte follows the box's selected state and is not flipped: the selected box wrote 1, and
    // an unselected one with the same index writes 0.
    Click(Button(0x81A, 7, false));
    EXPECT_EQ(ui.toggleStates[7], 0);
    // A negative index must change no byte of the store, so all of it is compared. The click still
    // asks for a refresh.
    const std::vector<std::uint8_t> before(std::begin(ui.toggleStates), std::end(ui.toggleStates));
    EXPECT_TRUE(Click(Button(0x81A, -1, true)).refreshed);
    EXPECT_EQ(std::vector<std::uint8_t>(std::begin(ui.toggleStates), std::end(ui.toggleStates)), before);
}

TEST_F(SettingsActionsTest, SwitchesFlipTheirBitAndTwoClicksRestoreIt) {
    struct Case {
        std::int32_t code;
        std::uint32_t* word;
        std::uint32_t bit;
    };
    // Each row points at the live word, so reading through it after a click gives the current
    // value. Rows that share a word do not disturb each other, because every row ends with its bit
    // restored.
    const Case cases[] = {
        {0x700, &TheAppSettings().settingFlags, SF::UseVideofix},
        {0x708, &TheAppSettings().settingFlags, SF::UseWindowed},
        {0x75E, &TheOptions().miscFlags, Options::MiscFlag::bformationmoveshift},
        {0x7F3, &TheOptions().miscFlags, Options::MiscFlag::bformationmovespeed},
    };
    for (const Case& c : cases) {
        // The starting value is read rather than assumed, so the test holds whichever way the bit
        // begins. Comparing with the exclusive-or of the complete word also shows that no other
        // bit moved.
        const std::uint32_t before = *c.word;
        HapObject* button = Button(c.code);
        Click(button);
        EXPECT_EQ(*c.word, before ^ c.bit) << c.code;
        Click(button);
        EXPECT_EQ(*c.word, before) << c.code;
    }
}

TEST_F(SettingsActionsTest, SetupRulesChangeInTheLobbyAndInASinglePlayerGameButNotInARunningNetworkGame) {
    GameSetup& setup = world().gameSetup;
    // A second rule is set beforehand to prove that switching nounits leaves its neighbours in the
    // word alone.
    setup.ruleFlags2 = GameSetup::RuleFlag2::debtfree;
    HapObject* noUnits = Button(0x7CA);
    Click(noUnits);
    EXPECT_EQ(setup.ruleFlags2, GameSetup::RuleFlag2::debtfree | GameSetup::RuleFlag2::nounits);
    Change(Control(0x7A5, 0x1FF));
    EXPECT_EQ(setup.relationseffect, 0xFF);  // the low byte

    // A running game without a network still accepts changes, so the second click on the same
    // button takes nounits off again.
    TheGameUi().mode = kGameUiRunning;
    Click(noUnits);
    EXPECT_EQ(setup.ruleFlags2, GameSetup::RuleFlag2::debtfree);
    Change(Control(0x7C2, 3));
    EXPECT_EQ(setup.randomevents, 3);

    TheNetStage().multiplayerGame = 1;
    // The new values 7 and 9 differ from the stored 0xFF and 3, so a change that slipped through
    // would show. Each refusal is heard as sound 20 alone.
    for (HapObject* o : {noUnits, Control(0x7A5, 7), Control(0x7C2, 9)}) {
        // The unit rule is a button and arrives as a click, while the other two are value controls
        // and arrive as changes.
        const EventRecord r = o->obAction == 0x7CA ? Click(o) : Change(o);
        EXPECT_EQ(r.sounds, std::vector<std::int32_t>{20}) << o->obAction;
    }
    EXPECT_EQ(setup.ruleFlags2, GameSetup::RuleFlag2::debtfree);
    EXPECT_EQ(setup.relationseffect, 0xFF);
    EXPECT_EQ(setup.randomevents, 3);

    // In a network game's lobby the host's block is still being chosen, by the host alone: a
    // client's setup is the one the host sends.
    TheGameUi().mode = kGameUiMenus;
    EXPECT_EQ(Click(noUnits).sounds, std::vector<std::int32_t>{20});
    EXPECT_EQ(setup.ruleFlags2 & GameSetup::RuleFlag2::nounits, 0u);
    // Only the host flag changes between the refused click and this one, so it alone decides who
    // may edit in the lobby.
    TheNetStage().isHost = 1;
    EXPECT_TRUE(Click(noUnits).sounds.empty());
    EXPECT_NE(setup.ruleFlags2 & GameSetup::RuleFlag2::nounits, 0u);
}

TEST_F(SettingsActionsTest, ClassMarksAreClearedOnlyInARunningGame) {
    NamedClass(1, "Rifles", 1, 0);
    NamedClass(2, "Tanks", 1, 0);
    // The count must be above the highest class used, so it is raised to at least 3 for classes 1
    // and 2. A larger count is kept.
    world().simulation.unitClassCount = std::max<std::int32_t>(world().simulation.unitClassCount, 3);
    auto mark = [] {
        ASSERT_TRUE(SetUnitClassUserMarks(1, UnitClass::kMarkExcluded | UnitClass::kMarkFavourite));
        ASSERT_TRUE(SetUnitClassUserMarks(2, UnitClass::kMarkExcluded | UnitClass::kMarkFavourite));
    };
    // The four digits are class 1 excluded, class 1 favourite, class 2 excluded and class 2
    // favourite. "0101" therefore means that only the favourite marks are left.
    auto marks = [] {
        return std::to_string(HasUserMark(1, UnitClass::kMarkExcluded)) + std::to_string(HasUserMark(1, UnitClass::kMarkFavourite)) +
               std::to_string(HasUserMark(2, UnitClass::kMarkExcluded)) + std::to_string(HasUserMark(2, UnitClass::kMarkFavourite));
    };
    for (std::uint32_t mode : {kGameUiMenus, kGameUiMapEditor}) {
        TheGameUi().mode = std::int32_t(mode);
        mark();
        Click(Button(0x7D4, 0));
        EXPECT_EQ(marks(), "1111") << mode;
    }
    TheGameUi().mode = kGameUiRunning;
    // Value 1 clears the excluded marks and value 2 the favourites, while 0 and the unlisted 7
    // clear both. The marks are set again for each value because the click before removed some.
    for (const auto& [value, left] : {std::pair{1, "0101"}, std::pair{2, "1010"}, std::pair{0, "0000"},
                                      std::pair{7, "0000"}}) {
        mark();
        Click(Button(0x7D4, value));
        EXPECT_EQ(marks(), left) << value;
    }
}

TEST_F(SettingsActionsTest, InterfaceWordsTakeTheValue) {
    InterfaceState& ui = TheInterface();
    // Starts at 1 so that the first change to 2 is visible in both words.
    ui.defenceCategory = 1;
    Change(Control(0x816, 2));
    EXPECT_EQ(ui.researchPage, 2);
    EXPECT_EQ(ui.defenceCategory, 2);
    Change(Control(0x816, 5));  // the technology page is no unit branch
    EXPECT_EQ(ui.researchPage, 5);
    EXPECT_EQ(ui.defenceCategory, 2);

    HapObject* product = Control(0x812, 4);
    // This context value chooses the slot of panelSelection, so it must be set before the change
    // is sent. The chosen 4 then has to reach both the single selection and slot 12.
    product->obUdefxc[3] = 12;
    Change(product);
    EXPECT_EQ(ui.selectedProductionItem, 4);
    EXPECT_EQ(ui.panelSelection[12], 4);  // the slot's first context value

    TheGameUi().titleBarShown = 0;
    Click(Button(0x7E9));
    EXPECT_EQ(TheGameUi().titleBarShown, 1);
}

}  // namespace
}  // namespace vt::test
