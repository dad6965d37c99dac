// The descriptor tables of the setup, text and interface, and GUI sections: their sizes match the
// section list's key and value counts, every descriptor stays inside its record, keys are unique,
// and keys bind the fields they are named for.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "gui/font.h"
#include "gui/hap_object.h"
#include "gui/hap_screen.h"
#include "gui/styles.h"
#include "shell/options.h"
#include "world/data_schema.h"
#include "world/game_setup.h"
#include "world/interface_tables.h"
#include "world/localized_word_lists.h"
#include "world/tutorial_entry.h"

namespace vt {
namespace {

// What one section's descriptor table must look like. The parameterised tests below take one such
// row each.
struct SectionCase {
    int section;
    const char* name;
    bool keyed;
    int values;  // keys of a keyed section, values of a line of a positional one
    // The upper bound for every byte a descriptor of the section may address.
    std::size_t recordSize;
};

// Each row runs through the three SectionTableTest checks. Sections may share a record type:
// MENUMAP and MENUMAPTEXT both describe MenuMapEntry, as the two tip sections both describe
// TipOfDayEntry.
const SectionCase kCases[] = {
    {kSectionGmc, "GMC", true, 77, sizeof(GameSetup)},
    {kSectionMap, "MAP", true, 1, sizeof(StrRef)},
    {kSectionSav, "SAV", true, 1, sizeof(StrRef)},
    {kSectionOptions, "OPTIONS", true, 172, sizeof(Options)},
    {kSectionLocalize, "LOCALIZE", true, 260, sizeof(LocalizedTexts)},
    {kSectionHotkeys, "HOTKEYS", false, 5, sizeof(HotkeyEntry)},
    {kSectionHotkeystext, "HOTKEYSTEXT", false, 3, sizeof(HotkeyTexts)},
    {kSectionMenumap, "MENUMAP", false, 38, sizeof(MenuMapEntry)},
    {kSectionMenumaptext, "MENUMAPTEXT", false, 1, sizeof(MenuMapEntry)},
    {kSectionTipofday, "TIPOFDAY", false, 7, sizeof(TipOfDayEntry)},
    {kSectionTipofdaytext, "TIPOFDAYTEXT", false, 2, sizeof(TipOfDayEntry)},
    {kSectionTutorial, "TUTORIAL", false, 14, sizeof(TutorialEntry)},
    {kSectionTutorialtext, "TUTORIALTEXT", false, 2, sizeof(TutorialText)},
    {kSectionGuitrans, "GUITRANS", false, 2, sizeof(TextPair)},
    {kSectionFiletext, "FILETEXT", false, 2, sizeof(TextPair)},
    {kSectionCamplist, "CAMPLIST", false, 17, sizeof(CampaignEntry)},
    {kSectionHaps, "HAPS", true, 6, sizeof(HapScreenFields)},
    {kSectionHapob, "HAPOB", true, 34, sizeof(HapObjectFields)},
    {kSectionObstyles, "OBSTYLES", false, 14, sizeof(ObStyle)},
    {kSectionBitmaps, "BITMAPS", false, 20, sizeof(BitmapRecord)},
    {kSectionFonts, "FONTS", true, 9, sizeof(Font)},
    {kSectionFontwidth, "FONTWIDTH", false, 4, sizeof(GlyphRect)},
};

// Copies a section's descriptors up to, but without, the End marker. A section without a table
// gives an empty vector. The count limit is tested before the entry is read, so a table that lacks
// its End marker cannot run the loop on without bound. The schema is initialised on each call, so
// tests need no set order.
std::vector<FieldDescriptor> Table(int section) {
    InitDataSchema();
    std::vector<FieldDescriptor> table;
    const FieldDescriptor* d = SectionTable(section);
    for (int i = 0; d && i < kMaxSectionDescriptors && d[i].type != FieldType::End; ++i) table.push_back(d[i]);
    return table;
}

// Bytes one element takes in the record. The default of 4 covers numbers, hex words, floats, flag
// words and string references; a new type of another width needs its own case, or the bounds and
// alignment checks go wrong.
std::size_t ElementSize(FieldType type) {
    switch (type) {
        case FieldType::Byte: return 1;
        case FieldType::Int16:
        case FieldType::UInt16: return 2;
        default: return 4;
    }
}

// The descriptor of a key (the n-th of that name), and the continuations that follow it.
std::vector<FieldDescriptor> KeyLine(int section, const char* key, int nth = 0) {
    std::vector<FieldDescriptor> table = Table(section);
    for (std::size_t i = 0; i < table.size(); ++i) {
        // The count drops just for entries whose name matches, because the earlier conditions cut
        // the test short. With nth = 1 the first match sees 1 > 0 and is skipped, and the second
        // sees 0 > 0 and is taken.
        if (!table[i].name || std::strcmp(table[i].name, key) != 0 || nth-- > 0) continue;
        std::vector<FieldDescriptor> line{table[i]};
        while (++i < table.size() && !table[i].name) line.push_back(table[i]);
        return line;
    }
    // An unknown key gives an empty line. Callers use at(0), which then throws and fails the test
    // instead of reading past the end.
    return {};
}

// The defaults are checks too: a call without count and mask demands a single element and no mask
// at all.
void ExpectBinds(const FieldDescriptor& d, FieldType type, std::size_t offset, int count = 1, std::uint32_t mask = 0) {
    EXPECT_EQ(d.type, type);
    EXPECT_EQ(d.offset, std::int32_t(offset));
    EXPECT_EQ(d.Elements(), count);
    EXPECT_EQ(d.mask, mask);
}

// Holds no state; it exists to carry the SectionCase parameter.
class SectionTableTest : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionTableTest, NameKindAndSizeAreThoseOfTheSectionList) {
    const SectionCase& c = GetParam();
    std::vector<FieldDescriptor> table = Table(c.section);
    // Name and number are looked up in both directions, so a section whose name leads to another
    // one is caught.
    EXPECT_STREQ(SectionName(c.section), c.name);
    EXPECT_EQ(FindSection(c.name), c.section);
    EXPECT_EQ(IsKeyedSection(c.section), c.keyed);
    int values = 0;
    for (const FieldDescriptor& d : table) {
        // In a keyed section a continuation has no name and adds nothing: startymd: has three
        // descriptors but counts as one key. In a positional one each element is a value: HOTKEYS
        // has four descriptors, the last with two elements, and so counts five.
        if (c.keyed) {
            values += d.name ? 1 : 0;
        } else {
            values += d.Elements();
            EXPECT_EQ(d.name, nullptr) << "a positional section has no keys";
        }
    }
    EXPECT_EQ(values, c.values);
}

TEST_P(SectionTableTest, EveryDescriptorStaysInsideItsRecord) {
    const SectionCase& c = GetParam();
    for (const FieldDescriptor& d : Table(c.section)) {
        SCOPED_TRACE(d.name ? d.name : "(column)");
        // Stops the test on a negative offset, which the casts to size_t below would turn into a
        // huge number.
        ASSERT_GE(d.offset, 0);
        const std::size_t size = ElementSize(d.type);
        EXPECT_EQ(std::size_t(d.offset) % size, 0u) << "fields are aligned to their element size";
        if (d.type == FieldType::Bit) {
            // Every element is a bit of the same word: the mask shifted by the last index must fit.
            EXPECT_LE(std::size_t(d.offset) + 4, c.recordSize);
            // A zero mask would pass the shift check below whatever its element count, so it is
            // ruled out first.
            ASSERT_NE(d.mask, 0u);
            // Widened to 64 bits so that a bit shifted out of the word stays visible. Mask 1 with
            // 32 elements ends at 0x80000000 and fits; a 33rd element would give 0x100000000.
            EXPECT_LE(std::uint64_t(d.mask) << (d.Elements() - 1), 0xFFFFFFFFull);
        } else {
            // The end of the last element may touch the end of the record but not pass it: two
            // 4-byte values at offset 12 end at 20.
            EXPECT_LE(std::size_t(d.offset) + size * std::size_t(d.Elements()), c.recordSize);
        }
    }
}

TEST_P(SectionTableTest, KeysAreUniqueForTheObjectsTheyApplyTo) {
    std::set<std::pair<std::string, std::uint32_t>> seen;  // a type-tagged key is unique per tag
    for (const FieldDescriptor& d : Table(GetParam().section))
        if (d.name) {
            // A mask above kMaskHapObjectType says which object type the key belongs to, so
            // "bitmapstyles" may appear once for type 6 and once for type 21. Other masks count as
            // 0, so a repeated name there is a duplicate even when the masks differ.
            const std::uint32_t tag = d.mask > kMaskHapObjectType ? d.mask : 0;
            // emplace reports false when the pair is already in the set, which marks the second
            // appearance.
            EXPECT_TRUE(seen.emplace(d.name, tag).second) << d.name;
        }
}

// The section name becomes the suffix of each test's name, so the names in kCases must be unique
// and made of letters, digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(SetupTextAndGui, SectionTableTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GmcTable, DatesAndHexesContinueOnTheKeyLine) {
    // One key is followed by two unnamed descriptors: the year as 16 bits at the start of the
    // date, then month and day as single bytes at 2 and 3. The day number is not among them.
    std::vector<FieldDescriptor> start = KeyLine(kSectionGmc, "startymd:");
    ASSERT_EQ(start.size(), 3u);
    ExpectBinds(start[0], FieldType::Int16, offsetof(GameSetup, startymd));
    ExpectBinds(start[1], FieldType::Byte, offsetof(GameSetup, startymd) + 2);
    ExpectBinds(start[2], FieldType::Byte, offsetof(GameSetup, startymd) + 3);
    std::vector<FieldDescriptor> victory = KeyLine(kSectionGmc, "victoryymd:");
    ASSERT_EQ(victory.size(), 3u);
    ExpectBinds(victory[2], FieldType::Byte, offsetof(GameSetup, victoryymd) + 3);
    std::vector<FieldDescriptor> hex = KeyLine(kSectionGmc, "victoryhex:");
    ASSERT_EQ(hex.size(), 2u);
    // The two halves of the hex position are neighbouring 16-bit fields. The literal offsets pin
    // the record's layout, so moving a field in GameSetup breaks this check.
    ExpectBinds(hex[0], FieldType::Int16, 224);
    ExpectBinds(hex[1], FieldType::Int16, 226);
}

