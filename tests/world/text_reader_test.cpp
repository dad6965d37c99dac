/*
 * Pins down the line and field rules of TextReader and the file format TextWriter produces. A
 * reader gets its text from a string or from a file below a root folder and walks it with one
 * cursor: the Read methods consume fields and stop at the line end, NextLine moves on and obeys
 * "#" directives on the way, and FindKey jumps to a key. The state flags atEnd, atSectionEnd and
 * notFound tell the caller how the last move ended. The writer tests cover the "&&" headers, the
 * closing NUL and the replacement of an existing file on Close.
 */
#include "world/text_reader.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/settings_store.h"
#include "platform/temp_folder.h"
#include "support/log_capture.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using namespace std::string_view_literals;

TextReader FromText(std::string_view source) {
    TextReader reader;
    reader.OpenString(source);
    return reader;
}

// The first field of every line the caller gets to see: the first line, then each NextLine.
std::vector<std::string> VisibleLines(TextReader& reader) {
    std::vector<std::string> lines;
    while (true) {
        const char* line = reader.cursor;
        // The empty default keeps value() valid on blank and comment lines, which show up as "" in
        // the result.
        lines.push_back(reader.ReadString("", true).value());
        // Reading moved the cursor, so it is put back to make NextLine start from the beginning of
        // the line, as it would for a caller that read nothing.
        reader.cursor = const_cast<char*>(line);
        reader.NextLine();
        if (reader.atEnd) return lines;
    }
}

// ---- Files ----

TEST(TextReaderFile, TheLastByteOfTheFileBecomesTheTerminator) {
    const struct {
        std::string_view bytes;
        std::string_view text;
    } cases[] = {
        {"a\r\nlast", "a\r\nlas"},                             // a last line without a break loses a character
        {"a\r\nlast\r\n", "a\r\nlast\r"},                      // a hand-made file loses its final LF
        {std::string_view("a\r\nlast\r\n\0", 10), "a\r\nlast\r\n"},  // a file the game wrote keeps CR LF
    };
    for (const auto& c : cases) {
        test::TempFolder root;
        root.Write("INI/Data.INI", c.bytes);
        TextReader reader;
        // Null folder and extension select the defaults checked below, "INI\\" and ".INI"; the
        // tests that pass "" get no extension added.
        ASSERT_EQ(reader.OpenUnder(root.path(), "Data", nullptr, nullptr), kResultOk);
        EXPECT_EQ(std::string(reader.text.get()), c.text);
        // The size still counts the byte that became the terminator: "a\r\nlast" has 7 bytes but
        // leaves 6 characters of text.
        EXPECT_EQ(reader.textSize, c.bytes.size());
        EXPECT_EQ(reader.cursor, reader.text.get());
        EXPECT_EQ(reader.folder, "INI\\");
        EXPECT_EQ(reader.extension, ".INI");
    }
}

// A NUL inside the file ends its text early: the reader says where, since the rest goes unread.
// The NUL a file the game wrote ends with is its terminator and says nothing.
TEST(TextReaderFile, ANulByteInsideTheFileIsLoggedWithItsOffset) {
    testing::LogCapture log;
    test::TempFolder root;
    // The explicit length is needed because a view built from the bare literal would stop at the
    // NUL. The first header line takes 9 bytes and "1\r\n" 3, so the NUL sits at offset 12; 25 -
    // 12 leaves the 13 unread bytes of the message, the NUL included.
    root.Write("INI/Cut.INI", std::string_view("&&UNITS\r\n1\r\n\0&&UNITS\r\n2\r\n", 25));
    root.Write("INI/Whole.INI", std::string_view("&&UNITS\r\n1\r\n\0", 13));
    TextReader cut;
    ASSERT_EQ(cut.OpenUnder(root.path(), "Cut", nullptr, nullptr), kResultOk);
    EXPECT_EQ(std::string(cut.text.get()), "&&UNITS\r\n1\r\n");
    const std::string lines = log.Take();
    EXPECT_NE(lines.find("Cut.INI: a NUL byte at offset 12 ends its text: the 13 bytes from there on are not read"),
              std::string::npos)
        << lines;
    TextReader whole;
    ASSERT_EQ(whole.OpenUnder(root.path(), "Whole", nullptr, nullptr), kResultOk);
    // Relies on the earlier Take having emptied the capture, so a message here could only come
    // from the second file.
    EXPECT_EQ(log.Take(), "");
}

