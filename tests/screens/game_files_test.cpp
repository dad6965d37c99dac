// The screens' file entry points and small texts: durations and group labels, the file lists of
// the load and save panels, the scenario load of the map editor, a saved game's load that must not
// give up a running game for a bad name, the quit backup and the next-unit selection.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/gui_fixture.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "screens/game_files.h"
#include "screens/game_ui.h"
#include "screens/interface_state.h"
#include "screens/saved_game_loading.h"
#include "shell/app_settings.h"
#include "shell/window_messages.h"
#include "support/finish_load_support.h"
#include "support/scoped_word.h"
#include "units/interface_handle.h"
#include "world/record_heap.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

TEST(SmallTexts, DurationsInDaysThenYearsCutToTenCharacters) {
    // Slot 0 of "datedays" is the singular and slot 1 the plural. For years slot 1 is enough,
    // because each year text expected below is a plural.
    ScopedWord day("datedays", 0, "day"), days("datedays", 1, "days"), years("dateyears", 1, "years");
    struct Case {
        float days;
        const char* text;
    };
    // Anything up to one day, zero and negative values included, reads "1 day", and 1.5 becomes 2
    // whole days. The change to years comes just above 730 days: 730 still counts days, while
    // 730.5 / 365 = 2.001 prints as "2.0 years".
    for (const Case& c : {Case{0.2f, "1 day"}, Case{0.0f, "1 day"}, Case{-5.0f, "1 day"}, Case{1.5f, "2 days"},
                          Case{730.0f, "730 days"}, Case{730.5f, "2.0 years"}, Case{3650.0f, "10.0 years"}}) {
        SCOPED_TRACE(c.days);
        EXPECT_STREQ(FormatDuration(c.days), c.text);
    }
    // Too large for a day count: shown in years, cut to the field.
    const std::string huge = FormatDuration(1e12f);
    // 1e12 days / 365 is about 2739726016 years. Those ten digits fill the whole field, so neither
    // the decimal nor the word fits. The leading "27397" also pins the divisor: 365.25 would give
    // 27378.
    EXPECT_EQ(huge.size(), 10u);
    EXPECT_EQ(huge.substr(0, 5), "27397");
}

TEST(SmallTexts, GroupLabelsNumberTheGroupAndNameTheUnnamed) {
    ScopedWord unnamed("expwords", 0, "Group");
    // The number is padded to two characters, so 3 becomes "[ 3]" and lines up with "[12]". A null
    // name falls back to word 0 of "expwords".
    EXPECT_STREQ(FormatGroupLabel(3, "Harbour watch"), "[ 3] Harbour watch");
    EXPECT_STREQ(FormatGroupLabel(12, nullptr), "[12] Group");
}

class FileListTest : public test::GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        list_.obRect = Rect{0, 0, 200, 100};
        list_.Build(200, 100);
    }
    void TearDown() override {
        // The rows go while the world still exists. The current-world pointer is cleared after the
        // world is destroyed, so that it is not left pointing at freed memory for the next test.
        list_.Clear(true);
        world_.reset();
        SetCurrentWorld(nullptr);
        GuiTest::TearDown();
    }
    void Translate(const char* from, const char* to) {
        TextPair* pair = world_->interfaceTables.AddGuiTranslation();
        pair->first = StrDup(from);
        pair->second = StrDup(to);
    }
    // The rows as "id text / user text".
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (HapObject* r = list_.FirstRow(); r; r = r->next) {
            // The cast is unchecked: it relies on the first child of a list row being its text
            // object. obUdef holds the row's number and obUdefxp the untranslated file name.
            const auto* label = static_cast<const OBSTRING*>(r->firstChild);
            rows.push_back(std::to_string(r->obUdef) + " " + StrGet(label->text.teText) + " / " + StrGet(r->obUdefxp));
        }
        return rows;
    }

    std::unique_ptr<World> world_;
    OBLISTBOX list_;
};