TEST(GmcTable, KeysBindTheirSetupFields) {
    ExpectBinds(KeyLine(kSectionGmc, "playsetfile:").at(0), FieldType::String, offsetof(GameSetup, playsetfile));
    // Three bytes from offset 22 on, directly after the single byte of svictorycond: at 21.
    ExpectBinds(KeyLine(kSectionGmc, "difficulty:").at(0), FieldType::Byte, 22, 3);
    ExpectBinds(KeyLine(kSectionGmc, "svictorycond:").at(0), FieldType::Byte, 21);
    ExpectBinds(KeyLine(kSectionGmc, "defaultregion:").at(0), FieldType::UInt16, 72);
    ExpectBinds(KeyLine(kSectionGmc, "regionallies:").at(0), FieldType::Int16, 232);
    ExpectBinds(KeyLine(kSectionGmc, "fastfwddays:").at(0), FieldType::Float, offsetof(GameSetup, fastfwddays));
    ExpectBinds(KeyLine(kSectionGmc, "oldformat:").at(0), FieldType::Bit, offsetof(GameSetup, scenarioFlags), 1, 0x4);
    // Offsets 28 and 32 are the two rule flag words; the keys below each own one bit of them, up
    // to the top bit 0x80000000.
    ExpectBinds(KeyLine(kSectionGmc, "fogofwar:").at(0), FieldType::Bit, 28, 1, 0x1);
    ExpectBinds(KeyLine(kSectionGmc, "lockspload:").at(0), FieldType::Bit, 28, 1, 0x1000000);
    ExpectBinds(KeyLine(kSectionGmc, "hotrelations:").at(0), FieldType::Bit, 28, 1, 0x80000000u);
    ExpectBinds(KeyLine(kSectionGmc, "nosphere:").at(0), FieldType::Bit, 32, 1, 0x2000);
    // KeyLine compares whole names, so a name without its colon finds nothing.
    EXPECT_TRUE(KeyLine(kSectionGmc, "startyear").empty()) << "the colon is part of the key";
}