TEST(TextReaderFile, PathsResolveWithoutRegardToCaseAndNeverLeaveTheRoot) {
    test::TempFolder top;
    // The root is one level below the temporary folder, so secret.ini really exists outside it and
    // the open below fails for leaving the root, not for a missing file.
    const fs::path root = top.path() / "game";
    top.Write("game/localize/localen/Words.txt", "x\r\n");
    top.Write("secret.ini", "x\r\n");
    top.Write("game/INI/Empty.INI", "");
    TextReader reader;
    EXPECT_EQ(reader.OpenUnder(root, "WORDS.TXT", "Localize\\LOCALEN\\", ""), kResultOk);
    EXPECT_TRUE(reader.HasText());

    // The reader still holds Words.txt at this point; a failed open must drop that text and not
    // leave the old content readable.
    EXPECT_EQ(reader.OpenUnder(root, "..\\secret", "", ".ini"), kResultFail);
    EXPECT_FALSE(reader.HasText());
    EXPECT_EQ(reader.textSize, 0u);
    EXPECT_EQ(reader.OpenUnder(root, "Missing", nullptr, nullptr), kResultFail);
    EXPECT_EQ(reader.OpenUnder(root, "Empty", nullptr, nullptr), kResultFail);
    EXPECT_EQ(reader.OpenUnder(root, nullptr, nullptr, nullptr), kResultFail);
    EXPECT_EQ(reader.OpenUnder(root, std::string(260, 'a').c_str(), "", ""), kResultFail);
    EXPECT_EQ(reader.OpenUnder(root, "INI", "", ""), kResultFail);  // a folder is not a file
}

// ---- Lines ----

TEST(TextReaderLines, BlankAndCommentLinesAreLinesOfTheirOwn) {
    // The text mixes CR LF, a lone CR and a lone LF, and each counts as one line break.
    TextReader reader = FromText("first\r\n\r\n  // note\r\n\tthird\rfourth\nfifth\r\n&&NEXT 1\r\nlast");
    reader.NextLine();
    EXPECT_EQ(*reader.cursor, '\r');  // the blank line
    // A read on a blank line gives the default and does not run on into the following line.
    EXPECT_EQ(reader.ReadInt(7), 7);
    reader.NextLine();
    // NextLine has already skipped the blanks in front of the comment.
    EXPECT_EQ(std::string_view(reader.cursor, 7), "// note");
    EXPECT_EQ(reader.ReadInt(7), 7);
    EXPECT_FALSE(reader.ReadString(nullptr, false).has_value());
    for (const char* expected : {"third", "fourth", "fifth"}) {
        reader.NextLine();
        EXPECT_EQ(reader.ReadString(nullptr, true).value(), expected);
    }
    // Reaching a header raises atSectionEnd but leaves the cursor on "&&", so the caller can still
    // read the header itself; the next ordinary line lowers the flag again.
    reader.NextLine();
    EXPECT_TRUE(reader.atSectionEnd);
    EXPECT_FALSE(reader.atEnd);
    EXPECT_EQ(std::string_view(reader.cursor, 2), "&&");
    reader.NextLine();
    EXPECT_FALSE(reader.atSectionEnd);
    reader.NextLine();
    EXPECT_TRUE(reader.atEnd);
    EXPECT_TRUE(reader.atSectionEnd);
}

// ---- Directives ----

TEST(TextReaderDirectives, ADirectiveOnTheFirstLineIsNotRun) {
    TextReader reader = FromText("#set 4\r\n#set 1\r\nx\r\n");
    reader.NextLine();
    // Directives run when NextLine meets them, not on opening. Had the first line been run too,
    // the word would be 4 | 1 = 5.
    EXPECT_EQ(reader.setFlags, 1u);
    EXPECT_EQ(reader.ReadString(nullptr, true).value(), "x");
}

