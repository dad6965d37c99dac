/*
 * Saves named strings and numbers to a text file, loads them back, and checks what happens with
 * missing, malformed or unreadable files. A store is given two paths, the user's file and the
 * machine's; writes go to the user's values, and reads name a scope and a default to return when
 * no fitting value exists. Tests of saving write through one store and read through a second one,
 * so what they see has come from the file.
 */
#include "platform/settings_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "temp_folder.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
protected:
    // Neither this folder nor the machine's is created by the fixture, so a Save() that succeeds
    // here has made its folder first.
    fs::path UserFile() const { return folder_.path() / "config" / kUserSettingsFileName; }
    fs::path MachineFile() const { return folder_.path() / "data" / kMachineSettingsFileName; }

    test::TempFolder folder_;
};

TEST_F(SettingsStoreTest, FirstRunHasNoValuesAndGivesDefaults) {
    SettingsStore store(UserFile(), MachineFile());
    // Missing files are reported, not treated as a failure: the store stays usable and answers
    // with the defaults.
    const SettingsLoadResult loaded = store.Load();
    EXPECT_FALSE(loaded.userFileFound);
    EXPECT_FALSE(loaded.machineFileFound);
    EXPECT_EQ(store.ReadString(SettingsScope::kUser, "Player Name", "PLAYER"), "PLAYER");
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Gamerezbpp", 32), 32u);
}

TEST_F(SettingsStoreTest, AwkwardStringsAndNumbersSurviveSaveAndLoad) {
    // Each entry could break a format with one value per line: line breaks, quotes, backslashes,
    // an equals sign or a leading # in a name, bytes that are not valid UTF-8. In "Controls" the
    // length 17 keeps the NUL, and the literal is split because \x07 followed by "de" would be
    // read as one longer hex escape.
    const std::vector<std::pair<std::string, std::string>> strings = {
        {"Player Name", "PLAYER"},
        {"Empty", ""},
        {"Lines", "first\nsecond\r\nthird\n"},
        {"Equals = name", "a = b = string:\"c\""},
        {"Quotes", "\"quoted\" and \\backslash\\ and \\x41 \\n"},
        {"Controls", std::string("nul\0tab\tbell\x07" "del\x7F", 17)},
        {"High bytes", "J\xC3\xBCrgen \xFF\xFE invalid"},
        {"Leading and trailing blanks", "  padded  "},
        {"#not a comment", "# nor this"},
    };
    {
        // The inner scope ends this store before the file is read again.
        SettingsStore store(UserFile(), {});
        for (const auto& [name, value] : strings) store.WriteString(name, value);
        store.WriteNumber("Gamerezx", 1024);
        store.WriteNumber("Largest", 0xFFFFFFFFu);
        store.WriteNumber("Zero", 0);
        ASSERT_TRUE(store.Save());
    }
    SettingsStore reloaded(UserFile(), {});
    const SettingsLoadResult loaded = reloaded.Load();
    EXPECT_TRUE(loaded.userFileFound);
    EXPECT_EQ(loaded.skippedLines, 0u);
    for (const auto& [name, value] : strings) {
        // The default differs from each stored value, so the empty string is told apart from a
        // missing one.
        EXPECT_EQ(reloaded.ReadString(SettingsScope::kUser, name, "<missing>"), value) << name;
    }
    // 7 was never stored, so getting it back would mean the number was lost; this matters most for
    // Zero.
    EXPECT_EQ(reloaded.ReadNumber(SettingsScope::kUser, "Gamerezx", 7), 1024u);
    EXPECT_EQ(reloaded.ReadNumber(SettingsScope::kUser, "Largest", 7), 0xFFFFFFFFu);
    EXPECT_EQ(reloaded.ReadNumber(SettingsScope::kUser, "Zero", 7), 0u);
}

// Types are not converted: the string "1024" read as a number gives the default 640, and the
// number 5 read as a string gives "PLAYER".
TEST_F(SettingsStoreTest, WrongTypeOrMissingValueGivesTheDefault) {
    SettingsStore store(UserFile(), {});
    store.WriteString("Gamerezx", "1024");
    store.WriteNumber("Player Name", 5);
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Gamerezx", 640), 640u);
    EXPECT_EQ(store.ReadString(SettingsScope::kUser, "Player Name", "PLAYER"), "PLAYER");
    EXPECT_EQ(store.ReadString(SettingsScope::kUser, "Nothing", "fallback"), "fallback");
    // User values are never machine values.
    EXPECT_EQ(store.ReadNumber(SettingsScope::kMachine, "Player Name", 9), 9u);
}

TEST_F(SettingsStoreTest, NamesMatchWithoutRegardToCase) {
    SettingsStore store(UserFile(), {});
    store.WriteNumber("UseWindowed", 1);
    // Replaces the value written above instead of adding a second one; the next read uses a third
    // spelling and must see 0.
    store.WriteNumber("usewindowed", 0);
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "USEWINDOWED", 7), 0u);
    ASSERT_TRUE(store.Save());
    // One value, kept under the name it was first written with.
    EXPECT_EQ(test::ReadFile(UserFile()).find("usewindowed"), std::string::npos);
}