TEST_F(FileListTest, FilesAreListedByTheirShownTextWithEqualTextsInTheOrderFound) {
    // Four of these names should be listed. The extension matches in either case; notes.txt has
    // another one, and ".SCENARIO" has no name before it.
    for (const char* file : {"SCENARIO/VESKAR/Tarn.SCENARIO", "SCENARIO/VESKAR/alder.scenario",
                             "SCENARIO/VESKAR/Brack.Scenario", "SCENARIO/VESKAR/Mire.SCENARIO",
                             "SCENARIO/VESKAR/notes.txt", "SCENARIO/VESKAR/.SCENARIO"})
        data_.Write(file, "x");
    fs::create_directories(data_.path() / "SCENARIO/VESKAR/Folder.SCENARIO");  // not a file
    // Two names shown alike keep the order the folder gave them.
    Translate("Tarn", "Fen");
    Translate("Mire", "Fen");
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(data_.path() / "SCENARIO/VESKAR")) found.push_back(e.path().stem().string());
    // The order of a directory_iterator is unspecified, so the test walks the same folder itself
    // to learn whether Tarn or Mire comes first, and expects the tied rows in that order.
    const bool tarnFirst = std::find(found.begin(), found.end(), "Tarn") < std::find(found.begin(), found.end(), "Mire");

    EXPECT_EQ(FillFileList(&list_, "scenario\\veskar\\", "", ".SCENARIO", 0, 0, 0), 4);
    // Sorting goes by the translated text and is case-sensitive: 'B' < 'F' < 'a', which puts
    // "alder" last. Row numbers start at 1 and follow the sorted order, while the user text keeps
    // the real file name that a load needs.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Brack / Brack", tarnFirst ? "2 Fen / Tarn" : "2 Fen / Mire",
                                                tarnFirst ? "3 Fen / Mire" : "3 Fen / Tarn", "4 alder / alder"}));
    EXPECT_TRUE(list_.FirstRow()->obFlags & ObFlag::OBF_TOGGLE);

    // A network client's list shows the files but takes no choice.
    list_.Clear(true);
    // The 1 marks a network client. A null subfolder works like the empty one above, and the count
    // is still 4; what changes is that the rows lose OBF_TOGGLE.
    EXPECT_EQ(FillFileList(&list_, "SCENARIO\\VESKAR\\", nullptr, ".scenario", 0, 1, 0), 4);
    EXPECT_FALSE(list_.FirstRow()->obFlags & ObFlag::OBF_TOGGLE);
}

TEST_F(FileListTest, ASubfolderOfAWholePathIsListedAndAMissingFolderListsNothing) {
    test::TempFolder saves;
    saves.Write("Multiplayer/MPSAVE-Reach-3.SAV", "x");
    saves.Write("SAVEGAME-Reach-1.SAV", "x");
    // The subfolder is appended to this text, so the folder has to end in a separator.
    const std::string folder = saves.path().string() + "/";
    // The count is 1 because the save lying directly in the outer folder is not picked up.
    EXPECT_EQ(FillFileList(&list_, folder.c_str(), "Multiplayer\\", ".SAV", 0, 0, 0), 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"1 MPSAVE-Reach-3 / MPSAVE-Reach-3"}));
    list_.Clear(true);
    EXPECT_EQ(FillFileList(&list_, "NOWHERE\\", "", ".SAV", 0, 0, 0), 0);
    EXPECT_EQ(FillFileList(&list_, folder.c_str(), "Campaign\\", ".SAV", 0, 0, 0), 0);
    EXPECT_TRUE(list_.IsEmpty());
}

TEST_F(FileListTest, GuiTextsAreTranslatedByTheFirstExactPair) {
    Translate("Load", "Laden");
    Translate("Load", "Charger");
    EXPECT_STREQ(TranslateGuiText("Load"), "Laden");
    const char* untouched = "load";
    // Both sides are const char*, so EXPECT_EQ compares addresses: a text without a pair comes
    // back as the very pointer passed in. "load" finds no pair because matching is case-sensitive.
    EXPECT_EQ(TranslateGuiText(untouched), untouched);
}