TEST(GmcTable, RuleKeysLeaveTheUnkeyedBitsAlone) {
    std::uint32_t rules = 0, rules2 = 0;
    for (const FieldDescriptor& d : Table(kSectionGmc)) {
        if (d.type != FieldType::Bit) continue;
        // Gathers the keyed bits of each word, so the totals below can be compared with the exact
        // set expected.
        if (d.offset == 28) rules |= d.mask;
        if (d.offset == 32) rules2 |= d.mask;
    }
    // Five bits of the first word have no key, which leaves 27 that do. Equality works both ways:
    // a lost key leaves a gap, and a new key on one of the five bits adds one. In the second word
    // bits 0 to 13 are keyed except 0x800.
    EXPECT_EQ(rules, ~std::uint32_t(0x40 | 0x2000000 | 0x8000000 | 0x10000000 | 0x20000000));
    EXPECT_EQ(rules2, 0x3FFFu & ~0x800u);
}

// The options file lists each flag word's keys bit by bit from its lowest keyed bit.
TEST(OptionsTable, FlagKeysWalkTheFourWordsBitByBit) {
    std::vector<FieldDescriptor> table = Table(kSectionOptions);
    // Three full words and a fourth that starts at bit 1 make 3 * 32 + 31 = 127 flag keys. The
    // loop below indexes that many entries, so a shorter table must stop the test here.
    ASSERT_GE(table.size(), 127u);
    const std::size_t words[4] = {offsetof(Options, interfaceFlags), offsetof(Options, overlayFlags),
                                  offsetof(Options, panelFlags), offsetof(Options, miscFlags)};
    std::size_t i = 0;
    for (int w = 0; w < 4; ++w)
        for (int bit = w == 3 ? 1 : 0; bit < 32; ++bit, ++i) {
            // i runs on across the words while bit starts again, so the table's order must equal
            // the order of the bits.
            SCOPED_TRACE(table[i].name);
            ExpectBinds(table[i], FieldType::Bit, words[w], 1, 1u << bit);
        }
    EXPECT_STREQ(table[0].name, "tabstay:");
    // Entry 88 is bit 24 of the third word, since that word starts at 64; entry 96 opens the
    // fourth word at its bit 1.
    EXPECT_STREQ(table[88].name, "bsoundmuteui:");
    EXPECT_STREQ(table[96].name, "outlogdef:");
    EXPECT_STREQ(table[126].name, "bomneffectoff:");
    EXPECT_STREQ(table[127].name, "popupalpha:");
    EXPECT_STREQ(table.back().name, "speedrateslices:");
}

