/*
 * Turns game paths, written with backslashes and in any letter case, into real paths below a root
 * folder, and checks which error each refused path gives. The fixture builds a small tree on disk;
 * the tests hand its root to the resolver and compare the result with the spelling stored there.
 * Later tests cover files about to be created, symbolic links, and bare file names, which must
 * pass a stricter check than game paths.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <string>

#include "temp_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class GamePathTest : public ::testing::Test {
protected:
    GamePathTest() {
        root_.Write("INI/Units.txt", "units");
        root_.Write("Graphics/People/pic20000.png");
        // Two entries that differ only in case: the exact spelling wins, else the byte-wise
        // smallest, whatever order the folder lists them in.
        root_.Write("Mixed/Case.txt");
        // Upper case sorts first by bytes ('A' is 0x41, 'a' is 0x61), so a request like case.TXT
        // that matches neither spelling must give CASE.txt.
        root_.Write("Mixed/CASE.txt");
    }
    fs::path Root() const { return root_.path(); }

    // GoogleTest builds a new fixture for each test, so links and files added by one test are not
    // seen by the next.
    test::TempFolder root_;
};

TEST_F(GamePathTest, ResolvesBackslashesAndAnyCase) {
    const struct {
        std::string gamePath;
        fs::path expected;
    } cases[] = {
        {"INI\\Units.txt", "INI/Units.txt"},
        {"ini\\UNITS.TXT", "INI/Units.txt"},
        {"graphics/people/PIC20000.PNG", "Graphics/People/pic20000.png"},
        {"Graphics\\People\\pic20000.png", "Graphics/People/pic20000.png"},
        {"INI\\\\Units.txt", "INI/Units.txt"},
        {".\\INI\\.\\Units.txt", "INI/Units.txt"},
        {"ini\\", "INI"},
        {"Mixed\\Case.txt", "Mixed/Case.txt"},
        {"Mixed\\CASE.txt", "Mixed/CASE.txt"},
        {"mixed\\case.TXT", "Mixed/CASE.txt"},
    };
    for (const auto& c : cases) {
        const PathResult result = ResolveGamePath(Root(), c.gamePath);
        ASSERT_TRUE(result.ok()) << c.gamePath << ": " << PathErrorText(result.error());
        // Path comparison is by spelling, not by what is on disk, so a wrong case fails here, and
        // so would a trailing separator left over from "ini\\".
        EXPECT_EQ(result.path(), Root() / c.expected) << c.gamePath;
    }
}

// Any ".." is refused, even in INI/../INI/Units.txt, which would end up inside the root. The
// string with a NUL needs its length given (13 characters, the NUL, then 4 more make 18); without
// it the text would stop at INI\Units.txt and resolve.
TEST_F(GamePathTest, RefusesPathsThatLeaveTheRootOrDoNotExist) {
    const struct {
        std::string gamePath;
        PathError expected;
    } cases[] = {
        {"", PathError::kEmpty},
        {".\\.", PathError::kEmpty},
        {"\\INI\\Units.txt", PathError::kAbsolute},
        {"/etc/passwd", PathError::kAbsolute},
        {"\\\\server\\share\\x", PathError::kAbsolute},
        {"..\\x", PathError::kParentReference},
        {"INI\\..\\..\\x", PathError::kParentReference},
        {"INI/../INI/Units.txt", PathError::kParentReference},
        {"C:\\INI\\Units.txt", PathError::kDrivePart},
        {"C:INI\\Units.txt", PathError::kDrivePart},
        {"INI\\Units.txt:stream", PathError::kDrivePart},
        {std::string("INI\\Units.txt\0.png", 18), PathError::kBadCharacter},
        {"INI\\missing.txt", PathError::kNotFound},
        {"Nope\\Units.txt", PathError::kNotFound},
        {"INI\\Units.txt\\x", PathError::kNotAFolder},
    };
    for (const auto& c : cases) {
        const PathResult result = ResolveGamePath(Root(), c.gamePath);
        ASSERT_FALSE(result.ok()) << c.gamePath << " resolved to " << result.path();
        EXPECT_EQ(result.error(), c.expected) << c.gamePath << ": " << PathErrorText(result.error());
    }
}

TEST_F(GamePathTest, PathForANewFileMatchesFoldersAndKeepsItsName) {
    PathResult result = ResolveGamePath(Root(), "ini\\NewFile.TXT", PathUse::kCreate);
    ASSERT_TRUE(result.ok());
    // The existing folder's spelling replaces "ini", while the new file's name is kept as asked.
    EXPECT_EQ(result.path(), Root() / "INI" / "NewFile.TXT");

    // A file that exists in another case is the one written over, as the game expects.
    result = ResolveGamePath(Root(), "ini\\units.TXT", PathUse::kCreate);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.path(), Root() / "INI" / "Units.txt");

    // Resolving for creation makes no file: the same name is still missing when asked for without
    // kCreate.
    EXPECT_EQ(ResolveGamePath(Root(), "ini\\NewFile.TXT").error(), PathError::kNotFound);
    // Just the last part may be missing; a missing folder is an error even for a new file.
    EXPECT_EQ(ResolveGamePath(Root(), "NoFolder\\new.txt", PathUse::kCreate).error(), PathError::kNotFound);
    EXPECT_EQ(ResolveGamePath(Root(), "..\\new.txt", PathUse::kCreate).error(), PathError::kParentReference);
}

TEST_F(GamePathTest, LinkLeadingOutOfTheRootIsRefused) {
    test::TempFolder outside;
    outside.Write("secret.txt", "x");
    fs::create_directory_symlink(outside.path(), Root() / "Escape");
    EXPECT_EQ(ResolveGamePath(Root(), "escape\\secret.txt").error(), PathError::kOutsideRoot);
    // The file does not exist here, so the refusal has to come from where the folder leads, not
    // from the file itself.
    EXPECT_EQ(ResolveGamePath(Root(), "Escape\\new.txt", PathUse::kCreate).error(), PathError::kOutsideRoot);

    // A link is not refused for being a link: this one leads back into the root and is followed.
    fs::create_directory_symlink(Root() / "INI", Root() / "Inside");
    EXPECT_TRUE(ResolveGamePath(Root(), "inside\\units.txt").ok());
}

TEST_F(GamePathTest, MissingRootIsNotFound) {
    EXPECT_EQ(ResolveGamePath(Root() / "gone", "INI\\Units.txt").error(), PathError::kNotFound);
}

// Dots are refused as the whole names "." and "..", so "...sav" passes. The last case holds a NUL,
// hence the explicit length: 5 + 1 + 4 = 10.
TEST(PlainFileNameTest, AcceptsOnlyBareNames) {
    const struct {
        std::string name;
        bool plain;
    } cases[] = {
        {"Game1.SAV", true},
        {"MPSAVE-host-3", true},
        {"name with spaces.sav", true},
        {"...sav", true},
        {"", false},
        {".", false},
        {"..", false},
        {"Saves\\Game1.SAV", false},
        {"Saves/Game1.SAV", false},
        {"..\\Game1.SAV", false},
        {"C:Game1.SAV", false},
        {std::string("Game1\0.SAV", 10), false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << '"' << c.name << '"';
}

TEST_F(GamePathTest, PlainFileNameResolvesOnlyInItsFolder) {
    const fs::path folder = Root() / "INI";
    PathResult result = ResolvePlainFileName(folder, "UNITS.txt");
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.path(), folder / "Units.txt");

    result = ResolvePlainFileName(folder, "Fresh.sav", PathUse::kCreate);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.path(), folder / "Fresh.sav");

    // ResolveGamePath accepts this same path from this root; here the separator alone makes it an
    // error.
    EXPECT_EQ(ResolvePlainFileName(Root(), "INI\\Units.txt").error(), PathError::kNotPlainName);
    // The error is kNotPlainName rather than kParentReference, so the name check decides before
    // the path rules do.
    EXPECT_EQ(ResolvePlainFileName(folder, "..", PathUse::kCreate).error(), PathError::kNotPlainName);
}

}  // namespace
}  // namespace vt
