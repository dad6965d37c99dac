// Saving, loading and leaving a game from the file pop-ups and the escape menu, the speed
// control, playing on after a victory and the option switches, each through the event frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "event_harness.h"
#include "gui/list_box.h"
#include "gui/text.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "screens/actions/front_end_actions.h"
#include "screens/actions/interface_actions.h"
#include "shell/app_settings.h"
#include "shell/chat_line.h"
#include "shell/game_launch.h"
#include "shell/options.h"
#include "sim/chat.h"
#include "sim/speed.h"
#include "sim/transport.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/saved_game.h"
#include "world/speed_level.h"
#include "world/world.h"

namespace vt::test {
namespace {

namespace fs = std::filesystem;

// The codes of the saving and options actions and of the speed and switch actions, by handler.
constexpr std::int32_t kSavingClicks[] = {0x100, 0x1C8, 0x1C9, 0x24B, 0x24C, 0x24D, 0x24F, 0x251, 0x2CB,
                                          0x2CE, 0x2CF, 0x2DB, 0x33E, 0x35D, 0x570};
// These run when a control's value changes: 0x2AE takes the victory condition from its list and
// 0x2E3 the file name from its list.
constexpr std::int32_t kSavingChanges[] = {0x2AE, 0x2E3};
constexpr std::int32_t kSwitchClicks[] = {0x515, 0x516, 0x571, 0x57C, 0x590, 0x594, 0x595, 0x596, 0x597,
                                          0x5A4, 0x65C, 0x65D, 0x670, 0x6BF, 0x6D4, 0x6FE};
// 0x590 is in both the click and the change table: the change takes the typed name into the
// buffer, and the click saves under it.
constexpr std::int32_t kSwitchChanges[] = {0x590};
// Refresh-only clicks of the speed menu that the layout family has.
constexpr std::int32_t kRefreshOnlyClicks[] = {0x56F, 0x572, 0x58B};

// Saves are asked for by name and written for real (into the test's save folder).
class RecordingSaves : public LaunchServices {
public:
    std::vector<std::string> saves;
    // The name is recorded before the real save is tried, so a save that fails is listed too.
    std::int32_t SaveGameAs(const char* name) override {
        saves.push_back(name);
        return LaunchServices::SaveGameAs(name);
    }
};

// Leaving and loading are only written down as text, such as "end 0" or "load Third"; no game is
// ended or started.
class RecordingFrontEnd : public FrontEndActionServices {
public:
    std::vector<std::string> calls;
    void EndGame(std::int32_t how) override { calls.push_back("end " + std::to_string(how)); }
    bool launches = true;  // whether a saved game's launch starts the game
    // The call is recorded even when `launches` is false, so a test can make the launch fail after
    // the request was made.
    bool LaunchSavedGame(const char* name) override {
        calls.push_back(std::string("load ") + name);
        return launches;
    }
};

// The actions write to state outside the world: the settings, the options, the save folder, the
// lobby choices and the network stage. SetUp gives each test a known start, and TearDown puts back
// or clears what would otherwise reach tests of other fixtures.
class SavingActionsTest : public EventHarness {
protected:
    void SetUp() override {
        EventHarness::SetUp();
        RegisterSavingActions(Tables());
        // Both families are needed, since the name entry and the escape menu's buttons work
        // together with the saving buttons.
        RegisterSpeedSwitchActions(Tables());
        TheOptions().SetDefaults();
        // A copy of the whole settings, because the language, cursor and options file tests write
        // into the shared object; TearDown assigns it back.
        settings_ = TheAppSettings();
        SetSaveFolder(SaveFolderPath());
        ClearChatLines(ChatLines());
    }
    void TearDown() override {
        ClearChatLines(ChatLines());
        SetSaveFolder({});
        TheAppSettings() = settings_;
        TheLobbyChoices() = LobbyChoices{};
        // Left at 1, this would make the save buttons of a later test post commands instead of
        // writing files.
        TheNetStage().multiplayerGame = 0;
        EventHarness::TearDown();
    }

