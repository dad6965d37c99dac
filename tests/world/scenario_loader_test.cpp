/*
 * Loads scenario text files into a World and checks the resulting game setup, then writes, reads
 * and defaults the player's options files. The scenario fixture gives each test a fresh current
 * World, recorded services and a temporary data folder; a test writes a small scenario there,
 * loads it through the loader and reads the fields of the World's setup. The options fixture
 * redirects the user folders into a temporary folder in the same way. Options, interface state and
 * application settings are shared by the whole process, so the fixtures copy them first and put
 * them back afterwards. Expected dates are compared as day numbers computed by GameDate itself,
 * not as hand-written constants.
 */
#include "world/scenario_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "shell/app_settings.h"
#include "shell/game_options.h"
#include "shell/options.h"
#include "sim/scenario_event.h"
#include "world/data_schema.h"
#include "world/game_date.h"
#include "world/record_handlers.h"
#include "world/recording_record_services.h"
#include "world/section_file.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

using namespace std::string_literals;

// Goes through GameDate's own ComputeDayNumber, so an expected date and a loaded one are counted
// in the same calendar. The arguments are narrowed to 16 bits for the year and 8 bits for month
// and day, so callers must pass values that fit.
std::uint32_t DayNumber(int year, int month, int day) {
    GameDate date{};
    date.year = static_cast<std::int16_t>(year);
    date.month = static_cast<std::uint8_t>(month);
    date.day = static_cast<std::uint8_t>(day);
    date.ComputeDayNumber();
    return date.dayNumber;
}

// A World of its own, the record handlers installed, the services recorded and a data folder of
// its own (or the demo data set).
class ScenarioLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitDataFiles();
        savedOptions_ = TheOptions();
        TheOptions().SetDefaults();
        savedInterface_ = TheInterface();
        TheInterface().gameMode = 0;
        TheInterface().scenarioFamily = 0;
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        world_->Reset();
        SetRecordServices(&services);
    }

    // Undoes SetUp: the recorder is detached before the World goes, and the current-world pointer
    // is cleared before another test can find a destroyed World through it. The saved globals go
    // back last.
    void TearDown() override {
        SetRecordServices(nullptr);
        world_.reset();
        SetCurrentWorld(nullptr);
        TheInterface() = savedInterface_;
        TheOptions() = savedOptions_;
    }

    // Writes a scenario file of the test's data folder.
    void WriteScenario(const std::string& name, const std::string& text, const char* folder = "SCENARIO/VESKAR/") {
        // The parts are simply joined, so the folder must end in a slash: "SCENARIO/VESKAR/" and
        // "Era" give "SCENARIO/VESKAR/Era.Scenario".
        data_.Write(std::string(folder) + name + ".Scenario", text);
    }

    // The data root points at the temporary folder for the length of this call. The default
    // useFileSetup of 1 takes the setup block from the file, as for a lobby; 0 keeps the block
    // already in the World, as for a launch with agreed settings.
    std::int32_t Load(const char* name, std::int32_t useFileSetup = 1) {
        ScopedDataRoot root(data_.path());
        return world().LoadScenario(name, 0, kScenarioFlagsLobby, useFileSetup);
    }

    World& world() { return *world_; }
    // Refers to the record inside the World, so it shows the result of the latest Load, and values
    // a test puts in it beforehand are what that Load starts from.
    GameSetup& setup() { return world_->gameSetup; }

    test::RecordingServices services;
    test::TempFolder data_;

private:
    // Held by pointer so that TearDown chooses the moment of destruction, while the recorder and
    // the temporary folder still exist.
    std::unique_ptr<World> world_;
    Options savedOptions_;
    InterfaceState savedInterface_;
};

// ---- The demo scenario ----