TEST(OptionsTable, ValueKeysBindTheirOptionFields) {
    // The offsets fit together: 30 colours of 4 bytes from 28 end at 148, where playercolor:
    // begins. Likewise the 16 volumes from 1432 end at 1496, where the speed rates begin.
    ExpectBinds(KeyLine(kSectionOptions, "optioncolors:").at(0), FieldType::Hex, 28, 30);
    ExpectBinds(KeyLine(kSectionOptions, "playercolor:").at(0), FieldType::Hex, 148, 256);
    ExpectBinds(KeyLine(kSectionOptions, "zoomvalues:").at(0), FieldType::Float, 1260, 14);
    ExpectBinds(KeyLine(kSectionOptions, "usecurr:").at(0), FieldType::Byte, 1372, 4);
    ExpectBinds(KeyLine(kSectionOptions, "opdifficulty:").at(0), FieldType::Byte, 1420);
    ExpectBinds(KeyLine(kSectionOptions, "opresources:").at(0), FieldType::Byte, 1424);
    ExpectBinds(KeyLine(kSectionOptions, "opvolume:").at(0), FieldType::Float, 1432, 16);
    ExpectBinds(KeyLine(kSectionOptions, "speedrateslices:").at(0), FieldType::Int, 1496, 7);
}

TEST(MapAndSavTables, OneFileNameKeyWithoutColon) {
    // Both records are a single string reference, so the one key sits at offset 0. These names are
    // matched without a colon, unlike those of GMC and OPTIONS.
    ExpectBinds(KeyLine(kSectionMap, "mapfile").at(0), FieldType::String, 0);
    ExpectBinds(KeyLine(kSectionSav, "savfile").at(0), FieldType::String, 0);
}