// A block is read when the flag word shares a bit with the mask. With flags 5, both 5 & 4 and 5 &
// 1 are nonzero and every line shows. With flags 2 the outer test fails, the skip swallows even
// the "&&SECTION" header and stops at the first "#endifset", so "after" is visible and the second
// "#endifset" does nothing. A mask of 0 shares no bit even with all flags set.
TEST(TextReaderDirectives, IfsetReadsOrSkipsToTheFirstEndifset) {
    const std::string block =
        "start\r\n"
        "#ifset 0x4\r\n"
        "inside\r\n"
        "&&SECTION 2\r\n"
        "#ifset 0x1\r\n"
        "nested\r\n"
        "#endifset\r\n"
        "after\r\n"
        "#endifset\r\n"
        "end\r\n";
    const struct {
        std::uint32_t flags;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {5, block, {"start", "inside", "&&SECTION", "nested", "after", "end"}},
        {2, block, {"start", "after", "end"}},  // the inner "ifset" does not extend the skip
        {0xFFFFFFFF, "start\r\n#ifset 0\r\nhidden\r\n#endifset\r\nend\r\n", {"start", "end"}},
        {0, "start\r\n#ifset 8\r\nhidden\r\nmore\r\n", {"start"}},  // no "#endifset": the rest goes
    };
    for (const auto& c : cases) {
        TextReader reader = FromText(c.text);
        reader.setFlags = c.flags;
        EXPECT_EQ(VisibleLines(reader), c.lines) << "flags " << c.flags;
    }
}

TEST(TextReaderDirectives, SetAndResetChangeTheFlagWordAndOtherWordsAreIgnored) {
    TextReader reader = FromText("// flags\r\n#set 0x16\r\n#reset 2\r\n#SET 1\r\n#endifset\r\n#nothing 1\r\nx");
    EXPECT_EQ(VisibleLines(reader), (std::vector<std::string>{"", "x"}));
    // 0x16 with bit 0x2 reset leaves 0x14. "#SET 1" would make it 0x15, so directive words are
    // matched by case.
    EXPECT_EQ(reader.setFlags, 0x14u);
}

// ---- Fields ----

TEST(TextReaderFields, NumbersAreReadLoosely) {
    // ReadInt works in decimal only, while ReadUnsigned takes the base from the prefix: "010" is
    // 10 for one and 8 for the other, and "08" is 0 unsigned because 8 is no octal digit. Values
    // out of range are held at the limits. The default is only for an empty field; "Yes" has text
    // but no digits and gives 0. ReadBool accepts a leading Y or T or a nonzero decimal number,
    // which is why "0x1F" is false.
    const struct {
        const char* text;
        std::int32_t asInt;  // ReadInt with default -1
        std::uint32_t asUnsigned;
        bool asBool;
    } cases[] = {
        {"12abc", 12, 12, true},
        {"0x1F", 0, 31, false},
        {"0X1f", 0, 31, false},
        {"010", 10, 8, true},
        {"08", 8, 0, true},
        {"-42", -42, 0u - 42u, true},
        {"+7", 7, 7, true},
        {"99999999999", INT32_MAX, 0xFFFFFFFF, true},
        {"-99999999999", INT32_MIN, 0xFFFFFFFF, true},
        {"Yes", 0, 0, true},
        {"true", 0, 0, true},
        {"T", 0, 0, true},
        {"No", 0, 0, false},
        {"false", 0, 0, false},
        {";", -1, 0, false},
        {", 5", -1, 0, false},
        {"", -1, 0, false},
        {"// 5", -1, 0, false},
    };
    for (const auto& c : cases) {
        // Each call gets a fresh reader, since the first read would move the cursor past the
        // field.
        EXPECT_EQ(FromText(c.text).ReadInt(-1), c.asInt) << c.text;
        EXPECT_EQ(FromText(c.text).ReadUnsigned(), c.asUnsigned) << c.text;
        EXPECT_EQ(FromText(c.text).ReadBool(), c.asBool) << c.text;
    }
}