TEST_F(ScenarioLoaderTest, TheDemoScenarioLoadsIntoTheWorldAndTheSetup) {
    // The demo set lies in VT_DATA_DIR, not in the temporary folder, so this test sets its own
    // root and calls the loader directly instead of going through Load.
    ScopedDataRoot root(VT_DATA_DIR);
    ASSERT_EQ(world().LoadScenario("Solvane", 0, kScenarioFlagsLobby, 1), kResultOk);
    World& w = world();
    const GameSetup& s = w.gameSetup;
    EXPECT_STREQ(StrGet(s.inclfile), "Solvane");
    EXPECT_STREQ(StrGet(s.playsetfile), "DEFAULT");
    EXPECT_STREQ(s.scenarioCode, "SOLVANE");
    EXPECT_EQ(s.startymd.dayNumber, DayNumber(2031, 4, 1));
    EXPECT_EQ(s.regionallies, 101);
    EXPECT_EQ(s.regionaxis, 102);
    EXPECT_EQ(s.defaultregion, 101);
    EXPECT_EQ(s.reservelimit, 1);
    EXPECT_EQ(s.ruleFlags & GameSetup::RuleFlag::fogofwar, GameSetup::RuleFlag::fogofwar);
    EXPECT_STREQ(w.simulation.scenarioName, "Solvane");
    EXPECT_STREQ(w.simulation.scenarioFolder, "SCENARIO\\VESKAR\\");
    EXPECT_STREQ(StrGet(w.scenarioTexts.name), "Solvane");

    // Six regions take part, each with its record; the world organisation is the slot-0 record.
    for (int id = 101; id <= 106; ++id) {
        // Names the region id in any failure below, as the six passes otherwise report the same
        // lines.
        SCOPED_TRACE(id);
        EXPECT_EQ(s.regionPresentById[id], 1);
        const Region* region = w.FindRegionById(id);
        ASSERT_TRUE(region);
        EXPECT_EQ(region->regionType, kRegionComputer);
    }
    EXPECT_STREQ(StrGet(w.defaultRegion->regionname), "Concord of the Reach");
    EXPECT_EQ(w.regionTechGrants.Count(), 5);
    EXPECT_EQ(w.regionDesignGrants.Count(), 4);
    EXPECT_EQ(w.relationRecords.Count(), 12);  // with the Quessaly-Ostrel ties and the Drunmark-Quessaly grudge
    EXPECT_EQ(w.scenarioEvents.Count(), 24);  // with the Isles' muster of two brigades, five disputed towns, the event hex and Ostrel's offer
    EXPECT_EQ(w.scenarioEvents.Head()->event->eventId, 1u);  // due at once
    EXPECT_EQ(services.maps, (std::vector<std::string>{"Solvane"}));
    // with the border battery at (20, 20), Drunmark's covert team and its muster of eight, Velmora's
    // missile cruiser and its cruise missile stock, the landing company, the supply depot at Orrin
    // Gate, the reserves of Drunmark and Ostrel, Ostrel's Sound magazine, Drunmark's battery at Harl
    // and its magazine, three signals stations, three companies of pioneers and the lorry column at
    // Velmora's capital
    EXPECT_EQ(services.units.size(), 118u);
    EXPECT_EQ(services.finishedClasses.size(), 98u);  // with the supply depot, the build planner's twelve, six designs and four facilities of the unit screens
    EXPECT_EQ(w.simulation.terrainCount, 19);

    // The orders table: the move, a patrol, a meeting with a partner and an attack.
    const std::pair<std::uint32_t, const char*> orders[] = {
        {0x10000, "Move"}, {0x100000, "Patrol"}, {0x10010000, "Meet transport"}, {0x80100, "Attack"}};
    // Order rows are looked up by their id from 1, while the expected array starts at 0, hence id
    // - 1: row 4 is compared with orders[3], "Attack".
    for (int id = 1; id <= 4; ++id) {
        EXPECT_EQ(w.orderRows[id].missionFlags, orders[id - 1].first);
        EXPECT_STREQ(StrGet(w.orderRows[id].name), orders[id - 1].second);
    }
}

// ---- GameSetup ----

