/*
 * Drives the world's map file code through whole round trips: a map is made in memory, written
 * under a temporary data root, and read back from the file or from an image in memory. The fixture
 * publishes the world and a recording display through globals before each test and holds the clock
 * still, so that two writes of the same map can be compared byte for byte. Rejection tests start
 * from a good file, overwrite a few bytes at fixed offsets and expect a negative result. A smaller
 * group checks the checksum, the surface format choice and the packed hex word against worked
 * values.
 */
#include "world/map_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/temp_folder.h"
#include "world/hex.h"
#include "world/map_header.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

// The day number is derived from the other fields, so it is computed after they are set. Only the
// minute varies between callers, which is enough to tell two saved stamps apart.
GameDate FixedStamp(std::uint8_t minute) {
    GameDate date{};
    date.year = 2031;
    date.month = 4;
    date.day = 1;
    date.hour = 9;
    date.minute = minute;
    date.ComputeDayNumber();
    return date;
}

// The view borrows the string's memory. The string must outlive the view and must not be resized
// while it is in use, which is why callers keep each altered image in a named variable.
MapImageView ViewOf(const std::string& bytes) {
    return MapImageView{reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Overwrites sizeof(T) bytes in place, so T must be given as the exact width of the header field.
// The offset is not checked against the length. Copying with memcpy avoids any alignment demand on
// the string's buffer.
template <class T>
void Poke(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

template <class T>
T Peek(const std::string& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// A recording stand-in for the display's side of the imagery.
class RecordingImageryDisplay final : public MapImageryDisplay {
public:
    bool MapBaseHiRes() const override { return hiRes; }
    std::uint32_t ColourDepth() const override { return depth; }
    void ReleaseImagery() override { calls.push_back("release"); }
    std::int32_t LoadImagerySurface(const std::filesystem::path& file, ImagerySurfaceFormat format,
                                    std::int32_t* width, std::int32_t* height) override {
        // Each call leaves one entry in order, so a test can compare the whole sequence with a
        // list. The picture is never opened: the size is always 1000 x 500, whatever the file
        // holds.
        calls.push_back("load");
        loadedFile = file;
        loadedFormat = format;
        *width = 1000;
        *height = 500;
        return 0;
    }
    void SetImagerySize(std::int32_t width, std::int32_t height) override {
        calls.push_back("size " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::int32_t CreateMinimapTexture() override {
        calls.push_back("minimap");
        return 0;
    }
    void ReleaseImagerySurface() override { calls.push_back("release surface"); }
    void CreateMapWorkTextures() override { calls.push_back("work textures"); }

    bool hiRes = false;
    std::uint32_t depth = 32;
    std::vector<std::string> calls;
    std::filesystem::path loadedFile;
    // Starts as the format that the default settings do not select (no hi-res, depth 32), so
    // seeing kR5G6B5 later proves that a load took place.
    ImagerySurfaceFormat loadedFormat = ImagerySurfaceFormat::kBackBuffer;
};

// gtest builds a new fixture object for each test, so folder, clock, display and world start
// afresh every time.
class MapFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        world_ = std::make_unique<World>();
        // The current world and the display are reached through globals, so both are set before a
        // test makes its first map; making a map already calls the display.
        SetCurrentWorld(world_.get());
        SetMapImageryDisplay(&display_);
        // Map files are written to and read from MAPS below the data root, and the temporary
        // folder starts without it.
        std::filesystem::create_directories(root_.path() / "MAPS");
    }
    void TearDown() override {
        // The world goes first, while the display is still registered. The globals are cleared
        // afterwards so that they do not point at objects of a finished test.
        world_.reset();
        SetMapImageryDisplay(nullptr);
        SetCurrentWorld(nullptr);
    }

    // A small map whose every hex byte differs, so that a misplaced byte shows.
    void MakePatternedMap(std::int32_t width, std::int32_t height) {
        ASSERT_EQ(NewMapOfSize(*world_, width, height), 0);
        auto* bytes = reinterpret_cast<std::uint8_t*>(world_->hexes);
        // Covers both arrays in one run, 20 bytes a hex. The term i * 37 alone repeats every 256
        // bytes; i / 251 breaks that, so byte 256 holds 1 where byte 0 holds 0, and a shift by 256
        // would be noticed.
        for (std::int64_t i = 0; i < std::int64_t(width) * height * 20; ++i) bytes[i] = std::uint8_t(i * 37 + i / 251);
        // Reading clamps area bytes above 63, so larger pattern values would come back changed and
        // spoil the byte comparison.
        for (std::int32_t i = 0; i < width * height; ++i) world_->hexes[i].theatreArea &= 63;
        // The names are set after the map is made, because making it fills in the default names.
        std::strcpy(world_->mapHeader.imageryName, "Solvane");
        std::strcpy(world_->mapHeader.dataSetName, "Solvane");
    }

    // Returns the raw bytes of the written file; the map in memory is not read again. EXPECT is
    // used since gtest's ASSERT macros need a function that returns void.
    std::string WriteAndLoadFile(const char* name = "Test") {
        EXPECT_EQ(world_->WriteMapFile(name, nullptr), 0);
        return test::ReadFile(root_.path() / "MAPS" / (std::string(name) + ".MAPX"));
    }

    // The 16-byte hex records and the 4-byte population words lie in one allocation, one array
    // after the other, so 20 bytes a hex from the start of the first takes in both.
    std::string HexBlock() const {
        return std::string(reinterpret_cast<const char*>(world_->hexes), std::size_t(world_->mapHeader.hexCount) * 20);
    }

    // The sizes must drop to zero together with the pointers, or a loop over the hex count would
    // run through released arrays.
    void ExpectNoMap() const {
        EXPECT_EQ(world_->hexes, nullptr);
        EXPECT_EQ(world_->hexPopulation, nullptr);
        EXPECT_EQ(world_->hexUnitHeads, nullptr);
        EXPECT_EQ(world_->mapHeader.width, 0);
        EXPECT_EQ(world_->mapHeader.height, 0);
        EXPECT_EQ(world_->mapHeader.hexCount, 0);
    }

    // The order of these members matters. The data root is built from the folder's path, and
    // destruction in reverse order lifts the override before the folder goes.
    test::TempFolder root_;
    ScopedDataRoot dataRoot_{root_.path()};
    ScopedLocalTimeOverride clock_{FixedStamp(0)};
    RecordingImageryDisplay display_;
    std::unique_ptr<World> world_;
};

TEST_F(MapFileTest, NewMapHasTheDefaults) {
    ASSERT_EQ(world_->NewMap(), 0);
    const MapHeader& h = world_->mapHeader;
    EXPECT_EQ(h.headerSize, 336u);
    EXPECT_EQ(h.secondSizeWord, 768u);
    EXPECT_EQ(h.hexRecordSize, 16u);
    EXPECT_EQ(h.hexWordSize, 4u);
    EXPECT_EQ(h.versionWord, 0x01900190u);
    EXPECT_EQ(h.width, 1850);
    EXPECT_EQ(h.height, 760);
    EXPECT_EQ(h.hexCount, 1406000);
    // 1850 x 760 = 1,406,000 hexes, and 256 times that is 359,936,000, which still fits a signed
    // 32-bit word.
    EXPECT_EQ(h.hexCountTimes256, 359936000);
    EXPECT_EQ(h.reserved44, 1u);
    EXPECT_EQ(h.hexScale, 16);
    EXPECT_EQ(h.flags, 1u);
    EXPECT_FALSE(h.WrapsEastWest());
    EXPECT_EQ(h.areaFactor, 1.0f);
    EXPECT_EQ(h.lengthFactor, 1.0f);
    EXPECT_STREQ(h.imageryName, "MAP");
    EXPECT_STREQ(h.dataSetName, "AllLoad");
    EXPECT_STREQ(h.spareName, "");
    EXPECT_EQ(h.createdStamp.dayNumber, FixedStamp(0).dayNumber);
    // The saved stamp and the data offset stay zero until the map is written; writing stamps the
    // time and places the data at 2048.
    EXPECT_EQ(h.savedStamp.dayNumber, 0u);
    EXPECT_EQ(h.dataOffset, 0u);

    ASSERT_NE(world_->hexes, nullptr);
    // The population words begin directly after the 16-byte records, in the same allocation.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(world_->hexPopulation),
              reinterpret_cast<std::uint8_t*>(world_->hexes) + 1406000 * 16);
    EXPECT_NE(world_->hexUnitHeads, nullptr);
    EXPECT_NE(world_->newsHexMarkers, nullptr);
    EXPECT_EQ(world_->simulation.hexNameCount, 1);
    EXPECT_EQ(world_->simulation.hexNameCapacity, 262144);
    EXPECT_EQ(world_->simulation.hexNameUsed, 1);
    EXPECT_EQ(TheHexScratchMap().count, 1406000);
    EXPECT_EQ(TheHexFloodFill().capacity, 11857);  // trunc(10 x sqrt(1,406,000))
    // The new map's imagery is "MAP", which this data root does not hold.
    EXPECT_EQ(display_.calls, (std::vector<std::string>{"release", "size 0x0", "size 0x0", "minimap",
                                                        "release surface", "work textures"}));
}

// Besides the world's own arrays, the shared scratch map and flood fill are sized by the map, so
// they are released with it.
TEST_F(MapFileTest, FreeMapReleasesTheArraysAndKeepsTheHeaderText) {
    ASSERT_EQ(NewMapOfSize(*world_, 10, 8), 0);
    world_->FreeMap();
    ExpectNoMap();
    EXPECT_EQ(world_->newsHexMarkers, nullptr);
    EXPECT_EQ(TheHexScratchMap().values, nullptr);
    EXPECT_EQ(TheHexFloodFill().queue, nullptr);
    EXPECT_EQ(TheHexFloodFill().capacity, 0);
    EXPECT_STREQ(world_->mapHeader.imageryName, "MAP");
}

TEST_F(MapFileTest, WrittenMapReadsBackByteForByte) {
    MakePatternedMap(40, 30);
    const std::string original = HexBlock();
    const std::string file = WriteAndLoadFile();

    const MapHeader& h = world_->mapHeader;
    // The header takes 336 bytes, zeros pad it to 2048, and the packed hexes follow. The words at
    // 324, 328 and 332 hold the data offset, the size of block 1 and the size of block 2, here
    // zero.
    ASSERT_EQ(file.size(), 2048u + h.block1Size);  // ends right after block 1
    EXPECT_EQ(file.substr(336, 2048 - 336), std::string(2048 - 336, '\0'));
    EXPECT_EQ(Peek<std::uint32_t>(file, 324), 2048u);
    EXPECT_EQ(Peek<std::uint32_t>(file, 320), 0u);
    EXPECT_EQ(Peek<std::uint32_t>(file, 332), 0u);
    EXPECT_EQ(h.savedStamp.dayNumber, FixedStamp(0).dayNumber);

    // Freed first, so that the hexes compared below can only have come from the file.
    world_->FreeMap();
    ASSERT_EQ(world_->ReadMapFile("Test", nullptr), 0);
    EXPECT_EQ(world_->mapHeader.width, 40);
    EXPECT_EQ(world_->mapHeader.height, 30);
    EXPECT_EQ(HexBlock(), original);
    // The sum runs over the whole file, including the checksum word as it was stored, so it is
    // known only after reading and differs from the word in the file.
    EXPECT_EQ(world_->mapHeader.fileChecksum,
              ComputeDataChecksum(file.data(), std::uint32_t(file.size())));
    // Unit heads are not part of the file; a read leaves every hex with an empty reference.
    for (std::int32_t i = 0; i < 40 * 30; ++i) EXPECT_EQ(world_->hexUnitHeads[i], Ref<Unit>());

    // Written again under the same clock the file is the same; under another, only the saved stamp
    // differs (the checksum word is the one the read computed).
    std::string again = WriteAndLoadFile("Again");
    // The map now carries the checksum from the read, and writing stores it at 312. Putting the
    // first file's word back removes that one expected difference.
    Poke<std::uint32_t>(again, 312, Peek<std::uint32_t>(file, 312));
    EXPECT_EQ(again, file);
    {
        ScopedLocalTimeOverride later(FixedStamp(30));
        std::string laterFile = WriteAndLoadFile("Later");
        Poke<std::uint32_t>(laterFile, 312, Peek<std::uint32_t>(file, 312));
        ASSERT_EQ(laterFile.size(), file.size());
        for (std::size_t i = 0; i < file.size(); ++i) {
            if (i >= 32 && i < 44) continue;  // the saved stamp
            ASSERT_EQ(laterFile[i], file[i]) << "byte " << i;
        }
        // Shows that the skipped range really held the new time; otherwise the loop above would
        // pass even if the stamp were never updated.
        EXPECT_NE(laterFile.substr(32, 12), file.substr(32, 12));
    }
}

TEST_F(MapFileTest, ChecksumComesFromTheFileAndStaysWithTheImage) {
    MakePatternedMap(20, 10);
    WriteAndLoadFile();
    ASSERT_EQ(world_->ReadMapFile("Test", nullptr), 0);
    const std::uint32_t checksum = world_->mapHeader.fileChecksum;
    ASSERT_EQ(world_->ReadMapFile("test", nullptr), 0);  // any letter case finds the file
    EXPECT_EQ(world_->mapHeader.fileChecksum, checksum);

    // A saved game appends the map image after its own bytes; read from there, the map keeps the
    // checksum the image carries.
    {
        TextWriter saved;
        ASSERT_EQ(saved.Create("Saved", "MAPS\\", ".SAV"), 0);
        saved.Write("saved game bytes before the map image");
        ASSERT_EQ(world_->WriteMapFile(nullptr, &saved), 0);
        ASSERT_TRUE(saved.Close());
    }
    const std::string saved = test::ReadFile(root_.path() / "MAPS" / "Saved.SAV");
    // The image does not start at the beginning of the saved game, so the offsets inside it count
    // from its own first byte. The view is moved forward by the length of the text.
    const std::size_t start = std::strlen("saved game bytes before the map image");
    world_->FreeMap();
    const MapImageView image{reinterpret_cast<const std::uint8_t*>(saved.data()) + start, saved.size() - start};
    // With an image given the name is not used: there is no map called "ignored", yet the read
    // succeeds.
    ASSERT_EQ(world_->ReadMapFile("ignored", &image), 0);
    EXPECT_EQ(world_->mapHeader.fileChecksum, checksum);
    EXPECT_EQ(world_->mapHeader.width, 20);

    // A writer that was never opened must make the map write fail rather than appear to succeed.
    TextWriter closed;
    EXPECT_LT(world_->WriteMapFile(nullptr, &closed), 0);
}

TEST_F(MapFileTest, BadHeadersAreRejectedAndLeaveNoMap) {
    MakePatternedMap(100, 50);
    const std::string good = WriteAndLoadFile();
    const std::uint32_t block1 = Peek<std::uint32_t>(good, 328);

    struct Case {
        const char* what;
        std::size_t offset;
        // Wide enough for 0xFFFFFFFF and for file sizes. The cast to 32 bits when poking keeps the
        // low bits, so 0xFFFFFFFF is stored as four 0xFF bytes, which an unsigned field reads back
        // unchanged. In 32-bit sums that offset plus the size of block 1 would wrap to one less
        // than that size and look as if it fitted.
        std::int64_t value;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"hex count 5001 for 100 x 50", 68, 5001},
        {"width 0", 60, 0},
        {"negative height", 64, -50},
        {"width beyond 32767", 60, 40000},
        {"hex record size 20", 8, 20},
        {"hex scale 0", 48, 0},
        {"negative hex scale", 48, -16},
        {"hex scale 257", 48, 257},
        {"largest hex scale", 48, 0x7FFFFFFF},
        {"block 1 past the end", 328, std::int64_t(block1) + 1},
        {"data offset past the end", 324, std::int64_t(good.size())},
        {"data offset inside the header", 324, 100},
        {"data offset that wraps", 324, 0xFFFFFFFF},
        {"block 2 past the end", 332, 1},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        Poke<std::int32_t>(bad, c.offset, std::int32_t(c.value));
        // A small valid map is put in place for each case, so the check after the read shows that
        // the failed read dropped it and did not merely find nothing there.
        ASSERT_EQ(NewMapOfSize(*world_, 4, 4), 0);
        const MapImageView view = ViewOf(bad);
        EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0) << c.what;
        ExpectNoMap();
    }
    // Zero, negative, infinite and NaN factors are refused, and so are finite ones of extreme
    // size. NaN needs its own case because every ordered comparison with it is false, so a test
    // such as factor <= 0 would let it through.
    for (const float factor : {0.0f, -1.0f, nan, std::numeric_limits<float>::infinity(), 1e-30f, 1e30f,
                               std::numeric_limits<float>::max()}) {
        std::string bad = good;
        Poke<float>(bad, 52, factor);
        const MapImageView view = ViewOf(bad);
        EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0) << "area factor " << factor;
        ExpectNoMap();
    }
    // Sides whose product overflows 32 bits, with a hex count that matches the wrapped product.
    {
        std::string bad = good;
        // 65536 x 65536 is 2 to the power 32, which is 0 in 32 bits, so a product taken in 32 bits
        // would agree with the count of 0 stored below.
        Poke<std::int32_t>(bad, 60, 65536);
        Poke<std::int32_t>(bad, 64, 65536);
        Poke<std::int32_t>(bad, 68, 0);
        const MapImageView view = ViewOf(bad);
        EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0);
    }
    // The largest sides are valid coordinates but more hexes than the header's 32-bit words allow.
    {
        std::string bad = good;
        Poke<std::int32_t>(bad, 60, 32767);
        Poke<std::int32_t>(bad, 64, 32767);
        // 32767 x 32767 = 1,073,676,289 fits a signed word, but 20 bytes for each hex comes to
        // about 21.5 billion, far beyond 32 bits.
        Poke<std::int32_t>(bad, 68, 32767 * 32767);
        const MapImageView view = ViewOf(bad);
        EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0);
    }
}

