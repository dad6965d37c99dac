/*
 * Checks how the application settings are loaded from and saved to a pair of text files, one for
 * the user and one for the machine. The fixture points a settings object at a store over both
 * files in a temporary folder, and each test that needs stored values writes its text before
 * calling Load. Loaded values land in three places: the settings object, the current network stage
 * and the simulation thread settings. The last two are reached through globals, so the fixture
 * installs its own stage and puts the thread settings back afterwards.
 */
#include "shell/app_settings.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/settings_store.h"
#include "platform/temp_folder.h"
#include "sim/simulation_thread.h"
#include "sim/transport.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using F = AppSettings::SettingFlag;

class AppSettingsTest : public ::testing::Test {
protected:
    AppSettingsTest() {
        SetCurrentNetStage(&stage_);
        // Copied by value before a test can call Load or assign through the reference, so the
        // destructor can undo both.
        savedThread_ = TheSimulationThreadSettings();
        settings_.UseStore(&store_);
    }
    ~AppSettingsTest() override {
        // The stage is a member of this fixture and dies with it, so the global pointer must not
        // outlive it.
        SetCurrentNetStage(nullptr);
        TheSimulationThreadSettings() = savedThread_;
    }
    void WriteUser(const std::string& text) { folder_.Write("user.txt", text); }
    void WriteMachine(const std::string& text) { folder_.Write("machine.txt", text); }
    std::string UserFileText() const { return test::ReadFile(folder_.path() / "user.txt"); }

    // Declared before the store because members initialise in declaration order and the store's
    // paths come from this folder.
    test::TempFolder folder_;
    SettingsStore store_{folder_.path() / "user.txt", folder_.path() / "machine.txt"};
    NetStage stage_;
    SimulationThreadSettings savedThread_;
    AppSettings settings_;
};

TEST_F(AppSettingsTest, AFirstRunTakesEveryDefault) {
    // Neither file has been written at this point, so every value checked below is a fallback.
    settings_.Load();
    EXPECT_FALSE(settings_.Has(F::userSettingsFound));
    EXPECT_TRUE(settings_.Has(F::UseWindowed));
    EXPECT_FALSE(settings_.Has(F::UseHWCursor));
    EXPECT_TRUE(settings_.Has(F::Backbufhires));
    EXPECT_EQ(settings_.Gamerezbpp, 32u);
    EXPECT_EQ(settings_.Gamerezdepth, 24u);
    EXPECT_EQ(settings_.Gamerezx, 0u);
    EXPECT_EQ(settings_.MapHDLevel, 1u);
    EXPECT_EQ(settings_.MapHDTileslw, 16u);
    EXPECT_EQ(settings_.MapHDTileshw, 32u);
    EXPECT_EQ(settings_.SoundMinOverlap, 100u);
    // Load delivers these through the global, not through a member of the settings object.
    EXPECT_EQ(TheSimulationThreadSettings().ackSlices, 15u);
    EXPECT_EQ(TheSimulationThreadSettings().sleepTurnprocMs, 5u);
    EXPECT_EQ(TheSimulationThreadSettings().sleepSkipPasses, 0u);
    EXPECT_STREQ(stage_.playerName, "PLAYER");
    EXPECT_STREQ(stage_.sessionName, "New Game");
    EXPECT_STREQ(stage_.providerName, "");
    EXPECT_STREQ(stage_.lastHostAddress, "255.255.255.255");
    EXPECT_STREQ(settings_.hapsDirectory, "HAPS\\");
    EXPECT_STREQ(settings_.optionsFile, "Options");
    EXPECT_STREQ(settings_.saveGamePath, "Savegame\\");
    EXPECT_STREQ(settings_.pbemGamePath, "PBEM\\");
    EXPECT_STREQ(settings_.guiSetting, "KXBITS");
    EXPECT_STREQ(settings_.languageFile, "LOCALEN");
    EXPECT_STREQ(settings_.VersionCode, "KX7-XX-XX");
}