TEST_F(ScenarioLoaderTest, MissingKeysGetTheirDefaultsAndTheCampsFollowTheEra) {
    // One scenario text and the two camp regions its load must give.
    struct Case {
        const char* gmc;
        std::uint16_t allies;
        std::uint16_t axis;
    };
    // The second and third rows sit on both sides of the change of era: 31 December 1945 still
    // gives 1389 and 1188, one day later gives 2989 and 889. The last row shows that region keys
    // in the file win over the era's pair.
    const Case cases[] = {
        {"startymd:\t1936, 1, 1\r\n", 1389, 1188},
        {"startymd:\t1946, 1, 1\r\n", 2989, 889},
        {"startymd:\t1945, 12, 31\r\n", 1389, 1188},
        {"", 1389, 1188},  // no start date: day number 0 lies before the era
        {"startymd:\t2031, 4, 1\r\nregionallies:\t7\r\nregionaxis:\t8\r\n", 7, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gmc);
        // Every pass rewrites the same file and loads it into the same World, so a value left from
        // the pass before would show: 2989 from the 1946 row must be gone when the 1945 row is
        // checked.
        WriteScenario("Era", "// setup\r\n"s + c.gmc);
        ASSERT_EQ(Load("Era"), kResultOk);
        EXPECT_STREQ(StrGet(setup().inclfile), "AllLoad");
        EXPECT_STREQ(StrGet(setup().playsetfile), "DEFAULT");
        EXPECT_EQ(setup().regionallies, c.allies);
        EXPECT_EQ(setup().regionaxis, c.axis);
    }
}

TEST_F(ScenarioLoaderTest, ALobbyLaunchKeepsTheAgreedBlockButTakesTheRestFromTheFile) {
    WriteScenario("Launch", "difficulty:\t0, 0, 0\r\nfogofwar:\t0\r\ngamespeedlock:\t1\r\n"
                            "inclfile:\t\"Other\"\r\nstartymd:\t1950, 6, 2\r\nvictoryymd:\t1952, 1, 1\r\n");
    // These values stand for the block agreed before the launch. Each differs from what the file
    // or the defaults would give, so a surviving value can be told from a reloaded one.
    setup().difficulty[0] = 3;
    setup().ruleFlags = 0x1234;
    setup().gameSeed = 0xDEADBEEF;
    setup().programVersion = 7;
    ASSERT_EQ(Load("Launch", 0), kResultOk);
    EXPECT_EQ(setup().difficulty[0], 3);
    EXPECT_EQ(setup().ruleFlags, 0x1234u);
    EXPECT_EQ(setup().gameSeed, 0xDEADBEEFu);
    // The version is the exception in the agreed block: the 7 set above is replaced by the
    // program's own version word.
    EXPECT_EQ(setup().programVersion, 0x90013u);
    EXPECT_EQ(setup().gamelength, 0);  // the agreed block's
    EXPECT_STREQ(StrGet(setup().inclfile), "Other");
    EXPECT_EQ(setup().startymd.dayNumber, DayNumber(1950, 6, 2));

    // Loaded for the lobby, the file's block holds, and a victory date makes the game run to it.
    ASSERT_EQ(Load("Launch", 1), kResultOk);
    EXPECT_EQ(setup().difficulty[0], 0);
    // The low two bits come from the file: fogofwar 0 clears bit 0 and gamespeedlock 1 sets bit 1,
    // which leaves 2.
    EXPECT_EQ(setup().ruleFlags & 0x3u, 0x2u);
    EXPECT_EQ(setup().gamelength, 255);
    EXPECT_EQ(setup().victoryymd.dayNumber, DayNumber(1952, 1, 1));
}

TEST_F(ScenarioLoaderTest, TheScenarioCodeAndTheNamesAreCutToTheirFields) {
    WriteScenario("Code", "scenarioid:\t\"ABCDEFGHIJ\"\r\n");
    ASSERT_EQ(Load("Code"), kResultOk);
    // The field holds eight bytes, so ten letters are cut to seven and a terminator. Comparing the
    // whole field, with the s literal that keeps its embedded zero, checks the terminator as well
    // as the letters.
    EXPECT_EQ(std::string(setup().scenarioCode, sizeof setup().scenarioCode), "ABCDEFG\0"s);

    // The simulation's name is cut to its fixed field, while the text record keeps all 300
    // characters. The failed load still fills in the default data set.
    const std::string longName(300, 'n');
    EXPECT_EQ(Load(longName.c_str()), kResultFail);  // no such file, but the later steps ran
    EXPECT_EQ(std::strlen(world().simulation.scenarioName), kMaxScenarioNameLength);
    EXPECT_STREQ(StrGet(world().scenarioTexts.name), longName.c_str());
    EXPECT_STREQ(StrGet(setup().inclfile), "AllLoad");
}