TEST_F(MapFileTest, NamesThatWouldLeaveTheirFolderAreRejected) {
    MakePatternedMap(10, 10);
    const std::string good = WriteAndLoadFile();
    for (const char* name : {"..", "..\\INI\\x", "a/b", "C:x"}) {
        // The imagery name at 104 and the data set name at 204 both become parts of paths, so both
        // get the same check against parent folders, separators and drive letters.
        for (const std::size_t offset : {std::size_t(104), std::size_t(204)}) {
            std::string bad = good;
            // The 20-byte field is cleared first, because the name is copied without its
            // terminator. The longest name here has 8 characters, so a zero always follows it.
            std::memset(bad.data() + offset, 0, 20);
            std::memcpy(bad.data() + offset, name, std::strlen(name));
            const MapImageView view = ViewOf(bad);
            EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0) << name << " at " << offset;
        }
    }
    // An empty imagery name names no picture and is kept.
    std::string blank = good;
    std::memset(blank.data() + 104, 0, 20);
    const MapImageView view = ViewOf(blank);
    EXPECT_EQ(world_->ReadMapFile(nullptr, &view), 0);
}

TEST_F(MapFileTest, HeaderTextsAreTerminatedInTheirField) {
    MakePatternedMap(10, 10);
    std::string file = WriteAndLoadFile();
    // The fields are filled to their last byte, leaving no terminator. Reading accepts this and
    // gives up the last character for a zero, so 20 bytes yield 19 characters and 80 yield 79;
    // otherwise each text would run on into the next field.
    std::memset(file.data() + 84, 'S', 20);   // spare name
    std::memset(file.data() + 104, 'I', 20);  // imagery name
    std::memset(file.data() + 124, 'T', 80);  // spare text
    std::memset(file.data() + 204, 'D', 20);  // data set name
    const MapImageView view = ViewOf(file);
    ASSERT_EQ(world_->ReadMapFile(nullptr, &view), 0);
    EXPECT_EQ(std::string(world_->mapHeader.spareName), std::string(19, 'S'));
    EXPECT_EQ(std::string(world_->mapHeader.imageryName), std::string(19, 'I'));
    EXPECT_EQ(std::string(world_->mapHeader.spareText), std::string(79, 'T'));
    EXPECT_EQ(std::string(world_->mapHeader.dataSetName), std::string(19, 'D'));
}