TEST(LocalizeTable, ListsLieOneAfterAnotherAndFillTheRecord) {
    std::vector<FieldDescriptor> table = Table(kSectionLocalize);
    // One descriptor for each list, so this section has no continuation lines.
    ASSERT_EQ(table.size(), std::size_t(kLocalizedListCount));
    std::int32_t next = 0;
    for (const FieldDescriptor& d : table) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.type, FieldType::String);
        // next is where the previous list ended. A gap, an overlap or a swapped pair shows up at
        // the first list out of place, and a list of twelve months moves next on by twelve
        // references.
        EXPECT_EQ(d.offset, next);
        next += d.Elements() * std::int32_t(sizeof(StrRef));
    }
    // The last list must end exactly at the end of the record, so a list added to the record
    // without a descriptor is noticed.
    EXPECT_EQ(std::size_t(next), sizeof(LocalizedTexts));
    EXPECT_STREQ(table.front().name, "departments");
    EXPECT_STREQ(table.back().name, "qlineord");
    EXPECT_EQ(KeyLine(kSectionLocalize, "monthsinyearl").at(0).Elements(), 12);
    EXPECT_EQ(KeyLine(kSectionLocalize, "localphrases").at(0).Elements(), 100);
    EXPECT_EQ(KeyLine(kSectionLocalize, "scorelistsort").at(0).Elements(), 128);
    EXPECT_EQ(KeyLine(kSectionLocalize, "gametbgrid").at(0).Elements(), 1);
}

TEST(InterfaceTables, MenuMapFlagColumnsAndTextShareTheEntry) {
    std::vector<FieldDescriptor> menu = Table(kSectionMenumap);
    ASSERT_EQ(menu.size(), 7u);
    // The 32 flag columns are one descriptor whose mask moves up one bit per column. With the five
    // single columns before it and the byte after it, that makes the 38 values of a line.
    ExpectBinds(menu[5], FieldType::Bit, offsetof(MenuMapEntry, flags), 32, 0x1);
    ExpectBinds(menu[6], FieldType::Byte, offsetof(MenuMapEntry, lastByte));
    std::vector<FieldDescriptor> text = Table(kSectionMenumaptext);
    ASSERT_EQ(text.size(), 1u);
    // The text section's one column binds the same string as the first MENUMAP column, so a line
    // of either section sets the same field of the entry.
    ExpectBinds(text[0], FieldType::String, menu[0].offset);
}

TEST(InterfaceTables, HotkeyColumnsFillTheTwentyByteEntry) {
    std::vector<FieldDescriptor> hotkeys = Table(kSectionHotkeys);
    ASSERT_EQ(hotkeys.size(), 4u);
    ExpectBinds(hotkeys[0], FieldType::Int, 0);
    ExpectBinds(hotkeys[1], FieldType::Int, 4);
    ExpectBinds(hotkeys[2], FieldType::String, 8);
    // Two integers from offset 12 end at 20, the size of the entry.
    ExpectBinds(hotkeys[3], FieldType::Int, 12, 2);
}