class GameFilesWorldTest : public test::FinishLoadTestBase {
protected:
    void SetUp() override {
        FinishLoadTestBase::SetUp();
        MakeMap(8, 8);
        AddRegion(1, 1);
        AddRegion(2, 2);
        AddClass(5);
        AddClass(6);
        // Classes 7 and 8 carry both the city and the complex flag, which lets a test tell
        // matching by flags from matching by class number; 5 and 6 stay plain.
        for (int c : {7, 8}) AddClass(c).classFlags2 |= UnitClass::ClassFlag2::city | UnitClass::ClassFlag2::complex;
        AddFacilityClass(9);
        SetGameUiMode(kGameUiMenus);
    }
    void TearDown() override {
        // The mode and the settings are global and outlive the fixture, so they are put back for
        // the tests that follow.
        SetGameUiMode(kGameUiMenus);
        TheAppSettings() = AppSettings{};
        FinishLoadTestBase::TearDown();
    }
    HexCoord Selected() { return world().simulation.selectedHex; }
};

TEST_F(GameFilesWorldTest, TheNextUnitOfTheSameRegionAndClassOnTheMapWrapsOnce) {
    Unit* first = AddUnit(1, 5, 2, 2, 1);
    AddUnit(2, 5, 3, 3, 2);                       // another region's
    AddUnit(3, 5, 0, 0, 1);                       // not on the map
    AddUnit(4, 6, 4, 4, 1);                       // another class
    Unit* fifth = AddUnit(5, 5, 5, 1, 1);
    AddUnit(6, 5, 1, 1, 1)->unitFlags |= kUnitDestroyed;

    // The arguments of AddUnit are id, class, x, y and region. Going forward from unit 1, the walk
    // passes 2 (region 2), 3 (at 0,0, which counts as off the map) and 4 (class 6), and stops at
    // 5.
    SelectNextUnitOfType(first, 1);
    EXPECT_EQ(Selected(), HexCoord(5, 1));
    SelectNextUnitOfType(fifth, 1);  // past the destroyed one, round to the head
    EXPECT_EQ(Selected(), HexCoord(2, 2));
    SelectNextUnitOfType(first, 0);  // backwards: round from the tail
    EXPECT_EQ(Selected(), HexCoord(5, 1));

    // Alone of its kind: the walk comes back to it and selects nothing.
    world().simulation.SelectHex(7, 7);
    SelectNextUnitOfType(AddUnit(7, 6, 6, 6, 2), 1);
    EXPECT_EQ(Selected(), HexCoord(7, 7));
    // There is no result to check here: a null unit must simply be tolerated.
    SelectNextUnitOfType(nullptr, 1);
}

TEST_F(GameFilesWorldTest, ACityComplexStepsToAnyCityComplexOfItsRegion) {
    Unit* city = AddUnit(1, 7, 2, 2, 1);
    city->unitClass = 7;
    AddUnit(2, 5, 3, 3, 1)->unitClass = 5;
    AddUnit(3, 8, 6, 2, 1)->unitClass = 8;
    // The unit of class 5 in between is passed over, and class 8 is accepted although the walk
    // started from class 7: for city complexes the flags decide, not the class number.
    SelectNextUnitOfType(city, 1);
    EXPECT_EQ(Selected(), HexCoord(6, 2));
}

TEST_F(GameFilesWorldTest, PickingAFacilityKindTakesTheFirstLiveOneOnTheSelectedHex) {
    // The destroyed facility is added first, on the same hex and of the same kind 3, so a search
    // that ignored the flag would return it instead of unit 11.
    AddFacilityUnit(10, 9, 2, 2, 3)->unitFlags |= kUnitDestroyed;
    Unit* live = AddFacilityUnit(11, 9, 2, 2, 3);
    AddFacilityUnit(12, 9, 2, 2, 4);
    InterfaceState& ui = TheInterface();
    // The two coordinates are packed into the 16-bit halves of one word.
    ui.SelectHexPacked(2u | 2u << 16);
    EXPECT_EQ(Selected(), HexCoord(2, 2));
    ui.PickFacilityOfKind(3);
    EXPECT_EQ(ui.pickedClass, &world().unitClasses[9]);
    EXPECT_EQ(ui.pickedSlot, 3);
    EXPECT_EQ(ResolveUnitWord(ui.pickedUnit), live);
    ui.PickFacilityOfKind(5);
    // When no facility of the kind stands on the hex, the class and unit of the previous pick are
    // cleared, but the slot still records the kind asked for.
    EXPECT_EQ(ui.pickedClass, nullptr);
    EXPECT_EQ(ui.pickedSlot, 5);
    EXPECT_EQ(ui.pickedUnit, 0u);
}