TEST_F(MapFileTest, DamagedOrShortImagesAreRejected) {
    MakePatternedMap(30, 20);
    const std::string good = WriteAndLoadFile();

    // Shorter than the header and its padding: nothing changes, the map in memory stays.
    ASSERT_EQ(NewMapOfSize(*world_, 6, 5), 0);
    // One byte less than the 2048 that header and padding take.
    const std::string shortImage = good.substr(0, 2047);
    MapImageView view = ViewOf(shortImage);
    EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0);
    EXPECT_EQ(world_->mapHeader.width, 6);
    EXPECT_NE(world_->hexes, nullptr);
    // A file that is not found, or neither a name nor an image, fails before the present map is
    // touched, unlike a bad header or a bad block, which leave no map.
    EXPECT_LT(world_->ReadMapFile("Missing", nullptr), 0);
    EXPECT_EQ(world_->mapHeader.width, 6);
    EXPECT_LT(world_->ReadMapFile(nullptr, nullptr), 0);
    EXPECT_EQ(world_->mapHeader.width, 6);

    // Compressed bytes damaged, or a block that unpacks to fewer hexes than the header says.
    std::string damaged = good;
    // The header and the first 8 bytes of the block are left alone, so the failure comes from
    // unpacking. XOR with a value other than zero changes every byte it meets.
    for (std::size_t i = 2048 + 8; i < damaged.size(); i += 7) damaged[i] = char(damaged[i] ^ 0x5A);
    view = ViewOf(damaged);
    EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0);
    ExpectNoMap();

    std::string larger = good;
    // Height and count are raised together, so the header agrees with itself. Only the unpacked
    // length gives it away: 600 hexes make 12,000 bytes where 630 need 12,600.
    Poke<std::int32_t>(larger, 64, 21);
    Poke<std::int32_t>(larger, 68, 30 * 21);
    view = ViewOf(larger);
    EXPECT_LT(world_->ReadMapFile(nullptr, &view), 0);
    ExpectNoMap();
}