TEST_F(ScenarioLoaderTest, AScenarioNameIsAPlainFileNameOfItsFolder) {
    // A real file one folder above the scenarios. The first two names below would reach it if the
    // path were followed, and inclfile would then read "Escaped" instead of the default.
    data_.Write("SCENARIO/Outside.Scenario", "inclfile:\t\"Escaped\"\r\n");
    for (const char* name : {"..\\Outside", "../Outside", "VESKAR/../../SCENARIO/Outside", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Load(name), kResultFail);
        EXPECT_STREQ(StrGet(setup().inclfile), "AllLoad");
    }
    // A null name fails like an empty one and leaves an empty scenario name, not a stale one.
    EXPECT_EQ(Load(nullptr), kResultFail);
    EXPECT_STREQ(world().simulation.scenarioName, "");

    // The data set a scenario names is read later from "INI\": it too must be a plain file name.
    WriteScenario("Data", "inclfile:\t\"..\\Elsewhere\"\r\n");
    // A data set name with a path in it does not fail the load; it is replaced by the default
    // "AllLoad".
    ASSERT_EQ(Load("Data"), kResultOk);
    EXPECT_STREQ(StrGet(setup().inclfile), "AllLoad");
}

TEST_F(ScenarioLoaderTest, TheFolderComesFromTheGameModeElseTheFamily) {
    // The arguments are game mode and family. Mode 0 lets the family choose, and a family outside
    // the table, such as 99, falls back to the first folder. Modes 1, 2 and 4 name their folder
    // themselves.
    EXPECT_STREQ(ScenarioFolder(0, 0), "SCENARIO\\VESKAR\\");
    EXPECT_STREQ(ScenarioFolder(0, 2), "SCENARIO\\PALQUI\\");
    EXPECT_STREQ(ScenarioFolder(0, 5), "Tutorials\\");
    EXPECT_STREQ(ScenarioFolder(1, 3), "CAMPAIGN\\");
    EXPECT_STREQ(ScenarioFolder(2, 0), "SANDBOX\\");
    EXPECT_STREQ(ScenarioFolder(4, 0), "MULTIPLAYER\\");
    EXPECT_STREQ(ScenarioFolder(0, 99), "SCENARIO\\VESKAR\\");

    WriteScenario("Box", "inclfile:\t\"Sand\"\r\n", "SANDBOX/");
    // Mode 2 decides the folder although family 4 is set too; the family is still noted in the
    // setup.
    TheInterface().gameMode = 2;
    TheInterface().scenarioFamily = 4;
    ASSERT_EQ(Load("Box"), kResultOk);
    EXPECT_STREQ(StrGet(setup().inclfile), "Sand");
    EXPECT_EQ(setup().scenarioFamily, 4);
}

TEST_F(ScenarioLoaderTest, SetupDefaultsComeFromTheNewGameOptions) {
    // Each option gets a value of its own, so a setup field filled from the wrong option shows up
    // as a wrong number.
    Options& options = TheOptions();
    options.opdef_turntype = 1;
    options.opturnlength = 720;
    options.optbtimer = 90;
    options.opstartuptimer = 30;
    options.opdifficulty = 3;
    options.secondDifficultyDefault = 4;
    options.thirdDifficultyDefault = 5;
    options.randomeventsDefault = 0;
    options.opreservelimit = 6;
    options.opaistance = 7;
    options.approvaleffDefault = 8;
    options.wmdeffDefault = 9;
    GameSetup& s = setup();
    s.regionIndexById[5] = 77;  // beyond the block: left alone
    // Fills the block with a pattern, so a checked field inside it that SetDefaults forgot would
    // read as 0xAB bytes and not pass by chance as zero.
    std::memset(s.Block(), 0xAB, kSetupBlockSize);
    s.SetDefaults();
    EXPECT_EQ(s.messageKind, kSetupMessageKind);
    EXPECT_EQ(s.messageSize, kSetupBlockSize);
    EXPECT_EQ(s.commandDelay, 25u);
    EXPECT_EQ(s.localPlayerMode, 0u);
    EXPECT_EQ(s.stepPauseMode, 1u);
    EXPECT_EQ((std::array{s.difficulty[0], s.difficulty[1], s.difficulty[2]}), (std::array<std::uint8_t, 3>{3, 4, 5}));
    // The effective difficulty starts as a copy of the chosen one, here the third.
    EXPECT_EQ(s.effectiveDifficulty[2], 5);
    EXPECT_EQ(s.resources, 2);
    EXPECT_EQ(s.techtreedefault, 1);
    EXPECT_EQ(s.ruleFlags, 0xB2B081u);
    EXPECT_EQ(s.ruleFlags2, 0x728u);
    EXPECT_EQ(s.turnlength, 720);
    EXPECT_EQ(s.turnBasedTimer, 90);
    EXPECT_EQ(s.startupTimer, 30);
    EXPECT_EQ(s.initialfunds, 2);
    EXPECT_EQ(s.reservelimit, 6);
    EXPECT_EQ(s.aistance, 7);
    EXPECT_EQ(s.approvaleff, 8);
    EXPECT_EQ(s.wmdeff, 9);
    EXPECT_EQ(s.randomevents, 0);
    EXPECT_EQ(s.programVersion, ProgramVersionWord());
    EXPECT_EQ(s.scenarioCode[0], 0);
    EXPECT_EQ(s.free99[0], 0);
    EXPECT_EQ(s.regionIndexById[5], 77);
}