    HapObject* Button(std::int32_t action, std::int32_t udef = 0) {
        return AddObject({.type = kBoxType, .udef = udef, .action = action});
    }
    // A control whose value is its chosen member's (a group).
    HapObject* Control(std::int32_t action) {
        return AddObject({.type = kBoxType, .action = action, .flags = ObFlag::OBF_GROUP});
    }
    // A list whose rows carry these texts in obUdefxp (nullptr: none), the row `selected` chosen
    // (-1 none); row ids are 10, 11 ...
    OBLISTBOX* List(std::int32_t action, const std::vector<const char*>& texts, int selected) {
        // Rows get the ids 10, 11, 12 and so on, so an action that mixed up a row's id with its
        // position would give a visibly different number.
        auto* list = static_cast<OBLISTBOX*>(AddObject({.type = kHapTypeListBox, .action = action}));
        for (std::size_t i = 0; i < texts.size(); ++i) {
            list->AddTextRow("row", std::int32_t(10 + i), 0, 0, false, false, true, texts[i]);
        }
        // `selected` is a position, for which 0 is valid, so -1 has to stand for no choice;
        // position 2 selects id 12.
        if (selected >= 0) list->SelectRowById(10 + selected, false, false, false);
        return list;
    }
    // The name entry of the save page holding `text`.
    HapObject* NameEntry(const std::string& text) {
        auto* entry = static_cast<OBSTRING*>(AddObject({.type = kHapTypeEdit, .action = 0x590}));
        // The buffer is made much larger than the longest name used, 129 characters, so that any
        // cut seen in a test comes from the action and not from the entry.
        entry->ResizeTextBuffer(400);
        entry->SetText(text.c_str(), 0);
        return entry;
    }
    // Fills the name directly, without the change event that a typed name or a chosen row would
    // send.
    void SetBuffer(const char* name) { std::snprintf(world().saveNameBuffer, sizeof world().saveNameBuffer, "%s", name); }
    bool Saved(const std::string& name) const { return fs::exists(SaveFolderPath() / (name + kSavedGameExtension)); }
    fs::path SaveFolderPath() const { return folder_.path() / "saves"; }
    // The texts are in list order with the newest line last, which is why the tests look at
    // back().
    std::vector<std::string> ChatTexts() {
        std::vector<std::string> texts;
        for (ChatLine* line = ChatLines().Head(); line; line = IntrusiveList<ChatLine>::Next(line))
            texts.push_back(StrGet(line->text));
        return texts;
    }