TEST_F(MapFileTest, AreaBytesBeyondTheTheatreAreClamped) {
    MakePatternedMap(8, 8);
    // 63 is the largest area byte kept. 0xFF is brought down to it on reading, and the neighbour
    // that already holds 63 shows that the limit itself passes unchanged.
    world_->hexes[9].theatreArea = 0xFF;
    world_->hexes[9].theatreByte = 31;
    world_->hexes[10].theatreArea = 63;
    WriteAndLoadFile();
    ASSERT_EQ(world_->ReadMapFile("Test", nullptr), 0);
    EXPECT_EQ(world_->hexes[9].theatreArea, 63);
    EXPECT_EQ(world_->hexes[10].theatreArea, 63);
    // What counts in the end is the combined index, which must stay within the areas of all
    // theatres even with a theatre byte of 31.
    EXPECT_LT(world_->hexes[9].TheatreAreaIndex(), kTheatreCount * kAreasPerTheatre);
}

// Hexes that do not compress at all need the whole worst case of the compressor in the file
// buffer; this map's block is larger than the buffers' least sizes.
TEST_F(MapFileTest, IncompressibleLargeMapRoundTrips) {
    ASSERT_EQ(NewMapOfSize(*world_, 2000, 800), 0);
    auto* bytes = reinterpret_cast<std::uint32_t*>(world_->hexes);
    std::uint32_t state = 12345;
    // 2000 x 800 hexes of 20 bytes are 32,000,000 bytes, filled here as 8,000,000 words.
    for (std::size_t i = 0; i < std::size_t(2000) * 800 * 20 / 4; ++i) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, which a compressor could
        // exploit; mixing in the high bits hides that. The fixed seed makes every run the same.
        bytes[i] = state ^ (state >> 15);
    }
    for (std::int32_t i = 0; i < 2000 * 800; ++i) world_->hexes[i].theatreArea &= 63;
    const std::string original = HexBlock();
    const std::string file = WriteAndLoadFile();
    EXPECT_GE(TheCompressionBuffers().fileCapacity, 2048 + LzoWorstCaseSize(original.size()));
    // The packed file is larger than the raw hexes, which confirms that the data did not compress.
    EXPECT_GT(file.size(), original.size());
    ASSERT_EQ(world_->ReadMapFile("Test", nullptr), 0);
    // Compared as a plain condition, so that a mismatch does not print two strings of 32 MB.
    EXPECT_TRUE(HexBlock() == original);
}