TEST_F(ScenarioLoaderTest, ResetReleasesTheStringsAndClearsTheWholeRecord) {
    GameSetup& s = setup();
    // Taken before the three strings are set. Returning to this count proves that Reset freed
    // them, where an empty reference alone could hide a leak.
    const std::size_t before = RecordHeapBytesInUse();
    StrSet(s.inclfile, "x");
    StrSet(s.scenarioid, "y");
    StrSet(s.savedGameFolder, "z");
    // An entry far beyond the start of the by-id array, so that clearing just the leading part of
    // the record would not pass.
    s.regionPresentById[12899] = 1;
    s.Reset();
    EXPECT_EQ(RecordHeapBytesInUse(), before);
    EXPECT_FALSE(s.inclfile);
    EXPECT_EQ(s.regionPresentById[12899], 0);
    EXPECT_EQ(s.ruleFlags, GameSetup::kDefaultRuleFlags);
}

// ---- Options ----

class OptionsFileTest : public ::testing::Test {
protected:
    // folders_ is built from folder_, so folder_ must stay declared before it. The docs folder is
    // made here because the tests write into it and read from it.
    OptionsFileTest() : folders_(folder_.path() / "docs", folder_.path() / "settings") {
        InitDataFiles();
        std::filesystem::create_directories(folder_.path() / "docs");
    }
    // The body runs before the members are destroyed, so the saved copy is still there to restore
    // from.
    ~OptionsFileTest() override { TheAppSettings() = savedSettings_; }

    std::filesystem::path OptionsFile(const char* name) const {
        return folder_.path() / "docs" / (std::string(name) + ".INI");
    }

    test::TempFolder folder_;
    ScopedUserFolderOverride folders_;
    // Copied while the fixture is constructed, before a test can change the shared settings.
    AppSettings savedSettings_ = TheAppSettings();
};

TEST_F(OptionsFileTest, DefaultsFollowTheTablesAndTheMachineSwitch) {
    Options options;
    TheAppSettings().settingFlags = 0;
    options.SetDefaults();
    EXPECT_EQ(options.cheatFlags, 0u);
    EXPECT_EQ(options.interfaceFlags, 0x16BCE00Au);
    // The 256 player colours repeat a palette of 32: entry 32 equals entry 0, and 255 = 7 * 32 +
    // 31 equals entry 31.
    EXPECT_EQ(options.playercolor[32], options.playercolor[0]);
    EXPECT_EQ(options.playercolor[255], options.playercolor[31]);
    EXPECT_EQ(options.playercolor[31], 0xFF7D3C00u);
    EXPECT_EQ(options.zoomvalues[0], 0.06f);
    EXPECT_EQ(options.opvolume[10], 0.2f);
    EXPECT_EQ(options.speedrateslices[6], 2000);
    EXPECT_EQ(options.mapLayerBits, 0x18);
    EXPECT_EQ(options.savegameloc, 0);
    TheAppSettings().settingFlags = AppSettings::SettingFlag::versionOsx;
    // The same object takes its defaults again, so the flag that appears comes from the changed
    // setting alone.
    options.SetDefaults();
    EXPECT_EQ(options.cheatFlags, Options::CheatFlag::noTerrainMeshes);
}