TEST(TextReaderFields, ByteAndFloatFields) {
    // Only the low eight bits are kept, as a signed value: 300 - 256 = 44.
    EXPECT_EQ(FromText("300").ReadByte(), 44);
    EXPECT_EQ(FromText("-1").ReadByte(), -1);
    // Only plain decimal notation counts: "nan" and "inf" give 0, and "0x1p3" stops after its
    // leading 0. Overflow is held at FLT_MAX with its sign and never becomes infinity, while
    // underflow gives 0.
    const struct {
        const char* text;
        float value;
    } floats[] = {
        {"1.5", 1.5f},   {"-2.25e1", -22.5f}, {".5", 0.5f},         {"7", 7.0f},  {"3.", 3.0f},
        {"nan", 0.0f},   {"inf", 0.0f},       {"0x1p3", 0.0f},      {"e5", 0.0f}, {"1e999", FLT_MAX},
        {"-1e999", -FLT_MAX}, {"1e-999", 0.0f}, {"2.5abc", 2.5f},
    };
    for (const auto& f : floats) EXPECT_EQ(FromText(f.text).ReadFloat(), f.value) << f.text;
}

TEST(TextReaderFields, AnEmptyFieldGivesTheDefaultAndMovesOn) {
    TextReader reader = FromText(", 3\r\nnext");
    // The comma ends the empty field, and it is consumed together with the blank after it, so the
    // cursor lands on the 3.
    EXPECT_EQ(reader.ReadInt(7), 7);
    EXPECT_EQ(std::string_view(reader.cursor, 1), "3");
    EXPECT_EQ(reader.ReadInt(7), 3);
    const char* lineEnd = reader.cursor;
    EXPECT_EQ(reader.ReadInt(7), 7);  // at the line end: the default, the cursor stays
    EXPECT_EQ(reader.cursor, lineEnd);
    EXPECT_EQ(FromText("42, 1").PeekInt(), 42);
}

TEST(TextReaderFields, KeysEndAtTheirKeyGap) {
    for (const char* text : {"key=value", "key = value", "key,value", "key\tvalue", "key;value"}) {
        TextReader reader = FromText(text);
        EXPECT_EQ(reader.ReadString(nullptr, true).value(), "key") << text;
        EXPECT_EQ(reader.ReadString(nullptr, true).value(), "value") << text;
    }
    TextReader reader = FromText("other 1\r\n  key  =  value\r\n");
    // FindKey leaves the cursor behind the key and its gap, here "  =  ", so the next read gives
    // the value. Leading blanks on the line do not hide the key.
    ASSERT_NE(reader.FindKey("key", false, true, false), nullptr);
    EXPECT_EQ(reader.ReadString(nullptr, true).value(), "value");
}

TEST(TextReaderFields, StringsFollowTheModeQuotesAndComments) {
    // In loose mode a blank, ";" or "=" also ends a field, so "Red Army" splits in two; otherwise
    // they belong to the text. An unquoted field keeps blanks before a comma but loses those
    // before a comment. Quotes protect commas, and whatever follows the closing quote up to the
    // comma is dropped. No value means that no field was left on the line.
    const struct {
        const char* text;
        bool loose;
        std::optional<std::string> first;
        std::optional<std::string> second;
    } cases[] = {
        {"\"Dock, North\", 5", false, "Dock, North", "5"},
        {"a b , c", false, "a b ", "c"},
        {"a b // note", false, "a b", std::nullopt},
        {"\"\", x", false, "", "x"},
        {"\"ab  \", x", false, "ab  ", "x"},     // blanks before the closing quote stay
        {"\"abc  \r\nx", false, "abc", std::nullopt},  // an open quote ends at the line end
        {"Red Army, 5", false, "Red Army", "5"},
        {"Red Army, 5", true, "Red", "Army"},
        {"5;6, 7", false, "5;6", "7"},
        {"5;6, 7", true, "5", "6"},
        {"a=b", true, "a", "b"},
        {"\"x\"tail, y", false, "x", "y"},
    };
    for (const auto& c : cases) {
        TextReader reader = FromText(c.text);
        EXPECT_EQ(reader.ReadString(nullptr, c.loose), c.first) << c.text;
        EXPECT_EQ(reader.ReadString(nullptr, c.loose), c.second) << c.text;
    }
    TextReader empty = FromText(", x");
    // An empty field without quotes takes the default, unlike the quoted "\"\"" above, which is a
    // real empty string.
    EXPECT_EQ(empty.ReadString("default", false), "default");
    EXPECT_EQ(FromText("\r\n").ReadString(nullptr, false), std::nullopt);
}