TEST_F(SettingsStoreTest, MachineValueIsReadFirstAndUserValueOverridesIt) {
    // Write takes a path relative to the temporary folder, while MachineFile() is a full path.
    folder_.Write(MachineFile().lexically_relative(folder_.path()),
                  "\"Language File\" = string:\"LOCALDE\"\n\"VersionCode\" = string:\"KX7-01-02\"\n");
    SettingsStore store(UserFile(), MachineFile());
    EXPECT_TRUE(store.Load().machineFileFound);
    EXPECT_EQ(store.ReadStringMachineFirst("Language File", "LOCALEN"), "LOCALDE");
    // Neither file has this name, so the default is returned.
    EXPECT_EQ(store.ReadStringMachineFirst("Other", "LOCALEN"), "LOCALEN");
    EXPECT_EQ(store.ReadString(SettingsScope::kMachine, "VersionCode", "KX7-XX-XX"), "KX7-01-02");

    // Goes to the user's values. From here on the user's LOCALFR wins over the machine's LOCALDE,
    // which stays in its own file.
    store.WriteString("Language File", "LOCALFR");
    EXPECT_EQ(store.ReadStringMachineFirst("Language File", "LOCALEN"), "LOCALFR");
    // Saving never writes the machine values into the user's file.
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(test::ReadFile(UserFile()).find("VersionCode"), std::string::npos);
    EXPECT_EQ(test::ReadFile(MachineFile()).find("LOCALFR"), std::string::npos);
}

TEST_F(SettingsStoreTest, MalformedLinesAreSkippedAndTheRestIsRead) {
    // Three entries are good: Good One, Indented (outer blanks and the \r are dropped) and Good
    // Two. The comment and the empty line do not count as skipped, which leaves 13 bad lines. In
    // the "Unclosed" line the name runs on to the quote before x, so no equals sign follows it.
    // 4294967296 is one more than 32 bits can hold.
    const std::string text =
        "# comment\n"
        "\n"
        "\"Good One\" = string:\"first\"\n"
        "no quotes = string:\"x\"\n"
        "\"Unclosed = string:\"x\"\n"
        "\"Unclosed value\" = string:\"x\n"
        "\"Bad escape\" = string:\"\\q\"\n"
        "\"Short hex\" = string:\"\\x4\"\n"
        "\"Unknown type\" = float:1.5\n"
        "\"Too big\" = number:4294967296\n"
        "\"Negative\" = number:-1\n"
        "\"No digits\" = number:\n"
        "\"Trailing\" = number:12 junk\n"
        "\"No equals\" string:\"x\"\n"
        "=\n"
        "\"\xFF\xFE\" = number:\x01\x02\n"
        "   \"Indented\" = number:42   \r\n"
        "\"Good Two\" = number:4294967295";  // last line without its line break
    folder_.Write(UserFile().lexically_relative(folder_.path()), text);
    SettingsStore store(UserFile(), {});
    const SettingsLoadResult loaded = store.Load();
    EXPECT_TRUE(loaded.userFileFound);
    EXPECT_EQ(loaded.skippedLines, 13u);
    EXPECT_EQ(store.ReadString(SettingsScope::kUser, "Good One", ""), "first");
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Indented", 0), 42u);
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Good Two", 0), 4294967295u);
    // The number is neither wrapped to 0 nor cut to the largest value; the whole line is dropped.
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Too big", 3), 3u);
    // A good start is not enough: 12 is not taken from a line with junk after it.
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Trailing", 3), 3u);
}

TEST_F(SettingsStoreTest, OversizedFileOrPipeIsIgnored) {
    // Every line is valid, so size is the one reason to refuse the file. A line is 20 bytes, so
    // the text ends 1 to 20 bytes over the limit.
    std::string text;
    while (text.size() <= SettingsStore::kMaxFileBytes) text += "\"Filler\" = number:1\n";
    folder_.Write(UserFile().lexically_relative(folder_.path()), text);
    SettingsStore store(UserFile(), {});
    EXPECT_FALSE(store.Load().userFileFound);
    // Getting 0 and not 1 shows that no part of the file was read before it was refused.
    EXPECT_EQ(store.ReadNumber(SettingsScope::kUser, "Filler", 0), 0u);

    // A pipe with no writer would block a plain read for ever.
    const fs::path pipe = folder_.path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    SettingsStore fromPipe(pipe, {});
    EXPECT_FALSE(fromPipe.Load().userFileFound);
}

TEST_F(SettingsStoreTest, SaveReplacesTheFileAndLeavesNoTemporaryFile) {
    SettingsStore store(UserFile(), {});
    store.WriteString("Session Name", "New Game");
    ASSERT_TRUE(store.Save());
    // The second save meets an existing file, the case where replacing matters.
    store.WriteString("Session Name", "Second");
    ASSERT_TRUE(store.Save());
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(UserFile().parent_path())) files.push_back(entry.path());
    // Comparing the whole folder listing catches a leftover file under any name.
    EXPECT_EQ(files, std::vector<fs::path>{UserFile()});

    SettingsStore reloaded(UserFile(), {});
    reloaded.Load();
    EXPECT_EQ(reloaded.ReadString(SettingsScope::kUser, "Session Name", ""), "Second");
}

TEST_F(SettingsStoreTest, SaveFailsWhereTheFolderCannotBeMade) {
    // The user file's folder is a file: nothing can be created in it.
    folder_.Write("blocked", "not a folder");
    SettingsStore store(folder_.path() / "blocked" / kUserSettingsFileName, {});
    store.WriteNumber("Gamerezx", 1);
    // The failure is reported by the return value, and the file in the way must keep its contents.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(test::ReadFile(folder_.path() / "blocked"), "not a folder");
}

}  // namespace
}  // namespace vt