TEST_F(GameFilesWorldTest, TheEditorsScenarioLoadTurnsTheFogOffEvenWhenItFails) {
    test::TempFolder data;
    ScopedDataRoot root(data.path());
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    // SetUp left the mode at the menus, so this failing load must keep the fog flag.
    EXPECT_LT(world().LoadScenarioFile("NoSuchScenario", 3, 1), 0);
    EXPECT_TRUE(world().gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar) << "only the editor's load";
    SetGameUiMode(kGameUiMapEditor);
    // Set again so that the editor's half does not depend on how the first load left the flag.
    world().gameSetup.ruleFlags |= GameSetup::RuleFlag::fogofwar;
    EXPECT_LT(world().LoadScenarioFile("NoSuchScenario", 3, 1), 0);
    EXPECT_FALSE(world().gameSetup.ruleFlags & GameSetup::RuleFlag::fogofwar);
}

TEST_F(GameFilesWorldTest, ASavedGameLoadGivesUpTheRunningGameOnlyForAFileThatIsThere) {
    test::TempFolder data;
    ScopedDataRoot root(data.path());
    data.Write("SAVES/Broken.SAV", "not a saved game");
    SetGameUiMode(kGameUiRunning);
    // A reference, so the checks below read the live word after each load.
    std::uint32_t& state = TheInterface().stateWord;
    state &= ~kInterfacePaused;
    // "../SAVES/Broken" would lead to the existing file if it were just joined to the folder, yet
    // it must fail like a missing name and leave the game unpaused.
    for (const char* name : {"", "Missing", "../SAVES/Broken", "SAVES\\Broken"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadSavedGame(name, "SAVES\\"), kResultFail);
        EXPECT_FALSE(state & kInterfacePaused) << "the game goes on";
    }
    EXPECT_EQ(LoadSavedGame(nullptr, "SAVES\\"), kResultFail);
    EXPECT_FALSE(state & kInterfacePaused);
    // A file that is there: the game is paused and stopped before the load (which then fails).
    EXPECT_LT(LoadSavedGame("Broken", "SAVES\\"), 0);
    EXPECT_TRUE(state & kInterfacePaused);
}

TEST_F(GameFilesWorldTest, QuittingBacksTheMapUpUnlessTheMachineTurnedBackupsOff) {
    test::TempFolder data;
    ScopedDataRoot root(data.path());
    ScopedUserFolderOverride folders(data.path() / "docs", data.path() / "settings");
    fs::create_directories(data.path() / "MAPS");
    // The message queue is shared, and a close message left by an earlier test would spoil the
    // count at the end.
    TheWindowMessages().Clear();
    TheAppSettings().SetFlag(AppSettings::SettingFlag::MapeditNoAutoBackup, true);
    EXPECT_EQ(QuitWithBackup(), kResultOk);
    EXPECT_FALSE(fs::exists(data.path() / "docs/BACKUPS/AUTOBACKUPQ.MAPX"));
    TheAppSettings().SetFlag(AppSettings::SettingFlag::MapeditNoAutoBackup, false);
    EXPECT_EQ(QuitWithBackup(), kResultOk);
    // The backup is the player's, in the documents folder; nothing joins the game's data.
    EXPECT_TRUE(fs::exists(data.path() / "docs/BACKUPS/AUTOBACKUPQ.MAPX"));
    EXPECT_TRUE(fs::exists(data.path() / "docs/BACKUPS/AUTOBACKUPQ.OOF"));
    EXPECT_FALSE(fs::exists(data.path() / "MAPS/BACKUPS"));
    int closes = 0;
    // The loop drains the queue and counts the close messages. Two are expected, one from each
    // call, so the quit that skipped the backup still closes the window.
    for (WindowMessage m; TheWindowMessages().TryTake(m);) closes += m.message == kWmClose;
    EXPECT_EQ(closes, 2);
}

}  // namespace
}  // namespace vt