TEST_F(AppSettingsTest, StoredValuesAreReadByTheirRules) {
    WriteUser(R"("SysACKSlices" = number:0
"MapHDLevel" = number:0
"SoundSimDef" = number:0
"SysSleepSkipDef" = number:0
"SysSleepTurnprocDef" = number:9
"UseWindowed" = number:2
"UseHWCursor" = number:3
"Player Name" = string:""
"Session Name" = string:"Friday"
"GUIsetting" = string:"AN OVERLONG SKIN NAME"
"VersionOSX" = number:1
)");
    WriteMachine("\"Language File\" = string:\"LOCALFR\"\n\"VersionCode\" = string:\"V-1\"\n");
    settings_.Load();
    EXPECT_TRUE(settings_.Has(F::userSettingsFound));
    EXPECT_EQ(TheSimulationThreadSettings().ackSlices, 1u);  // a stored 0 reads as 1
    EXPECT_EQ(settings_.MapHDLevel, 1u);
    EXPECT_EQ(settings_.SoundSimDef, 1u);
    EXPECT_EQ(TheSimulationThreadSettings().sleepSkipPasses, 0u);  // this one stays 0
    EXPECT_EQ(TheSimulationThreadSettings().sleepTurnprocMs, 9u);
    EXPECT_FALSE(settings_.Has(F::UseWindowed));  // only bit 0 of a switch counts
    // The stored 3 is binary 11, so bit 0 is set; the 2 stored for UseWindowed is binary 10, so
    // that switch reads as off although it is not zero.
    EXPECT_TRUE(settings_.Has(F::UseHWCursor));
    EXPECT_STREQ(stage_.playerName, "PLAYER");  // empty reads as the default
    EXPECT_STREQ(stage_.sessionName, "Friday");
    EXPECT_STREQ(settings_.guiSetting, "KXBITS");  // does not fit: the default
    EXPECT_FALSE(settings_.Has(F::versionOsx));  // a machine value, not the user's
    EXPECT_STREQ(settings_.languageFile, "LOCALFR");  // the machine's language stands in
    EXPECT_STREQ(settings_.VersionCode, "V-1");
}

TEST_F(AppSettingsTest, SaveWritesUserValuesOnlyAndALoadGivesThemBack) {
    WriteMachine("\"Language File\" = string:\"LOCALFR\"\n\"VersionOSX\" = number:1\n\"VersionCode\" = string:\"V-1\"\n");
    settings_.Load();
    EXPECT_TRUE(settings_.Has(F::versionOsx));
    settings_.Gamerezx = 1024;
    settings_.Gamerezy = 768;
    settings_.SetFlag(F::UseVideofix, false);
    // This flag is on by default, so reading it back as off shows that a stored 0 is kept and not
    // replaced by the default.
    settings_.SetFlag(F::Backbufhires, false);
    std::snprintf(settings_.saveGamePath, sizeof settings_.saveGamePath, "%s", "D:\\Saves\\");
    stage_.SetPlayerName("Alexandria Montgomery");  // 21 characters
    // The setter cuts a long name to its first 15 characters, unlike the overlong stored skin
    // name, which is dropped whole for the default.
    EXPECT_STREQ(stage_.playerName, "Alexandria Mont");
    TheSimulationThreadSettings().ackSlices = 7;
    settings_.Save();

    const std::string text = UserFileText();
    // The language came from the machine file, yet Save writes it out as a user value.
    EXPECT_NE(text.find("\"Language File\" = string:\"LOCALFR\""), std::string::npos) << text;
    EXPECT_EQ(text.find("VersionOSX"), std::string::npos);
    EXPECT_EQ(text.find("VersionCode"), std::string::npos);
    EXPECT_NE(text.find("\"UseWindowed\" = number:1"), std::string::npos);

    AppSettings again;
    again.UseStore(&store_);
    NetStage otherStage;
    SetCurrentNetStage(&otherStage);
    // Resets the globals along with the fresh stage, so the 7 and the player name checked below
    // can only come from what was saved.
    TheSimulationThreadSettings() = SimulationThreadSettings();
    again.Load();
    // The first object loaded before a user file existed, so its found flag is clear; the second
    // finds the saved file, and that bit is the one expected difference.
    EXPECT_EQ(again.settingFlags, settings_.settingFlags | F::userSettingsFound);
    EXPECT_EQ(again.Gamerezx, 1024u);
    EXPECT_EQ(again.Gamerezy, 768u);
    EXPECT_STREQ(again.saveGamePath, "D:\\Saves\\");
    EXPECT_STREQ(again.languageFile, "LOCALFR");
    EXPECT_STREQ(otherStage.playerName, "Alexandria Mont");
    EXPECT_EQ(TheSimulationThreadSettings().ackSlices, 7u);

}

TEST_F(AppSettingsTest, WithoutAStoreEveryValueIsItsDefaultAndNothingIsWritten) {
    // UseStore is not called on this object, so Load and Save have no files behind them.
    AppSettings bare;
    bare.Load();
    EXPECT_EQ(bare.Gamerezbpp, 32u);
    EXPECT_FALSE(bare.Has(F::userSettingsFound));
    bare.Save();
    bare.flags2 = 0;
    EXPECT_EQ(bare.DownloadUpdater(), 0u);  // nothing is ever fetched
    EXPECT_FALSE(fs::exists(folder_.path() / "user.txt"));
}

}  // namespace
}  // namespace vt
