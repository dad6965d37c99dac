/*
 * Checks that several named word lists can be read through one running index, and that table
 * lookups turn an index outside the table into null or a fallback. ScopedLists copies a list's
 * entries before overwriting them, and its destructor writes the copies back, so one test's words
 * do not reach the next. A null text is turned into a marker string, which lets gaps be compared
 * like any other entry.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "world/checked_table.h"
#include "world/localized_text.h"

namespace vt {
namespace {

// Replaces whole lists for one test and puts the old ones back.
class ScopedLists {
public:
    // Saves the old entries before filling in the new ones, with a null text kept as nullopt so
    // that it comes back as a gap. The name is stored as a bare pointer and must outlive this
    // object, as string literals do.
    void Set(const char* name, std::vector<std::optional<std::string>> entries) {
        std::vector<std::optional<std::string>> old;
        for (int i = 0; i < LocalizedListSize(name); ++i) {
            const char* text = LocalizedText(name, i);
            old.push_back(text ? std::optional<std::string>(text) : std::nullopt);
        }
        saved_.push_back({name, std::move(old)});
        Fill(name, entries);
    }
    ~ScopedLists() {
        // Newest first, so that a list set twice ends with the contents it had before the first
        // Set.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) Fill(it->first, it->second);
    }

private:
    static void Fill(const char* name, const std::vector<std::optional<std::string>>& entries) {
        // Emptied first, so that a nullopt entry leaves a gap where an older text may have stood.
        SetLocalizedList(name, {});
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i]) SetLocalizedEntry(name, int(i), *entries[i]);
    }
    std::vector<std::pair<const char*, std::vector<std::optional<std::string>>>> saved_;
};

std::string Or(const char* text, const char* fallback) { return text ? text : fallback; }

TEST(WordListFamilyTest, EachListSpansItsSectionSizeLoadedOrNot) {
    ScopedLists lists;
    // The land list lost its last entries and has a gap: the air list still starts at 5.
    lists.Set("landinit", {"L0", std::nullopt, "L2"});
    lists.Set("airinit", {"A0", "A1", "A2", "A3", "A4"});
    // Five places per list put S0 at 10 and S4 at 14; the sixth text would fall on 15, which must
    // read as none.
    lists.Set("seainit", {"S0", "S1", "S2", "S3", "S4", "S5 beyond the section"});

    EXPECT_EQ(LocalizedFamilySize(kUnitInitLists), 15);
    const struct {
        int index;
        const char* expected;  // "-" for none
    } cases[] = {
        {-1, "-"}, {0, "L0"}, {1, "-"}, {2, "L2"}, {3, "-"}, {4, "-"}, {5, "A0"}, {9, "A4"},
        {10, "S0"}, {14, "S4"}, {15, "-"}, {1 << 30, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Or(LocalizedFamilyText(kUnitInitLists, c.index), "-"), c.expected);
    }
}

TEST(WordListFamilyTest, FamiliesOfTheScreensAndAListTheSectionDoesNotKnow) {
    ScopedLists lists;
    lists.Set("tresubdept", {"T0", "T1"});
    lists.Set("polpartyother", {"O0", "O1", "O2", "O3", "O4", "O5"});
    lists.Set("unknownfamilya", {"X0", "X1"});
    lists.Set("unknownfamilyb", {"Y0"});

    EXPECT_EQ(LocalizedFamilySize(kSubDepartmentLists), 80);
    // With ten places per list the fourth list starts at 30, so 31 is its second entry.
    EXPECT_EQ(Or(LocalizedFamilyText(kSubDepartmentLists, 3 * 10 + 1), "-"), "T1");
    EXPECT_EQ(LocalizedFamilySize(kPartyNameLists), 24);
    EXPECT_EQ(Or(LocalizedFamilyText(kPartyNameLists, 6 * 3 + 5), "-"), "O5");
    EXPECT_EQ(LocalizedFamilyText(kPartyNameLists, 24), nullptr);
    // Lists outside the section span what was loaded into them.
    const char* const unknown[] = {"unknownfamilya", "unknownfamilyb"};
    EXPECT_EQ(LocalizedFamilySize(unknown), 3);
    EXPECT_EQ(Or(LocalizedFamilyText(unknown, 2), "-"), "Y0");
    EXPECT_EQ(LocalizedFamilyText(unknown, 3), nullptr);
}

TEST(CheckedTableTest, EntriesOutsideTheTableAreNone) {
    std::int32_t plain[4] = {10, 11, 12, 13};
    const std::array<std::uint8_t, 3> bytes = {7, 8, 9};
    // The last two values become 0 when cut to 32 bits, so a lookup that narrowed the index before
    // its range check would find an entry for them.
    const std::int64_t outside[] = {-1, 4, std::int64_t(1) << 33, -(std::int64_t(1) << 40)};
    for (std::int64_t index : outside) {
        SCOPED_TRACE(index);
        EXPECT_EQ(CheckedEntry(plain, index), nullptr);
        EXPECT_EQ(CheckedValue(plain, index, -7), -7);
    }
    ASSERT_NE(CheckedEntry(plain, 3), nullptr);
    *CheckedEntry(plain, 3) = 42;
    EXPECT_EQ(CheckedValue(plain, 3, -7), 42);
    EXPECT_EQ(CheckedValue(bytes, 2, 0xFF), 9);
    EXPECT_EQ(CheckedValue(bytes, 3, 0xFF), 0xFF);
    EXPECT_EQ(CheckedEntry(std::span<const std::uint8_t>(bytes), 0), &bytes[0]);
}

}  // namespace
}  // namespace vt