TEST_F(MapFileTest, ImageryIsLoadedFromTheMapsPicture) {
    root_.Write("Graphics/imagery/SOLVANE.png", "not read by the double");
    MakePatternedMap(10, 10);
    // Making the map has already gone through the display once; those calls are dropped so that
    // only the explicit load is compared.
    display_.calls.clear();
    world_->LoadMapImagery();
    EXPECT_EQ(display_.calls, (std::vector<std::string>{"release", "load", "size 1000x500", "size 996x500",
                                                        "minimap", "release surface", "work textures"}));
    // The header says "Solvane" and the file is SOLVANE.png, so the lookup ignores letter case and
    // passes on the name as it stands on disk.
    EXPECT_EQ(display_.loadedFile, root_.path() / "Graphics/imagery/SOLVANE.png");
    EXPECT_EQ(display_.loadedFormat, ImagerySurfaceFormat::kR5G6B5);

    // No picture: nothing to load, but the size is set to nothing, the minimap texture is made
    // (empty) with the work textures, and the result is a failure.
    std::strcpy(world_->mapHeader.imageryName, "Elsewhere");
    display_.calls.clear();
    EXPECT_LT(world_->LoadMapImagery(), 0);
    EXPECT_EQ(display_.calls, (std::vector<std::string>{"release", "size 0x0", "size 0x0", "minimap",
                                                        "release surface", "work textures"}));
}