TEST_F(OptionsFileTest, AnOptionsFileWrittenAndReadBackIsIdentical) {
    Options written;
    written.SetDefaults();
    // Flips the lowest and the highest bit. Both are clear in the default 0x16BCE00A, so the word
    // becomes 0x96BCE00B and both ends of it must survive the text form. The values below do the
    // same for a full unsigned word and a negative number; 2.25 has an exact binary form.
    written.interfaceFlags ^= 0x80000001u;
    written.playercolor[200] = 0x12345678;
    written.zoomvalues[3] = 2.25f;
    written.opdelaysms[7] = 0xFFFFFFFF;
    written.fontstyles[7] = -4;
    written.opdifficulty = 0;
    written.opaistance = 255;
    TheAppSettings().settingFlags = AppSettings::SettingFlag::resetoptions;
    ASSERT_EQ(written.Save("Player"), kResultOk);
    // A successful Save also clears the pending reset request that was set just before it.
    EXPECT_EQ(TheAppSettings().settingFlags & AppSettings::SettingFlag::resetoptions, 0u);

    const std::string bytes = test::ReadFile(OptionsFile("Player"));
    // Must hold before the next line, since substr throws when its start lies outside the string.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n\0"s);
    // rfind with position 0 looks at the start of the text alone, so this is a test for a prefix.
    EXPECT_EQ(bytes.rfind("&&OPTIONS\t0, \r\n", 0), 0u);

    Options read;
    read.interfaceFlags = 0;
    ASSERT_EQ(read.Load("Player"), kResultOk);
    // Compares every byte of the two records, so a field that is neither written nor defaulted
    // alike is caught even without a check of its own.
    EXPECT_EQ(std::memcmp(&read, &written, sizeof read), 0);
    EXPECT_EQ(read.playercolor[200], 0x12345678u);
    EXPECT_EQ(read.zoomvalues[3], 2.25f);
}

TEST_F(OptionsFileTest, AMissingOrPartialFileLeavesTheDefaults) {
    Options defaults;
    defaults.SetDefaults();
    Options options;
    // A missing file is no error: the result is still kResultOk and the options hold their
    // defaults.
    EXPECT_EQ(options.Load("Nobody"), kResultOk);
    EXPECT_EQ(std::memcmp(&options, &defaults, sizeof options), 0);

    folder_.Write("docs/Some.INI", "popupalpha:\t99, \r\nno such key:\t1, \r\n");
    options.Load("Some");
    EXPECT_EQ(options.popupalpha, 99);
    // With the one changed field put back, the comparison below shows that neither the unknown key
    // nor the load itself touched anything else.
    options.popupalpha = defaults.popupalpha;
    EXPECT_EQ(std::memcmp(&options, &defaults, sizeof options), 0);
}

// The speed rates size the simulation's sleep (and may be doubled); the autosave interval counts
// down by the day: out of range, each takes its default.
TEST_F(OptionsFileTest, SpeedRatesAndTheAutosaveIntervalOutOfRangeTakeTheirDefaults) {
    Options defaults;
    defaults.SetDefaults();
    folder_.Write("docs/Wild.INI",
                  "speedrateslices:\t-5, 7, 2147483647, 30, 1000001, 140, 3000, \r\nautosaveturns:\t-1, \r\n");
    Options options;
    options.Load("Wild");
    // Each rate is judged by itself: -5, 2147483647 and 1000001 are replaced by the defaults of
    // their own places, 0, 15 and 65, while 7, 30, 140 and 3000 stay as written.
    const std::int32_t expected[7] = {0, 7, 15, 30, 65, 140, 3000};
    for (int level = 0; level < 7; ++level) EXPECT_EQ(options.speedrateslices[level], expected[level]) << level;
    EXPECT_EQ(options.autosaveturns, defaults.autosaveturns);
}

TEST_F(OptionsFileTest, AnOptionsNameIsAPlainFileName) {
    // Lies one folder above docs, where both names below would lead if their path parts were
    // followed. Loading must then leave popupalpha at its default 150, and saving must leave this
    // text as it is.
    folder_.Write("Escaped.INI", "popupalpha:\t99, \r\n");
    Options options;
    options.Load("..\\Escaped");
    EXPECT_EQ(options.popupalpha, 150);
    options.Save("../Escaped");
    EXPECT_EQ(test::ReadFile(folder_.path() / "Escaped.INI"), "popupalpha:\t99, \r\n");
}

}  // namespace
}  // namespace vt
