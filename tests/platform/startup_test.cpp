/*
 * Runs RunProgram inside the test process and checks its exit code, its two output streams and
 * what it leaves on disk. The fixture redirects the user folders into a temporary folder, so
 * settings saved by a run can be read back from there through a SettingsStore. A successful run
 * also changes the thread's floating-point mode and the language folder. Both outlast the call, so
 * the tests guard them.
 */
#include "shell/startup.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fp_mode.h"
#include "platform/settings_store.h"
#include "platform/user_folders.h"
#include "temp_folder.h"
#include "world/text_reader.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// The run sets the calling thread's floating-point mode; the test thread gets its own back.
class FloatingPointEnvironmentGuard {
public:
    FloatingPointEnvironmentGuard() { std::fegetenv(&saved_); }
    ~FloatingPointEnvironmentGuard() { std::fesetenv(&saved_); }

private:
    std::fenv_t saved_;
};

class StartupTest : public ::testing::Test {
protected:
    // Empties both streams first, so checks after a call see the output of that run alone. The
    // arguments are views: the strings behind them must live until the call returns.
    int Run(std::vector<std::string_view> args) {
        out_.str("");
        err_.str("");
        return RunProgram(args, out_, err_);
    }
    fs::path Documents() const { return folder_.path() / "documents"; }
    fs::path Settings() const { return folder_.path() / "settings"; }

    test::TempFolder folder_;
    // Must come after folder_: its initializer calls Documents() and Settings(), which read
    // folder_. Destruction goes in reverse, so the override ends before the folder is deleted.
    ScopedUserFolderOverride folders_{Documents(), Settings()};
    FloatingPointEnvironmentGuard floatingPointGuard_;
    std::ostringstream out_;
    std::ostringstream err_;
};

TEST_F(StartupTest, RunSetsUpFoldersAndSettingsAndSaysNoDataIsLoaded) {
    const fs::path data = folder_.path() / "data";
    fs::create_directories(data);
    folder_.Write("data/machine_settings.txt", "\"Language File\" = string:\"LOCALDE\"\n");
    const std::string dataArg = data.string();
    const ScopedDataRoot keepRootAndLanguage(DataRoot(), LanguageFolder());
    // Without this precondition the later check could pass on a mode that was already set before
    // the run.
    ASSERT_FALSE(IsGameFloatingPointMode());
    ASSERT_EQ(Run({"--data", dataArg}), kExitSuccess) << err_.str();
    EXPECT_EQ(out_.str(), "Vantorel: no game data is loaded yet (data folder: " + dataArg + ")\n");
    EXPECT_EQ(err_.str(), "");
    EXPECT_TRUE(IsGameFloatingPointMode());
    EXPECT_TRUE(fs::is_directory(Documents()));
    EXPECT_EQ(LanguageFolder(), "LOCALDE");  // the localized files' folder comes from the settings

    SettingsStore settings(Settings() / kUserSettingsFileName, {});
    ASSERT_TRUE(settings.Load().userFileFound);
    EXPECT_EQ(settings.ReadString(SettingsScope::kUser, kDataFolderSetting, ""), dataArg);

    // The --data=DIR spelling, and earlier settings are kept.
    settings.WriteString("Player Name", "Ada");
    ASSERT_TRUE(settings.Save());
    // The trailing "/." names the same folder, and the check below expects the stored path without
    // it.
    ASSERT_EQ(Run({"--data=" + dataArg + "/."}), kExitSuccess);
    settings.Load();
    EXPECT_EQ(settings.ReadString(SettingsScope::kUser, kDataFolderSetting, ""), dataArg);
    EXPECT_EQ(settings.ReadString(SettingsScope::kUser, "Player Name", ""), "Ada");
}

TEST_F(StartupTest, MissingDataFolderIsNamedButTheRunGoesOn) {
    const std::string missing = (folder_.path() / "nowhere").string();
    EXPECT_EQ(Run({"--data", missing}), kExitSuccess);
    EXPECT_NE(err_.str().find("does not exist: " + missing), std::string::npos) << err_.str();
}

TEST_F(StartupTest, BadCommandLinesExitWithUsageError) {
    // The last case shows that --help does not hide a bad option after it: the whole line is
    // refused.
    const struct {
        std::vector<std::string_view> args;
        const char* message;
    } cases[] = {
        {{"--bogus"}, "unknown option: --bogus"},
        {{"-host"}, "unknown option: -host"},
        {{"--data"}, "option --data needs a folder"},
        {{"--data="}, "option --data needs a folder"},
        {{"stray"}, "unexpected argument: stray"},
        {{"--help", "--bogus"}, "unknown option: --bogus"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.args), kExitUsage) << c.message;
        EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
        EXPECT_NE(err_.str().find("Usage: vantorel"), std::string::npos);
        EXPECT_EQ(out_.str(), "");
    }
    // Nothing is set up for a command line that is refused.
    EXPECT_FALSE(fs::exists(Settings()));
    // Holds in a shared process because the fixture's guard undoes the mode set by earlier tests.
    EXPECT_FALSE(IsGameFloatingPointMode());
}

// Requested help goes to the output stream with a success code, while the usage text after a bad
// command line goes to the error stream.
TEST_F(StartupTest, HelpPrintsUsageAndTouchesNothing) {
    EXPECT_EQ(Run({"--help"}), kExitSuccess);
    EXPECT_NE(out_.str().find("Usage: vantorel [--data DIR]"), std::string::npos);
    EXPECT_FALSE(fs::exists(Settings()));
}

}  // namespace
}  // namespace vt