    // The order of these members matters. The folder comes first because the members below build
    // their paths from it, and destruction runs backwards, so the overrides are lifted before the
    // folder they point into goes. Each recording service likewise stands before the scope that
    // installs it.
    TempFolder folder_;
    ScopedUserFolderOverride userFolders_{folder_.path() / "docs", folder_.path() / "settings"};
    AppSettings settings_;
    RecordingSaves saves_;
    ScopedLaunchServices useSaves_{saves_};
    RecordingFrontEnd frontEnd_;
    ScopedFrontEndActionServices useFrontEnd_{frontEnd_};
};

TEST_F(SavingActionsTest, EveryCodeHasItsBodyInTheGamesTables) {
    ActionTables tables;
    // A fresh set of tables is filled with all the families, so a code missing from its own family
    // cannot be hidden by what SetUp registered.
    RegisterActionFamilies(tables);
    // Checked with ASSERT, so the lookups below run only on tables that passed.
    ASSERT_TRUE(ActionTablesAreSound(tables, nullptr));
    for (std::int32_t code : kSavingClicks) EXPECT_TRUE(tables.click.Find(code)) << std::hex << code;
    for (std::int32_t code : kSwitchClicks) EXPECT_TRUE(tables.click.Find(code)) << std::hex << code;
    for (std::int32_t code : kRefreshOnlyClicks) EXPECT_TRUE(tables.click.Find(code)) << std::hex << code;
    for (std::int32_t code : kSavingChanges) EXPECT_TRUE(tables.change.Find(code)) << std::hex << code;
    for (std::int32_t code : kSwitchChanges) EXPECT_TRUE(tables.change.Find(code)) << std::hex << code;
}

// ---- Saving and loading ----

TEST_F(SavingActionsTest, AQuickSaveWritesItsPlainNameInTheSaveFolderAndTellsIt) {
    // The scenario's name comes from a file: its separators never leave the save folder.
    std::snprintf(world().simulation.scenarioName, sizeof world().simulation.scenarioName, "Old/World:1");
    world().gameSetup.gameSeed = 0xFFFFFFF0u;
    world().simulation.minute = 0x20;  // the sum wraps as an unsigned number
    // Both '/' and ':' become '_'. The number is the seed plus the minute in 32 bits: 0xFFFFFFF0 +
    // 0x20 wraps to 0x10, which is 16.
    const std::string expected = "SAVE-Old_World_1-16";

    HapObject* quick = Button(0x24C, 1);
    const EventRecord first = Click(quick);
    // Taken before the second click, so that each of the two clicks is checked for leaving the
    // menus open.
    const std::size_t closedAfterFirst = Services().popupMenusClosed.size();
    Click(quick);  // the same minute: the same file again
    EXPECT_EQ(saves_.saves, (std::vector<std::string>{expected, expected}));
    EXPECT_TRUE(Saved(expected));
    // Two saves were asked for but one file exists, because the same seed and minute give the same
    // name.
    EXPECT_EQ(std::distance(fs::directory_iterator(SaveFolderPath()), fs::directory_iterator()), 1);
    EXPECT_TRUE(first.posted.empty());
    EXPECT_TRUE(closedAfterFirst == 0 && Services().popupMenusClosed.empty());
    const std::vector<std::string> chat = ChatTexts();
    ASSERT_EQ(chat.size(), 2u);
    EXPECT_NE(chat.back().find(expected), std::string::npos) << chat.back();
}

// Saving under a name and loading tell the player in the chat lines; a save that fails says it
// failed, with the refusal sound, and a launch that fails says nothing of a loaded game.
TEST_F(SavingActionsTest, SavesAndLoadsAreToldInTheChatAndAFailedSaveSaysSo) {
    const auto lastChat = [this] {
        const std::vector<std::string> chat = ChatTexts();
        return chat.empty() ? std::string() : chat.back();
    };
    // Typing and saving are two events: the change puts the name into the buffer, and the click on
    // the next line saves under it.
    Change(NameEntry("Kept"));
    EXPECT_TRUE(Click(Button(0x590)).sounds.empty());
    EXPECT_TRUE(Saved("Kept"));
    EXPECT_NE(lastChat().find("Game saved as Kept"), std::string::npos) << lastChat();

    SetBuffer("Kept");
    Click(Button(0x24D));
    EXPECT_NE(lastChat().find("Loaded the saved game Kept"), std::string::npos) << lastChat();
    frontEnd_.launches = false;
    // The count of lines is compared rather than the last text, since the line from the successful
    // load is still there.
    const std::size_t told = ChatTexts().size();
    SetBuffer("Kept");
    Click(Button(0x24D));
    EXPECT_EQ(ChatTexts().size(), told) << lastChat();

    // The save folder is a file: nothing can be written into it.
    fs::remove_all(SaveFolderPath());
    // With an ordinary file at the folder's path, both the named save and the quick save fail when
    // they try to write.
    std::ofstream(SaveFolderPath()) << "not a folder";
    Change(NameEntry("Lost"));
    EXPECT_EQ(Click(Button(0x590)).sounds, std::vector<std::int32_t>{kRefusalSound});
    EXPECT_NE(lastChat().find("could not be saved as Lost"), std::string::npos) << lastChat();
    Click(Button(0x24C, 1));
    EXPECT_NE(lastChat().find("could not be saved as SAVE-"), std::string::npos) << lastChat();
}

// The poster writes nothing itself: the save is a command of region 1 due at minute 510, the
// current 500 plus the delay of 10. No chat line appears either, since nothing has been saved yet.
TEST_F(SavingActionsTest, InANetworkGameBothSaveButtonsPostTheSaveCommandAndWriteNothing) {
    TheNetStage().multiplayerGame = 1;
    world().simulation.minute = 500;
    world().simulation.commandDelay = 10;
    // The quick save and the escape menu's save must act alike here, though in single player one
    // writes a file and the other turns a page.
    for (HapObject* button : {Button(0x24C, 1), Button(0x594)}) {
        const EventRecord r = Click(button);
        ASSERT_EQ(r.posted.size(), 1u);
        const GameCommand& command = r.posted[0];
        EXPECT_EQ(command.code, std::uint32_t{CMD_SAVE_GAME});
        EXPECT_EQ(command.args[0], 0u);
        EXPECT_EQ(command.regionSlot, 1);
        EXPECT_EQ(command.executeMinute, 510u);
    }
    EXPECT_TRUE(saves_.saves.empty());
    EXPECT_TRUE(!fs::exists(SaveFolderPath()) || fs::is_empty(SaveFolderPath()));
    EXPECT_TRUE(ChatTexts().empty());
    EXPECT_EQ(TheInterface().escMenuPage, 0) << "the escape menu closes instead";
}

// Turning to page 1 is all this button does in single player; the save itself waits for a name.
// The load button beside it turns to page 2 in the same way.
TEST_F(SavingActionsTest, TheEscapeMenuSaveInSinglePlayerTurnsToTheSavePage) {
    const EventRecord r = Click(Button(0x594));
    EXPECT_EQ(TheInterface().escMenuPage, 1);
    EXPECT_TRUE(r.posted.empty());
    EXPECT_TRUE(Services().popupMenusClosed.empty());
    EXPECT_TRUE(!fs::exists(SaveFolderPath()) || fs::is_empty(SaveFolderPath()));
    Click(Button(0x595));
    EXPECT_EQ(TheInterface().escMenuPage, 2);
}

// An empty name is quietly ignored: no menu closes and no refusal sound plays, unlike a name that
// cannot be used as a file name.
TEST_F(SavingActionsTest, AnEmptyNameSavesAndLoadsNothing) {
    SetBuffer("");
    for (HapObject* button : {Button(0x24C, 0), Button(0x590), Button(0x24D)}) {
        const EventRecord r = Click(button);
        EXPECT_TRUE(Services().popupMenusClosed.empty()) << button->obAction;
        EXPECT_TRUE(r.sounds.empty());
    }
    EXPECT_TRUE(saves_.saves.empty());
    EXPECT_TRUE(frontEnd_.calls.empty());
}

TEST_F(SavingActionsTest, ATypedNameIsSavedAsTypedCutTo99Characters) {
    // The text is 9 + 120 = 129 characters long, so the kept 99 are "Campaign " and 90 of the x's.
    const std::string typed = "Campaign " + std::string(120, 'x');
    Change(NameEntry(typed));
    EXPECT_EQ(std::string(world().saveNameBuffer), typed.substr(0, 99));
    const EventRecord r = Click(Button(0x590));
    EXPECT_EQ(saves_.saves, std::vector<std::string>{typed.substr(0, 99)});
    EXPECT_TRUE(Saved(typed.substr(0, 99)));
    EXPECT_EQ(Services().popupMenusClosed.size(), 1u);
}

// A typed name with a separator, a drive colon or only dots is refused as a whole. The quick save
// differs: it replaces such characters, because the player did not choose the scenario's name.
TEST_F(SavingActionsTest, ANameThatIsNoPlainFileNameIsRefusedWithTheRefusalSound) {
    for (const char* typed : {"..", "../escape", "sub\\dir", "C:game"}) {
        SCOPED_TRACE(typed);
        Change(NameEntry(typed));
        for (HapObject* button : {Button(0x590), Button(0x24C, 0)}) {
            const EventRecord r = Click(button);
            EXPECT_EQ(r.sounds, std::vector<std::int32_t>{kRefusalSound});
            EXPECT_TRUE(Services().popupMenusClosed.empty());
        }
    }
    EXPECT_TRUE(saves_.saves.empty());
    EXPECT_TRUE(!fs::exists(SaveFolderPath()) || fs::is_empty(SaveFolderPath()));
    // Looks beside the save folder, where "../escape" would have landed if it had been joined to
    // the path unchecked.
    EXPECT_FALSE(fs::exists(folder_.path() / "escape.SAV"));
}

TEST_F(SavingActionsTest, TheFileListChoosesTheNameThatSaveAndLoadUse) {
    OBLISTBOX* chosen = List(0x2E3, {"First", nullptr, "Third"}, 2);
    // Position 2 is the chosen row, so the buffer takes the text that row carries and not its
    // visible label "row".
    Change(chosen);
    EXPECT_STREQ(world().saveNameBuffer, "Third");

    const EventRecord save = Click(Button(0x24C, 0));
    EXPECT_EQ(saves_.saves, std::vector<std::string>{"Third"});
    EXPECT_EQ(Services().popupMenusClosed.size(), 1u);
    const EventRecord load = Click(Button(0x24D));
    EXPECT_EQ(frontEnd_.calls, std::vector<std::string>{"load Third"});
    EXPECT_EQ(Services().popupMenusClosed.size(), 1u);

    // A row without text, and no row at all, leave no name: the next save does nothing.
    Change(List(0x2E3, {"First", nullptr}, 1));
    EXPECT_STREQ(world().saveNameBuffer, "");
    // A leftover name is put in first, to show that a list without a chosen row clears the buffer
    // and does not merely leave it empty.
    SetBuffer("Stale");
    Change(List(0x2E3, {"First"}, -1));
    EXPECT_STREQ(world().saveNameBuffer, "");
    Click(Button(0x24C, 0));
    // Still the one save of "Third" from above, so the cleared name started no other.
    EXPECT_EQ(saves_.saves.size(), 1u);
}

// The list reports its choice at every refresh, so the action has to tell a repeated report from a
// new pick. While a typed name waits to be saved, a repeated choice does not replace it but a
// different row does. Without this rule a refresh between typing and saving would put the list's
// name back.
TEST_F(SavingActionsTest, ATypedNameOutlivesTheFileListsRefreshUntilARowIsPicked) {
    OBLISTBOX* list = List(0x2E3, {"First", "Second"}, -1);
    Change(list);  // shown with no row chosen
    Change(NameEntry("Typed"));
    Change(list);  // the refresh reports no row again
    EXPECT_STREQ(world().saveNameBuffer, "Typed");
    // Id 11 is the second row, a choice the list has not reported before, so it takes over from
    // the typed name.
    list->SelectRowById(11, false, false, false);
    Change(list);  // the player picks a row
    EXPECT_STREQ(world().saveNameBuffer, "Second");
    Change(NameEntry("Again"));
    Change(list);  // the refresh chooses the row picked before the typing again
    EXPECT_STREQ(world().saveNameBuffer, "Again");
    // Saving ends the typed name's hold on the buffer, which is why the same unchanged row is
    // accepted on the next refresh.
    Click(Button(0x590));
    EXPECT_EQ(saves_.saves, std::vector<std::string>{"Again"});
    Change(list);  // the save took the typed name: the list's choice counts again
    EXPECT_STREQ(world().saveNameBuffer, "Second");
}

TEST_F(SavingActionsTest, LeavingTheGameEndsItFromEitherButton) {
    Click(Button(0x24B));
    Click(Button(0x570));
    EXPECT_EQ(frontEnd_.calls, (std::vector<std::string>{"end 0", "end 0"}));
}

// ---- Options ----

TEST_F(SavingActionsTest, TheLanguageButtonsChooseAFolderOrNone) {
    // Values 0 to 3 each have a folder; a value past them or below zero clears the setting.
    const std::pair<std::int32_t, const char*> rows[] = {{0, "LOCALEN"}, {1, "LOCALDE"}, {2, "LOCALES"}, {3, "LOCALFR"},
                                                         {4, ""},        {5, ""},        {6, ""},        {-1, ""}};
    HapObject* button = Control(0x24F);
    for (const auto& [value, folder] : rows) {
        // Set anew for each row, so an empty result must have been written by the click and cannot
        // be left over from the row before.
        std::snprintf(TheAppSettings().languageFile, sizeof TheAppSettings().languageFile, "LOCALXX");
        button->value = value;
        Click(button);
        EXPECT_STREQ(TheAppSettings().languageFile, folder) << value;
    }
}

// The whole word is compared, not just the bit, so a switch that disturbed a neighbouring flag
// would fail. Several rows share a word, and the second click restores it for the next row.
TEST_F(SavingActionsTest, EachSwitchFlipsItsOwnBitAndTwoClicksRestoreIt) {
    struct Row {
        std::int32_t code;
        std::uint32_t* word;
        std::uint32_t bit;
    };
    Options& o = TheOptions();
    AppSettings& s = TheAppSettings();
    const Row rows[] = {
        {0x100, &o.overlayFlags, Options::OverlayFlag::ovshowcurrbord},
        {0x2CE, &o.interfaceFlags, Options::InterfaceFlag::bdistancehexes},
        {0x2CF, &o.interfaceFlags, Options::InterfaceFlag::bshowmixedinlists},
        {0x35D, &o.miscFlags, Options::MiscFlag::bpauseonevent},
        {0x597, &o.miscFlags, Options::MiscFlag::bnotipshow},
        {0x65C, &o.interfaceFlags, Options::InterfaceFlag::bunithudon},
        {0x65D, &o.interfaceFlags, Options::InterfaceFlag::bunithudcenter},
        {0x670, &o.overlayFlags, Options::OverlayFlag::ovshowwater},
        {0x6BF, &o.overlayFlags, Options::OverlayFlag::ovshowgarrisons},
        {0x5A4, &s.settingFlags, AppSettings::SettingFlag::UseHWCursor},
        {0x6FE, &s.settingFlags, AppSettings::SettingFlag::UseHWVertex},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        const std::uint32_t before = *row.word;
        HapObject* button = Button(row.code);
        Click(button);
        EXPECT_EQ(*row.word, before ^ row.bit);
        Click(button);
        EXPECT_EQ(*row.word, before);
    }
}

// These two copy the button's state into the option instead of flipping it. The sequence true,
// true, false shows the difference: a flip would clear the bit at the second click.
TEST_F(SavingActionsTest, TheOrderSwitchesTakeTheButtonsSelectedState) {
    for (const auto& [code, bit] : {std::pair{0x1C8, std::uint32_t{Options::PanelFlag::bautodeployset}},
                                   std::pair{0x1C9, std::uint32_t{Options::PanelFlag::bcontinuousset}}}) {
        HapObject* button = Button(code);
        for (bool selected : {true, true, false}) {
            button->obState = selected ? ObState::OBS_SELECTED : 0u;
            Click(button);
            EXPECT_EQ((TheOptions().panelFlags & bit) != 0, selected) << code;
        }
    }
}

TEST_F(SavingActionsTest, ResettingTheOptionsTakesTheDefaultsAndTheButtonHidesItself) {
    // The reference values are made in a copy, so the live options stay as they are until the
    // buttons reset them.
    Options defaults = TheOptions();
    defaults.SetDefaults();
    Options& options = TheOptions();
    // Flipping the flag makes it differ from the default whatever the default is, so the reset has
    // something to undo.
    options.overlayFlags ^= Options::OverlayFlag::ovshowwater;
    options.nexttipofday = 77;
    Click(Button(0x251));
    EXPECT_EQ(options.overlayFlags, defaults.overlayFlags);
    EXPECT_EQ(options.nexttipofday, defaults.nexttipofday);

    // Changed again because 0x596 resets the options too, and has to be seen doing so by itself.
    options.interfaceFlags ^= Options::InterfaceFlag::bunithudon;
    HapObject* once = Button(0x596);
    Click(once);
    EXPECT_EQ(options.interfaceFlags, defaults.interfaceFlags);
    EXPECT_TRUE(once->IsHidden());
}

TEST_F(SavingActionsTest, TheOptionsFileIsWrittenUnderItsSettingsName) {
    std::snprintf(TheAppSettings().optionsFile, sizeof TheAppSettings().optionsFile, "TestOpts");
    TheOptions().nexttipofday = 42;
    Click(Button(0x2DB));
    Options read = TheOptions();
    // Zeroed before loading, so the 42 checked below can come only from the file.
    read.nexttipofday = 0;
    ASSERT_EQ(read.Load("TestOpts"), 0);
    EXPECT_EQ(read.nexttipofday, 42);
}

// Going forward past the last filled tip returns to 1: from 4 the next record, 5, is empty. Going
// back stops at 1 instead of wrapping to 4. A stored number outside the table, such as -9 or 512,
// gives 1 in both directions.
TEST_F(SavingActionsTest, TheTipOfTheDayStepsAndWraps) {
    TipOfDayEntry* tips = world().interfaceTables.tipsOfDay;
    for (int n = 1; n <= 4; ++n) StrSet(tips[n].texts[0], "tip");  // tips 1..4; record 5 is empty
    HapObject* next = Button(0x33E, 1);
    HapObject* previous = Button(0x33E, 0);
    // A reference to the live option: each row sets its starting tip through it and reads the
    // result back.
    std::int32_t& tip = TheOptions().nexttipofday;
    const struct {
        std::int32_t from;
        HapObject* button;
        std::int32_t to;
    } rows[] = {{2, next, 3}, {4, next, 1}, {511, next, 1}, {-9, next, 1},   {3, previous, 2},
                {1, previous, 1}, {0, previous, 1}, {512, previous, 1}, {-9, previous, 1}};
    for (const auto& row : rows) {
        tip = row.from;
        Click(row.button);
        EXPECT_EQ(tip, row.to) << row.from << (row.button == next ? " next" : " previous");
    }
    // The texts were put into the world's table by this test, so it also frees them.
    for (int n = 1; n <= 4; ++n) StrFree(tips[n].texts[0]);
}

TEST_F(SavingActionsTest, TheLobbyChoicesAndTheVictoryCondition) {
    TheLobbyChoices().lobbyWord = 0x1234;
    // Set beside the word that gets cleared, to show that the button resets one lobby choice and
    // not the whole record.
    TheLobbyChoices().govtype = 3;
    Click(Button(0x2CB));
    EXPECT_EQ(TheLobbyChoices().lobbyWord, 0);
    EXPECT_EQ(TheLobbyChoices().govtype, 3);

    world().gameSetup.svictorycond = 7;
    // The condition stored is the row's position, 2, and not its id, which is 12.
    Change(List(0x2AE, {"a", "b", "c"}, 2));
    EXPECT_EQ(world().gameSetup.svictorycond, 2);
    Change(List(0x2AE, {"a"}, 0));  // row id 10
    EXPECT_EQ(world().gameSetup.svictorycond, 0);
    Change(List(0x2AE, {"a"}, -1));
    EXPECT_EQ(world().gameSetup.svictorycond, 0) << "no row, no change";
}

// ---- The speed control, the escape menu's pages and the victory screen ----

TEST_F(SavingActionsTest, TheSpeedControlChoosesLevelsOneToSixAndKeepsThemForThePause) {
    HapObject* control = Control(0x515);
    for (const auto& [value, level] : {std::pair{5, 6}, std::pair{0, 1}, std::pair{2, 3}, std::pair{-1, 1},
                                       std::pair{9, 6}}) {
        control->value = value;
        const EventRecord r = Click(control);
        EXPECT_EQ(r.speeds, std::vector<std::string>{std::to_string(level) + " 0"}) << value;
        EXPECT_EQ(ResumeSpeedLevel(world().simulation), level) << value;
    }
}

// One button does both jobs, chosen by the current speed: a running game is paused and marked as
// paused by the player, a stopped one goes back to the kept level.
TEST_F(SavingActionsTest, ThePauseButtonPausesForThePlayerAndResumesAtTheKeptLevel) {
    Simulation& sim = world().simulation;
    InterfaceState& ui = TheInterface();
    HapObject* button = Button(0x516);
    SetMinutesPerSecond(sim, 20);
    EventRecord r = Click(button);
    EXPECT_EQ(r.speeds, std::vector<std::string>{"0 0"});
    EXPECT_TRUE(ui.stateWord & kInterfacePausedByPlayer);

    // The stopped state and level 4 are set by hand, so the resume checks do not depend on what
    // the pause click left behind.
    SetMinutesPerSecond(sim, 0);
    SetResumeSpeedLevel(sim, 4);
    // Tried with the player's pause bit clear and set, since a game at speed 0 resumes in both
    // cases.
    for (std::uint32_t bit : {0u, kInterfacePausedByPlayer}) {
        ui.stateWord = bit;
        r = Click(button);
        EXPECT_EQ(r.speeds, std::vector<std::string>{"4 0"});
        EXPECT_EQ(ui.stateWord, bit) << "the resume leaves the bit to SetSpeed";
    }
    SetResumeSpeedLevel(sim, 0);  // a game that never ran resumes at the first level
    EXPECT_EQ(Click(button).speeds, std::vector<std::string>{"1 0"});
}

TEST_F(SavingActionsTest, PlayingOnAfterVictoryPostsTheCommandAndClosesItsScreen) {
    // The button sits on a screen of its own, so the check on closed screens shows that the click
    // closes the button's screen and no other.
    GameScreen& victory = NewScreen();
    HapObject* button = AddObject({.type = kBoxType, .action = 0x571}, &victory);
    world().simulation.victoryDate = 900;
    const EventRecord r = Click(button);
    ASSERT_EQ(r.posted.size(), 1u);
    EXPECT_EQ(r.posted[0].code, std::uint32_t{CMD_RESUME_AFTER_VICTORY});
    EXPECT_EQ(r.posted[0].regionSlot, 1);
    EXPECT_EQ(r.closed, std::vector<HapScreen*>{&victory});
    EXPECT_EQ(world().simulation.victoryDate, 900u) << "the command lifts it at its minute";
}

TEST_F(SavingActionsTest, TheInterfaceWordsOfTheMenus) {
    InterfaceState& ui = TheInterface();
    // Two bits are set so that the click can be seen to clear 0x10 and leave 0x4 standing.
    ui.stateWord = 0x10 | 0x4;
    Click(Button(0x6D4));
    EXPECT_EQ(ui.stateWord, 0x4u);
    // The button's obUdef, 37, is taken over as the selection unchanged.
    Click(Button(0x57C, 37));
    EXPECT_EQ(ui.operationsSelection, 37);
}

}  // namespace
}  // namespace vt::test