TEST(TextReaderFields, AnOverlongStringIsCutAndTheLineGoesOn) {
    const std::string text = std::string(kMaxStringFieldBytes + 10, 'x') + ", 5";
    TextReader reader = FromText(text);
    EXPECT_EQ(reader.ReadString(nullptr, false).value().size(), kMaxStringFieldBytes);
    // The ten surplus characters have to be skipped with the field; if they stayed, this read
    // would start on an "x" and give 0.
    EXPECT_EQ(reader.ReadInt(0), 5);
}

TEST(TextReaderFields, FindKeySearchesLineStartsOrFieldStarts) {
    TextReader reader = FromText("alpha 1\r\n  beta=2\r\n// gamma 3\r\n&&DELTA 4\r\n");
    ASSERT_NE(reader.FindKey("beta", false, true, false), nullptr);
    EXPECT_EQ(reader.ReadInt(0), 2);
    // With the second argument false the search starts again from the top, so a key above the
    // cursor is found.
    EXPECT_NE(reader.FindKey("alp", false, true, false), nullptr);  // a key is a prefix
    // With the third argument true only line starts are compared, and "1" stands behind "alpha".
    // The same key is found below once field starts count as well, even though this failure left
    // the reader at the end.
    EXPECT_EQ(reader.FindKey("1", false, true, false), nullptr);
    EXPECT_TRUE(reader.notFound);
    EXPECT_TRUE(reader.atEnd);
    ASSERT_NE(reader.FindKey("1", false, false, false), nullptr);
    EXPECT_EQ(reader.FindKey("gamma", false, false, false), nullptr);  // comments are passed over
    ASSERT_NE(reader.FindKey("&&", false, true, false), nullptr);
    // The two-character key matches as a prefix of the header, which leaves the cursor on the
    // section name.
    EXPECT_EQ(reader.ReadString(nullptr, true), "DELTA");
    EXPECT_EQ(reader.FindKey("&&", true, true, false), nullptr);  // from the cursor: no further header
}

// ---- Writing ----

TEST(TextWriterFile, WritesHeadersAndTheFileEndAndReplacesTheFileWhole) {
    test::TempFolder root;
    root.Write("INI/Out.INI", "old");
    {
        TextWriter writer;
        // The name differs from the existing Out.INI only in case and must resolve to that file;
        // the directory count below would be 2 if a second file, or a temporary one, were left.
        ASSERT_EQ(writer.CreateUnder(root.path(), "out", nullptr, nullptr), kResultOk);
        writer.WriteSectionHeader("OPTIONS", 0);
        writer.WriteSectionHeader("OOB", -1203);
        EXPECT_EQ(test::ReadFile(root.path() / "INI/Out.INI"), "old");  // nothing replaced yet
        writer.WriteFileEnd();
        EXPECT_TRUE(writer.Close());
    }
    // The sv suffix keeps the final NUL in the expected text. It is the byte a reader later turns
    // into its terminator, so the last line break survives reading.
    EXPECT_EQ(test::ReadFile(root.path() / "INI/Out.INI"),
              "&&OPTIONS\t0, \r\n&&OOB\t-1203, \r\n\r\n\0"sv);
    EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "INI"), fs::directory_iterator()), 1);

    TextWriter missingFolder;
    // A missing folder is not created; the open fails and the writer stays closed.
    EXPECT_EQ(missingFolder.CreateUnder(root.path(), "x", "Nowhere\\", nullptr), kResultFail);
    EXPECT_FALSE(missingFolder.IsOpen());
    EXPECT_EQ(missingFolder.CreateUnder(root.path(), "x", "..\\", nullptr), kResultFail);
}

TEST(TextWriterFile, FieldTextLosesOnlyWhatWouldBreakTheLine) {
    // The double quote becomes a single one, CR and LF each become a blank, and the NUL is
    // removed. Commas, "//" and "&&" stay, as they do not break the line.
    EXPECT_EQ(MakeFieldText("a\"b\r\nc\0d, // &&e"sv), "a'b  cd, // &&e");
    EXPECT_TRUE(IsFieldText("a, b // c"));
    EXPECT_FALSE(IsFieldText("a\nb"));
}

}  // namespace
}  // namespace vt
