/*
 * Checks where the documents and settings folders are placed and when they are created. Paths come
 * from the XDG variables, from defaults under HOME, or from a scoped override that goes before
 * both. UserFolderPath just works out a path, while EnsureUserFolder also creates the folder. The
 * tests change the real process environment, so a scoped helper restores it.
 */
#include "platform/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "temp_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Sets (or with nullopt unsets) an environment variable for the life of the object.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied before Apply runs, since setenv may invalidate the pointer from
        // getenv. If the variable was not set, previous_ stays empty and the destructor unsets it
        // again.
        if (const char* old = std::getenv(name)) previous_ = old;
        Apply(value);
    }
    ~ScopedEnvironment() { Apply(previous_); }

private:
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Not copied, so the name must outlive the object; the tests pass string literals.
    const char* name_;
    std::optional<std::string> previous_;
};

TEST(UserFoldersTest, FollowTheXdgVariablesAndCreateOnDemand) {
    test::TempFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", (folder.path() / "data").string());
    ScopedEnvironment config("XDG_CONFIG_HOME", (folder.path() / "config").string());
    EXPECT_EQ(UserFolderPath(UserFolder::kDocuments), folder.path() / "data" / "Vantorel");
    EXPECT_EQ(UserFolderPath(UserFolder::kSettings), folder.path() / "config" / "Vantorel");
    // Asking for the paths above has not created anything, not even the parent folder.
    EXPECT_FALSE(fs::exists(folder.path() / "data"));

    EXPECT_EQ(EnsureUserFolder(UserFolder::kDocuments), folder.path() / "data" / "Vantorel");
    EXPECT_EQ(EnsureUserFolder(UserFolder::kSettings), folder.path() / "config" / "Vantorel");
    EXPECT_TRUE(fs::is_directory(folder.path() / "data" / "Vantorel"));
    EXPECT_TRUE(fs::is_directory(folder.path() / "config" / "Vantorel"));
    EXPECT_TRUE(EnsureUserFolder(UserFolder::kSettings));  // already there
}

TEST(UserFoldersTest, DefaultsUnderHomeWhenTheVariablesAreUnsetOrRelative) {
    test::TempFolder folder;
    ScopedEnvironment home("HOME", folder.path().string());
    ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
    // A relative path in an XDG variable is ignored, so this one gives the same default as an
    // unset variable.
    ScopedEnvironment config("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(UserFolderPath(UserFolder::kDocuments), folder.path() / ".local" / "share" / "Vantorel");
    EXPECT_EQ(UserFolderPath(UserFolder::kSettings), folder.path() / ".config" / "Vantorel");
}

TEST(UserFoldersTest, OverridePlacesBothFoldersAndNests) {
    test::TempFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", (folder.path() / "env").string());
    {
        ScopedUserFolderOverride outer(folder.path() / "docs", folder.path() / "settings");
        {
            ScopedUserFolderOverride inner(folder.path() / "docs2", folder.path() / "settings2");
            EXPECT_EQ(UserFolderPath(UserFolder::kDocuments), folder.path() / "docs2");
        }
        // With the inner override gone, the outer one counts again. Its paths are used as given,
        // with no "Vantorel" added below them.
        EXPECT_EQ(EnsureUserFolder(UserFolder::kDocuments), folder.path() / "docs");
        EXPECT_EQ(UserFolderPath(UserFolder::kSettings), folder.path() / "settings");
        EXPECT_TRUE(fs::is_directory(folder.path() / "docs"));
    }
    EXPECT_EQ(UserFolderPath(UserFolder::kDocuments), folder.path() / "env" / "Vantorel");
}

TEST(UserFoldersTest, FolderThatCannotBeCreatedGivesNothing) {
    test::TempFolder folder;
    // A regular file stands where the parent folder would have to be, so creating a folder below
    // it fails whatever the user's permissions.
    const fs::path blocked = folder.Write("blocked", "a file");
    ScopedUserFolderOverride override(blocked / "docs", blocked / "settings");
    EXPECT_FALSE(EnsureUserFolder(UserFolder::kDocuments));
    EXPECT_FALSE(EnsureUserFolder(UserFolder::kSettings));
}

}  // namespace
}  // namespace vt