// The demo map that tools/make-demo-map writes from data/MAPS/Solvane.mapdesc.
TEST_F(MapFileTest, DemoMapHoldsTheScenarioRegions) {
    // Replaces the fixture's temporary data root until the end of this test; the map comes from
    // the real data folder.
    ScopedDataRoot demoData(VT_DATA_DIR);
    ASSERT_EQ(world_->ReadMapFile("Solvane", nullptr), 0);
    const MapHeader& h = world_->mapHeader;
    EXPECT_EQ(h.width, 96);
    EXPECT_EQ(h.height, 64);
    EXPECT_EQ(h.hexScale, 16);
    EXPECT_FALSE(h.WrapsEastWest());
    EXPECT_STREQ(h.dataSetName, "Solvane");

    // Owners are stored as region ids (hundreds in the presence byte) until a new game gives them slots.
    auto ownerId = [&](int x, int y) {
        // Hexes are stored row by row, 96 to a row, so (18, 28) is hex 28 x 96 + 18 = 2706. Region
        // 101 is stored as presence 1 and slot 1.
        const Hex& hex = world_->hexes[y * 96 + x];
        return hex.presenceBits * 100 + hex.ownerSlot;
    };
    const struct {
        int x, y, region;
    } capitals[] = {{18, 28, 101}, {30, 12, 102}, {28, 46, 103}, {58, 26, 104}, {74, 46, 105}, {83, 12, 106}};
    for (const auto& c : capitals) {
        const Hex& hex = world_->hexes[c.y * 96 + c.x];
        EXPECT_EQ(ownerId(c.x, c.y), c.region);
        EXPECT_EQ(hex.claimSlot, hex.ownerSlot);
        EXPECT_EQ(hex.TerrainIndex(), 8) << "urban";
        EXPECT_GT(world_->hexPopulation[c.y * 96 + c.x].Population(), 50000u);
        EXPECT_EQ(hex.Theatre(), c.region <= 103 ? 1 : 2);
    }
    EXPECT_EQ(ownerId(0, 63), 0);
    EXPECT_EQ(world_->hexes[63 * 96].TerrainIndex(), 0) << "open sea";
    EXPECT_EQ(world_->hexPopulation[63 * 96].Population(), 0u);

    std::int64_t people = 0;
    int links = 0;
    for (int i = 0; i < 96 * 64; ++i) {
        if (world_->hexes[i].presenceBits * 100 + world_->hexes[i].ownerSlot == 101)
            people += world_->hexPopulation[i].Population();
        // Counts hexes whose first link slot is in use, not the links themselves.
        links += (world_->hexes[i].linkSlots[0] & Hex::kLinkInUse) != 0;
    }
    // One percent of 14.2 million allows 142,000 either way; the packed population word rounds
    // each hex, so an exact sum cannot be expected.
    EXPECT_NEAR(double(people), 14.2e6, 0.01 * 14.2e6);
    EXPECT_GT(links, 50);
}