TEST(HapobTable, TypeTaggedKeysBindTheirTypesFields) {
    ExpectBinds(KeyLine(kSectionHapob, "obName").at(0), FieldType::String, offsetof(HapObjectFields, obName));
    ExpectBinds(KeyLine(kSectionHapob, "obRect").at(0), FieldType::Int, offsetof(HapObjectFields, obRect), 4);
    // This key carries kMaskObjectName where the typed keys below carry kMaskHapObjectType plus
    // the number of their object type.
    ExpectBinds(KeyLine(kSectionHapob, "hapname").at(0), FieldType::String, offsetof(HapObjectFields, ownerName), 1,
                kMaskObjectName);
    // Types 3 and 17 both bind into the text part of the record, each through keys with its own
    // tag.
    ExpectBinds(KeyLine(kSectionHapob, "teText").at(0), FieldType::String, offsetof(HapObjectFields, text.teText), 1,
                kMaskHapObjectType + 3);
    ExpectBinds(KeyLine(kSectionHapob, "teEditFlags").at(0), FieldType::Hex,
                offsetof(HapObjectFields, text.teEditFlags), 1, kMaskHapObjectType + 17);
    // The same key name appears twice, and the last argument picks the appearance: the first
    // belongs to type 6 and its bitmap part, the second to type 21 and its slideBar part. Swapping
    // the two in the table would fail here.
    ExpectBinds(KeyLine(kSectionHapob, "bitmapstyles", 0).at(0), FieldType::Int,
                offsetof(HapObjectFields, bitmap.bitmapstyles), 2, kMaskHapObjectType + 6);
    ExpectBinds(KeyLine(kSectionHapob, "bitmapstyles", 1).at(0), FieldType::Int,
                offsetof(HapObjectFields, slideBar.bitmapstyles), 2, kMaskHapObjectType + 21);
    ExpectBinds(KeyLine(kSectionHapob, "headerhap").at(0), FieldType::String,
                offsetof(HapObjectFields, listBox.headerhap), 1, kMaskHapObjectType + 19);
}

TEST(GuiTables, ScreenFlagsStylesBitmapsAndFonts) {
    ExpectBinds(KeyLine(kSectionHaps, "autorefresh").at(0), FieldType::Bit, offsetof(HapScreenFields, screenFlags), 1,
                0x1);
    ExpectBinds(KeyLine(kSectionHaps, "bpopupmenu").at(0), FieldType::Bit, offsetof(HapScreenFields, screenFlags), 1,
                0x8);
    std::vector<FieldDescriptor> styles = Table(kSectionObstyles);
    // As many descriptors as values, so each OBSTYLES column has a descriptor of its own.
    ASSERT_EQ(styles.size(), 14u);
    ExpectBinds(styles[4], FieldType::Hex, 4);
    ExpectBinds(styles[13], FieldType::Int, 40);
    std::vector<FieldDescriptor> bitmaps = Table(kSectionBitmaps);
    // Eight descriptors cover the 20 values of a line, because some hold several elements, such as
    // the four integers from offset 56.
    ASSERT_EQ(bitmaps.size(), 8u);
    ExpectBinds(bitmaps[1], FieldType::UInt16, 2);
    ExpectBinds(bitmaps[7], FieldType::Int, 56, 4);
    ExpectBinds(KeyLine(kSectionFonts, "fonttexscale").at(0), FieldType::Float, offsetof(Font, fonttexscale));
    // FONTWIDTH has no keys, so the descriptor is taken by its place in the table: four floats
    // that start the glyph record.
    ExpectBinds(Table(kSectionFontwidth).at(0), FieldType::Float, 0, 4);
}

}  // namespace
}  // namespace vt
