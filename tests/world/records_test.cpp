// Operations of the small world records. Layouts are checked where the records are declared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "shell/options.h"
#include "world/game_setup.h"
#include "world/hex.h"
#include "world/map_header.h"
#include "world/record_heap.h"
#include "world/terrain.h"
#include "world/theatre.h"

namespace vt {
namespace {

// Exercises small world records in isolation: packed bit fields, a compressed population count,
// flag words, and the freeing of owned strings. Tests of raw layout fill a record with a known
// byte pattern, run one operation and look at which bytes changed, with a memcpy read that avoids
// aliasing and alignment trouble. Tests of ownership compare the record heap's byte count before
// and after, so strings held elsewhere do not disturb them.
std::uint32_t WordAt(const void* record, std::size_t offset) {
    std::uint32_t word;
    std::memcpy(&word, static_cast<const char*>(record) + offset, sizeof word);
    return word;
}

TEST(FirstWords, MapHeaderAndSetupBlockStartAsTheFileAndWireFormatsDo) {
    MapHeader header;
    // A non-zero fill makes untouched words recognisable: the sixth word must still read
    // 0xABABABAB afterwards.
    std::memset(&header, 0xAB, sizeof header);
    header.WriteFirstWords();
    EXPECT_EQ(WordAt(&header, 0), 336u);
    EXPECT_EQ(WordAt(&header, 4), 768u);
    EXPECT_EQ(WordAt(&header, 8), 16u);
    EXPECT_EQ(WordAt(&header, 12), 4u);
    EXPECT_EQ(WordAt(&header, 16), 0x01900190u);
    EXPECT_EQ(WordAt(&header, 20), 0xABABABABu) << "only the first five words are written";

    static GameSetup setup;  // too large for the stack of a sanitised test
    setup.WriteFirstWords();
    EXPECT_EQ(WordAt(&setup, 0), 0x20003u);
    EXPECT_EQ(WordAt(&setup, 4), 168u);
}

TEST(HexTest, PackedFieldsIgnoreTheBitsAroundThem) {
    Hex hex{};
    // The terrain index sits in the low bits, with 0x40 and 0x20 above it. Those two stay set when
    // the index goes from 17 to 3, so the change in IsHighGround comes from the index alone.
    hex.terrainByte = 0x40 | 0x20 | 17;
    hex.theatreByte = 0xE0 | 9;
    hex.theatreArea = 0xC0 | 37;
    EXPECT_EQ(hex.TerrainIndex(), 17);
    EXPECT_TRUE(hex.IsHighGround());
    EXPECT_EQ(hex.Theatre(), 9);
    EXPECT_EQ(hex.Area(), 37);
    // Each theatre spans 64 area numbers, so theatre 9, area 37 gives 9 * 64 + 37 = 613.
    EXPECT_EQ(hex.TheatreAreaIndex(), 9 * 64 + 37);

    hex.SetTerrainIndex(3);
    EXPECT_EQ(hex.terrainByte, 0x40 | 0x20 | 3) << "the facility bits are kept";
    EXPECT_FALSE(hex.IsHighGround());

    hex.neighbourFlags = 0xF3;
    EXPECT_EQ(hex.LoyaltyLevel(), 1.0f);
    hex.presenceBits = Hex::kPresenceFacility | (1 << 3);
    EXPECT_TRUE(hex.HasUnitOfCategory(3));
    EXPECT_FALSE(hex.HasUnitOfCategory(2));
    EXPECT_TRUE(hex.HasFacility());
    // One byte packs two link states, link 0 in the low four bits and link 1 in the high four:
    // 0x5A splits into 0xA and 0x5.
    EXPECT_EQ(Hex::LinkState(0x5A, 0), 0xA);
    EXPECT_EQ(Hex::LinkState(0x5A, 1), 0x5);
}

// The value is shifted right by four bits until it fits in 16; the shift count goes into the low
// two bits, replacing what was there. Decoding masks those bits off and shifts back, so reading
// rounds down: 65,535 needs no shift but returns as 65,532.
TEST(HexWordTest, PopulationMiniFloat) {
    struct Case {
        std::uint32_t value;
        std::uint16_t word;
        std::uint32_t readBack;
    };
    const Case cases[] = {
        {0, 0x0000, 0},
        {3, 0x0000, 0},                 // the low two bits are the exponent
        {65535, 0xFFFC, 65532},
        {65536, 0x1001, 65536},
        {99952, 0x1865, 99904},         // 99,952 >> 4 = 6,247, masked 6,244, e = 1
        {1048576, 0x1002, 1048576},     // 2^20 needs two shifts
        {268435455, 0xFFFF, 268419072}, // just under 2^28: three shifts
        {268435456, 0xFFFF, 268419072}, // beyond the encoding: the largest value, not a wrap
        {0xFFFFFFFF, 0xFFFF, 268419072},
    };
    for (const Case& c : cases) {
        HexWord word{};
        word.SetPopulation(c.value);
        EXPECT_EQ(word.population, c.word) << c.value;
        EXPECT_EQ(word.Population(), c.readBack) << c.value;
    }
    // 0x1115 has exponent 1 and mantissa 0x1114 = 4,372, and 4,372 * 16 = 69,952.
    EXPECT_EQ(HexWord::DecodePopulation(0x1115), 69952u);
}

TEST(HexWordTest, ResourceLevelsArePerProductAndOnlyForProductsBelowEight) {
    HexWord word{};
    word.SetResourceLevel(0, 3);
    word.SetResourceLevel(7, 2);
    word.SetResourceLevel(3, 7);  // only two bits are kept
    word.SetResourceLevel(8, 3);  // no level
    // Product p occupies the two bits from 2 * p up: level 2 of product 7 is 0x8000, level 3 of
    // product 3 is 0x00C0, and level 3 of product 0 is 0x0003.
    EXPECT_EQ(word.resourceLevels, 0x8000 | 0x00C0 | 0x0003);
    EXPECT_EQ(word.ResourceLevel(0), 3);
    EXPECT_EQ(word.ResourceLevel(3), 3);
    EXPECT_EQ(word.ResourceLevel(7), 2);
    EXPECT_EQ(word.ResourceLevel(8), 0);
    EXPECT_EQ(word.ResourceLevel(-1), 0);
    // Going from 3 down to 1 needs the old bits cleared first; merely OR-ing the new level in
    // would leave 3.
    word.SetResourceLevel(0, 1);
    EXPECT_EQ(word.ResourceLevel(0), 1);
}

TEST(TerrainTypeTest, AtlasCellsTileA512PixelSheet) {
    struct Case {
        int index;
        std::int32_t rect[4];
    };
    const Case cases[] = {
        {0, {0, 0, 32, 32}},
        {15, {480, 0, 512, 32}},
        {16, {0, 32, 32, 64}},
        {255, {480, 480, 512, 512}},
    };
    for (const Case& c : cases) {
        TerrainType terrain{};
        // Cells are 32 pixels square, 16 to a row, and the edges run left, top, right, bottom.
        // Index 16 is column 0 of row 1, hence {0, 32, 32, 64}; right and bottom are one past the
        // last pixel.
        terrain.SetAtlasCell(c.index);
        for (int e = 0; e < 4; ++e) EXPECT_EQ(terrain.atlasRect[e], c.rect[e]) << c.index << " edge " << e;
    }
}

// Shared by both record types, which must pack alike: each slot has one byte with four two-bit
// states, field f starting at bit 2 * f.
template <class Record>
void CheckRegionStateFields() {
    static Record record{};
    record.slotStates[200] = 0;
    record.SetRegionState(200, 0, 1);
    record.SetRegionState(200, 1, 2);
    record.SetRegionState(200, 2, 2);
    record.SetRegionState(200, 3, 3);
    EXPECT_EQ(record.slotStates[200], 0xE9);  // 11 10 10 01
    EXPECT_EQ(record.RegionState(200, 0), 1);
    EXPECT_EQ(record.RegionState(200, 1), 2);
    EXPECT_EQ(record.RegionState(200, 2), 2);
    EXPECT_EQ(record.RegionState(200, 3), 3);

    record.SetRegionState(200, 2, 0);
    EXPECT_EQ(record.slotStates[200], 0xC9) << "only field 2 changes";
    // 6 is binary 110 and keeps 10, which is 2. Without the mask its top bit would fall into field
    // 2.
    record.SetRegionState(200, 1, 6);  // a value wider than two bits keeps its low two
    EXPECT_EQ(record.RegionState(200, 1), 2);
    EXPECT_EQ(record.slotStates[199], 0) << "neighbouring slots are untouched";
    EXPECT_EQ(record.slotStates[201], 0);
}

TEST(TheatreTest, RegionStateFieldsOfTheatresAndAreas) {
    CheckRegionStateFields<Theatre>();
    CheckRegionStateFields<TheatreArea>();
}

TEST(TheatreTest, ConstructClearsTheReferenceHexAndDestroyFreesTheNames) {
    const std::size_t before = RecordHeapBytesInUse();

    static Theatre theatre;
    // The fill shows what Construct leaves alone: y keeps 0x1111 while x becomes 0.
    std::memset(static_cast<void*>(&theatre), 0x11, sizeof theatre);
    theatre.Construct();
    EXPECT_EQ(theatre.refHex.x, 0);
    EXPECT_EQ(theatre.refHex.y, 0x1111) << "the constructor clears only x";

    // Both names receive real strings before Destroy, which frees through them; the fill pattern
    // is no string it could release.
    theatre.name = StrDup("Pacific");
    theatre.secondName = StrDup("Pacific Ocean");
    theatre.Destroy();
    EXPECT_FALSE(theatre.name);
    EXPECT_FALSE(theatre.secondName) << "both names go with the theatre, or a reset leaks one";

    static TheatreArea area;
    std::memset(static_cast<void*>(&area), 0x22, sizeof area);
    area.Construct();
    EXPECT_EQ(area.largestCityHex.x, 0);
    EXPECT_EQ(area.largestCityHex.y, 0x2222);
    area.name = StrDup("Coral Sea");
    area.Destroy();
    EXPECT_FALSE(area.name);

    Continent continent{};
    continent.name = StrDup("Oceania");
    continent.Destroy();
    EXPECT_FALSE(continent.name);
    continent.Destroy();  // a second destruction finds nothing to free

    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

TEST(OptionsTest, FlagNumbersAddressTheFourFlagWordsInOrder) {
    static Options options{};
    // A flag number is word * 32 + bit, so this one, 121, is bit 25 of the fourth word. Likewise
    // 63 below is bit 31 of the second.
    options.SetFlagBit(3 * 32 + 25, true);
    EXPECT_EQ(options.miscFlags, std::uint32_t(Options::MiscFlag::breversename));
    options.SetFlagBit(0, true);
    options.SetFlagBit(32 + 31, true);
    EXPECT_EQ(options.interfaceFlags, std::uint32_t(Options::InterfaceFlag::tabstay));
    EXPECT_EQ(options.overlayFlags, std::uint32_t(Options::OverlayFlag::ovshowhotspots));
    EXPECT_TRUE(options.FlagBit(3 * 32 + 25));
    // The same bit one word earlier must stay clear, which shows that the word part of the number
    // is honoured.
    EXPECT_FALSE(options.FlagBit(2 * 32 + 25));
    options.SetFlagBit(3 * 32 + 25, false);
    EXPECT_EQ(options.miscFlags, 0u);

    // Numbers outside the four words neither read nor write the cheat word behind them.
    options.SetFlagBit(128, true);
    // The lower bound needs its own check: in C++ -1 / 32 is 0, so testing the word index alone
    // would let -1 through.
    options.SetFlagBit(-1, true);
    EXPECT_EQ(options.cheatFlags, 0u);
    EXPECT_FALSE(options.FlagBit(128));
    EXPECT_FALSE(options.FlagBit(-1));
}

TEST(GameSetupTest, ReleaseStringsFreesWhatTheRecordOwns) {
    const std::size_t before = RecordHeapBytesInUse();
    static GameSetup setup{};
    setup.savedGameFolder = StrDup("Cache\\");
    setup.inclfile = StrDup("AllLoad");
    setup.playsetfile = StrDup("DEFAULT");
    setup.nextupmap = StrDup("next");
    setup.scenarioid = StrDup("ABCDE");
    setup.ReleaseStrings();
    EXPECT_FALSE(setup.inclfile);
    EXPECT_FALSE(setup.scenarioid);
    // Only two of the five references are read back above. The byte count covers the others, since
    // one string left unfreed would keep it over the starting value.
    EXPECT_EQ(RecordHeapBytesInUse(), before);
}

}  // namespace
}  // namespace vt