// The 16-bit format needs both conditions, no hi-res base and a depth above 16. A display already
// at 16 bits keeps the back buffer's format.
TEST(MapImageryFormatTest, SixteenBitsOnlyWithoutHiResAboveSixteenBits) {
    EXPECT_EQ(ChooseImagerySurfaceFormat(false, 32), ImagerySurfaceFormat::kR5G6B5);
    EXPECT_EQ(ChooseImagerySurfaceFormat(true, 32), ImagerySurfaceFormat::kBackBuffer);
    EXPECT_EQ(ChooseImagerySurfaceFormat(false, 16), ImagerySurfaceFormat::kBackBuffer);
}

TEST(DataChecksumTest, WholeWordsOnly) {
    const std::uint8_t bytes[] = {1, 0, 0, 0, 2, 0, 0, 0, 3};
    // The running sum is multiplied by 3 before each 32-bit word is added: 1 x 3 + 2 = 5. The
    // ninth byte does not fill a word and is left out, and fewer than four bytes give 0.
    EXPECT_EQ(ComputeDataChecksum(bytes, 9), 5u);
    EXPECT_EQ(ComputeDataChecksum(bytes, 3), 0u);
    EXPECT_EQ(ComputeDataChecksum(bytes, 0), 0u);
    const std::uint8_t high[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Four times 0xFFFFFFFF wraps to 0xFFFFFFFC.
    EXPECT_EQ(ComputeDataChecksum(high, 8), 0xFFFFFFFFu * 3u + 0xFFFFFFFFu);  // 32-bit arithmetic
}

TEST(HexWordTest, MatchesTheMapFileExamples) {
    EXPECT_EQ(HexWord::DecodePopulation(0x0100), 256u);
    EXPECT_EQ(HexWord::DecodePopulation(0x0101), 4096u);
    // 70000 / 16 = 4375, or 0x1117. Its lowest bits make room for the scale, leaving 0x1114, and
    // the 1 added there stands for one factor of 16. Decoding gives 0x1114 x 16 = 69952, so 48
    // people are lost to rounding.
    EXPECT_EQ(HexWord::EncodePopulation(70000), 0x1115);
    EXPECT_EQ(HexWord::DecodePopulation(0x1115), 69952u);
    HexWord word{};
    word.resourceLevels = 0b10'00'00'00;  // product 3 at level 2
    // Each level takes two bits, and product 3 reads bits 6 and 7, here binary 10. Product 9 has
    // no bits in this value and reads as level 0.
    EXPECT_EQ(word.ResourceLevel(3), 2);
    EXPECT_EQ(word.ResourceLevel(9), 0);
}

}  // namespace
}  // namespace vt
