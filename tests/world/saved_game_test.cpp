/*
 * Checks that a small hand-built game survives a round trip through its saved file, and that a
 * damaged or misnamed file is refused without leaving half a game behind. The fixture gives a test
 * its own temporary data and saves folders and a current World, which BuildSmallGame fills with
 * known values. A typical test saves that World, edits the file's bytes at known offsets, plants
 * the result under a name and loads it again, either in full or by the shorter lobby read. The
 * expectations then tell apart three outcomes: the game restored, the World as it was, or the
 * World reset. BuildSmallGame can be called again within a test, to replace what an earlier load
 * left.
 */
#include "world/saved_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/paths.h"
#include "platform/result_codes.h"
#include "platform/temp_folder.h"
#include "platform/user_folders.h"
#include "regions/region.h"
#include "screens/interface_state.h"
#include "screens/saved_game_loading.h"
#include "sim/simulation_services.h"
#include "sim/transport.h"
#include "shell/game_options.h"
#include "sim/world_market.h"
#include "support/saved_game_support.h"
#include "units/unit.h"
#include "world/game_date.h"
#include "world/hex.h"
#include "world/map_file.h"
#include "world/map_header.h"
#include "world/record_handlers.h"
#include "world/scenario_loader.h"
#include "world/speed_level.h"
#include "world/text_reader.h"
#include "world/world.h"

namespace vt {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::TempFolder;

// Seed, minute and shift register are the three integers a save id is summed from: 0x12345678 +
// 2000 + 0x5A5 = 0x123463ED. They are also non-zero, so a game that is still there can be told
// from a reset World, whose minute is 0.
constexpr std::uint32_t kSeed = 0x12345678;
constexpr std::uint32_t kMinute = 2000;
constexpr std::uint32_t kShiftRegister = 0x5A5;

// Goes through the game's own calendar, so the tests hold dates as year, month and day and do not
// depend on how days are counted.
std::uint32_t DayNumberOf(int year, int month, int day) {
    GameDate date{};
    date.year = std::int16_t(year);
    date.month = std::uint8_t(month);
    date.day = std::uint8_t(day);
    date.ComputeDayNumber();
    return date.dayNumber;
}

// Nothing but the minute varies, so two saves stamped at 7 and 8 have the same date and hour and
// should differ in their stamps alone.
GameDate StampAt(std::uint8_t minute) {
    GameDate date{};
    date.year = 2031;
    date.month = 5;
    date.day = 2;
    date.hour = 10;
    date.minute = minute;
    date.ComputeDayNumber();
    return date;
}

// Copies the value out instead of casting the pointer, because an offset in a file need not suit
// T's alignment. The caller sees to it that offset + sizeof(T) lies within the string.
template <class T>
T Peek(const std::string& bytes, std::size_t offset) {
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Overwrites in place, so the file keeps its size and its other offsets stay true. The width
// written is that of T, which is why the callers name the type instead of leaving it to the
// literal.
template <class T>
void Poke(std::string& bytes, std::size_t offset, T value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

SavedGameHeader HeaderIn(const std::string& bytes) { return Peek<SavedGameHeader>(bytes, 0); }

// A network game for the life of the object.
class ScopedNetworkGame {
public:
    // Keeps the earlier value rather than assuming 0, so that leaving the scope puts the
    // process-wide flag back as it was found.
    ScopedNetworkGame() : previous_(TheNetStage().multiplayerGame) { TheNetStage().multiplayerGame = 1; }
    ~ScopedNetworkGame() { TheNetStage().multiplayerGame = previous_; }

private:
    std::uint32_t previous_;
};

// A small game: a 6 x 4 map with owned hexes and one hex name, two regions with names, a world
// market price, a running clock.
void BuildSmallGame(World& world) {
    // Starting from a reset makes the function repeatable: tests call it again after a load to get
    // the same game back.
    world.Reset();
    // A failed ASSERT returns from this function and not from the test that called it, and it
    // compiles here because the function returns void.
    ASSERT_EQ(NewMapOfSize(world, 6, 4), kResultOk);
    std::memset(world.mapHeader.dataSetName, 0, sizeof world.mapHeader.dataSetName);
    // Index and slot are the same number in this game, and the region ids are 101 and 102. One
    // record is entered in both tables, and the setup's id tables must agree with it. The
    // treasuries are 1500 and 3000, so mixed-up regions would show.
    for (int slot = 1; slot <= 2; ++slot) {
        Region* region = NewRecord<Region>();
        region->regionType = slot == 1 ? kRegionHuman : kRegionComputer;
        region->slotIndex = std::uint8_t(slot);
        region->regionId = std::uint16_t(100 + slot);
        region->regionname = StrDup(slot == 1 ? "Velmora" : "Drunmark");
        region->treasury = 1500.0f * float(slot);
        world.regionsByIndex[slot] = region;
        world.regionsBySlot[slot] = region;
        world.gameSetup.regionIndexById[100 + slot] = std::uint16_t(slot);
        world.gameSetup.regionPresentById[100 + slot] = 1;
    }
    // Owners run 0, 1, 2 over the 24 hexes, so hex 5 belongs to slot 2. Later tests rely on that
    // value after a load.
    for (int i = 0; i < world.HexCount(); ++i) world.hexes[i].ownerSlot = std::uint8_t(i % 3);
    const char name[] = "Asterhold";
    Simulation& sim = world.simulation;
    // sizeof counts the terminator, so the pool grows by 10 bytes for the 9 letters. The offset
    // must be noted before hexNameUsed moves on, and the hex stores the name's number, not its
    // offset.
    std::memcpy(world.hexNamePool + sim.hexNameUsed, name, sizeof name);
    world.hexNameOffsets[sim.hexNameCount] = std::uint32_t(sim.hexNameUsed);
    // Hex 8 of a map 6 wide is x 2, y 1 (1 * 6 + 2), the place where the facility list test puts a
    // unit to get this name.
    world.hexes[8].customName = std::uint16_t(sim.hexNameCount++);
    sim.hexNameUsed += std::int32_t(sizeof name);

    world.worldMarket->primerate = 0.05f;
    world.worldMarket->products[3].worldPrice = 17.25f;
    sim.regionCount = 2;
    sim.localSlot = 1;
    sim.currentDate = DayNumberOf(2031, 4, 1);
    sim.startDate = sim.currentDate;
    sim.minute = kMinute;
    sim.lfsrState = kShiftRegister;
    std::strcpy(sim.scenarioName, "Solvane");
    world.gameSetup.gameSeed = kSeed;
    world.gameSetup.commandDelay = 25;
    world.gameSetup.scenarioFamily = 2;
}

// The tests reach the World in two ways, through world() and as the current World, since calls
// such as WriteOofFile take no World argument.
class SavedGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data folders are made here but the saves folder is not. That leaves room for a test
        // to put a plain file at that path and see the save fail, and means a first save has to
        // work without the folder being there.
        fs::create_directories(DataFolder() / "Cache");
        fs::create_directories(DataFolder() / "MAPS");
        dataRoot_ = std::make_unique<ScopedDataRoot>(DataFolder());
        SetSaveFolder(SaveFolderPath());
        world_ = std::make_unique<World>();
        SetCurrentWorld(world_.get());
        BuildSmallGame(world());
    }
    void TearDown() override {
        // The current World is cleared before the object goes, so the global pointer does not
        // outlive it. The interface words are process-wide too: a load sets the paused bit and the
        // scenario family, which would otherwise carry over into the next test.
        SetCurrentWorld(nullptr);
        world_.reset();
        SetSaveFolder({});
        TheInterface().stateWord = 0;
        TheInterface().scenarioFamily = 0;
    }

    // Valid from SetUp until TearDown resets the pointer.
    World& world() { return *world_; }
    fs::path DataFolder() const { return folder_.path() / "data"; }
    fs::path SaveFolderPath() const { return folder_.path() / "saves"; }
    fs::path SaveFile(const char* name) const { return SaveFolderPath() / (std::string(name) + ".SAV"); }

    // Saves the World under `name` at a fixed local time; the file's bytes.
    std::string Save(const char* name, std::uint8_t stampMinute = 7, std::int32_t compact = 0) {
        // The clock stays fixed for the whole save, so both stamps in the header show the same
        // minute. The save's result is checked with EXPECT because ASSERT cannot be used in a
        // function that returns a value.
        ScopedLocalTimeOverride clock(StampAt(stampMinute));
        SetSaveName(world(), name);
        EXPECT_EQ(world().SaveGame(0, compact), kResultOk);
        return ReadFile(SaveFile(name));
    }

    // Writes `bytes` as the saved game `name` of the save folder.
    void Plant(const char* name, const std::string& bytes) {
        // Writes straight to disk, past the game's own writer, so the bytes can be ones that no
        // save would produce.
        folder_.Write(fs::path("saves") / (std::string(name) + ".SAV"), bytes);
    }

    // The small game still whole, its setup untouched.
    void ExpectWorldAsItWas() {
        // The checks sample the map, a region, the clock and the setup, since a load could replace
        // one and not the others. The region must be asserted before its name is read through the
        // pointer.
        const World& w = *world_;
        EXPECT_NE(w.hexes, nullptr);
        ASSERT_NE(w.RegionAtSlot(1), nullptr);
        EXPECT_STREQ(StrGet(w.RegionAtSlot(1)->regionname), "Velmora");
        EXPECT_EQ(w.simulation.regionCount, 2);
        EXPECT_EQ(w.simulation.minute, kMinute);
        EXPECT_EQ(w.gameSetup.gameSeed, kSeed);
    }

    // The counterpart for a load that failed after reading began. The setup is left out because
    // whether it is reset depends on the call, so a test that cares checks it separately.
    void ExpectResetWorld() {
        const World& w = *world_;
        EXPECT_EQ(w.hexes, nullptr);
        EXPECT_EQ(w.units.Count(), 0);
        EXPECT_EQ(w.RegionAtSlot(1), nullptr);
        EXPECT_EQ(w.RegionAtSlot(2), nullptr);
        EXPECT_EQ(w.simulation.regionCount, 0);
        EXPECT_EQ(w.simulation.minute, 0u);
    }

    // Members are destroyed in reverse order, so the folder, declared first, is still there when
    // the data root and the World are released.
    TempFolder folder_;
    std::unique_ptr<ScopedDataRoot> dataRoot_;
    std::unique_ptr<World> world_;
};

// ---- Pieces that need no game image ----

TEST(SaveId, SumsSeedMinuteRegisterAndTheCarriedFloatModulo2To32) {
    // The float is the fourth term: it is cut to an integer and its low 32 bits join the sum. For
    // 2.9 that is 10 + 20 + 30 + 2 = 62. An id of 0 is not given out; 1 stands in for it.
    struct Case {
        std::uint32_t seed;
        std::uint32_t minute;
        std::uint32_t lfsr;
        float carried;
        std::uint32_t id;
    };
    const Case cases[] = {
        {10, 20, 30, 0.0f, 60},
        {10, 20, 30, 2.9f, 62},                     // truncated toward zero
        {10, 20, 30, -1.5f, 59},                    // -1 as 0xFFFFFFFF
        {0xFFFFFFF0u, 0x10, 0, 0.0f, 1},            // wraps to 0, which becomes 1
        {0, 0, 0, 0.0f, 1},
        {5, 0, 0, 4294967296.0f, 5},                // 2^32: only the low 32 bits count
        {5, 0, 0, std::numeric_limits<float>::quiet_NaN(), 5},  // no integer: its low bits are 0
    };
    for (const Case& c : cases) {
        Simulation sim{};
        sim.minute = c.minute;
        sim.lfsrState = c.lfsr;
        sim.unnamed1336 = c.carried;
        EXPECT_EQ(ComputeSaveId(c.seed, sim), c.id) << c.seed << " " << c.carried;
    }
}

// Separators, the colon and control characters become one underscore each, while dots stay. "../x"
// turns into ".._x", which is harmless once no separator is left, as the joined MPSAVE name shows.
TEST(SaveNames, PartsFromFilesAndPeersStayPlainNames) {
    EXPECT_EQ(SaveNamePart("Solvane"), "Solvane");
    EXPECT_EQ(SaveNamePart("..\\..\\evil"), ".._.._evil");
    EXPECT_EQ(SaveNamePart("/etc/passwd"), "_etc_passwd");
    EXPECT_EQ(SaveNamePart("C:x\r\n"), "C_x__");
    EXPECT_TRUE(IsPlainFileName("MPSAVE-" + SaveNamePart("../x") + "-12.SAV"));

    World world;
    // A 150-letter name is stored at the length limit, and strlen finding that length shows the
    // terminator was kept as well.
    SetSaveName(world, std::string(150, 'a'));
    EXPECT_EQ(std::strlen(world.saveNameBuffer), kMaxSaveNameLength);
}

// Covers both kinds of separator, the empty name and the bare parent folder, for saving and for
// both ways of loading. The refusal must come before the World is touched, so the region built in
// SetUp is still there at the end.
TEST_F(SavedGameTest, NamesThatLeaveTheSaveFolderAreRefused) {
    for (const char* name : {"../escape", "sub/x", "..\\x", "", ".."}) {
        SCOPED_TRACE(name);
        SetSaveName(world(), name);
        EXPECT_EQ(world().SaveGame(0, 0), kResultFail);
        EXPECT_EQ(world().LoadSavedGame(name, nullptr, 1), kResultFail);
        EXPECT_EQ(world().LoadSavedGameData(name, 0), kResultFail);
    }
    EXPECT_EQ(world().LoadSavedGame(nullptr, nullptr, 1), kResultFail);
    // From the saves folder, "../escape" would have landed here, one level up.
    EXPECT_FALSE(fs::exists(folder_.path() / "escape.SAV"));
    // Nothing was loaded, so nothing was lost.
    ASSERT_NE(world().RegionAtSlot(1), nullptr);
}

// A file of no bytes is treated like a missing one: both fail before the World is reset.
TEST_F(SavedGameTest, AMissingFileLeavesTheWorldAsItWas) {
    EXPECT_EQ(world().LoadSavedGame("NoSuchGame", nullptr, 0), kResultFail);
    EXPECT_EQ(world().LoadSavedGameData("NoSuchGame", 0), kResultFail);
    Plant("Empty", "");
    EXPECT_EQ(world().LoadSavedGame("Empty", nullptr, 0), kResultFail);
    ASSERT_NE(world().RegionAtSlot(1), nullptr);
    EXPECT_STREQ(StrGet(world().RegionAtSlot(1)->regionname), "Velmora");
    EXPECT_NE(world().hexes, nullptr);
}

TEST_F(SavedGameTest, AFileShorterThanItsHeaderAreaIsRejectedBeforeAnyImage) {
    // The header itself is plausible, with images at 1024 and 2000, but the file ends at byte
    // 1000. The length alone has to stop the load, before an image is looked for.
    std::string bytes(1000, '\0');
    SavedGameHeader header{};
    header.headerSize = kSavedGameHeaderSize;
    header.gameImageOffset = 1024;
    header.mapImageOffset = 2000;
    std::memcpy(bytes.data(), &header, sizeof header);
    Plant("Short", bytes);
    EXPECT_EQ(world().LoadSavedGame("Short", nullptr, 0), kResultFail);
    ExpectWorldAsItWas();

    // A scenario's SAV section naming a damaged cached game: the scenario keeps what it has
    // loaded so far, its texts with it.
    folder_.Write("data/Cache/Damaged.SAV", bytes);
    // Set by hand as something a reset would lose, so finding it afterwards shows that the
    // scenario's loaded texts were left in place.
    StrSet(world().scenarioTexts.name, "Solvane Reach");
    EXPECT_EQ(world().LoadSavedGame("Damaged", "Cache\\", 0), kResultFail);
    ExpectWorldAsItWas();
    EXPECT_STREQ(StrGet(world().scenarioTexts.name), "Solvane Reach");
}

TEST_F(SavedGameTest, AnOofFileOfAMapWithoutFacilitiesIsItsHeaderLineAndTheFileEnd) {
    ASSERT_EQ(WriteOofFile("Empty"), kResultOk);
    // The length is given because the text ends in a zero byte: 5 + 1 + 3 characters, two line
    // ends of 2 bytes and the zero make 14. Without it the string would stop at 13.
    const std::string expected("&&OOF\t0, \r\n\r\n\0", 14);
    EXPECT_EQ(ReadFile(DataFolder() / "MAPS" / "Empty.OOF"), expected);
    EXPECT_FALSE(fs::exists(DataFolder() / "MAPS" / "Empty.OOF.part"));
    EXPECT_EQ(WriteOofFile("NOFOLDER\\Empty"), kResultFail);
    EXPECT_EQ(WriteOofFile(nullptr), kResultFail);
}

TEST_F(SavedGameTest, ASaveThatCannotBeCreatedFails) {
    // With a plain file at this path the folder cannot be made, so the failure comes from the file
    // system and not from the name, which is a valid one.
    folder_.Write("saves", "a file where the folder should be");
    SetSaveName(world(), "Blocked");
    EXPECT_EQ(world().SaveGame(0, 0), kResultFail);
}

// ---- Saving and loading ----

TEST_F(SavedGameTest, TheFileHasTheHeaderTheSetupBlockAndBothImagesInPlace) {
    const std::string bytes = Save("Layout");
    // Checked with ASSERT first because the Peek calls below do not look at the string's length.
    ASSERT_GT(bytes.size(), kSavedGameAreaSize + kMapDataOffset);
    const SavedGameHeader header = HeaderIn(bytes);
    EXPECT_EQ(header.headerSize, 128u);
    // The file carries 0 here; the id is worked out when the game is loaded.
    EXPECT_EQ(header.saveId, 0u);
    EXPECT_EQ(header.version, 400u);
    EXPECT_EQ(header.saveStamp.minute, 7);
    EXPECT_EQ(header.secondSaveStamp.minute, 7);
    EXPECT_EQ(header.gameImageOffset, 1024u);
    EXPECT_EQ(header.regionBlockOffset, 0u);
    EXPECT_EQ(header.programVersion[0], 9u);
    EXPECT_EQ(header.programVersion[1], 0u);
    EXPECT_EQ(header.programVersion[2], 19u);
    EXPECT_EQ(std::memcmp(&world().savedGameHeader, &header, sizeof header), 0);

    // The area before the image is laid out as header 0 to 127, zeros to 511, the setup block from
    // 512, and zeros again from 680 to 1023. The gaps are compared too, so stray memory written
    // into them would show.
    EXPECT_EQ(bytes.substr(128, 384), std::string(384, '\0'));
    EXPECT_EQ(bytes.substr(680, 344), std::string(344, '\0'));
    EXPECT_EQ(Peek<std::uint32_t>(bytes, 512), kSetupMessageKind);
    EXPECT_EQ(Peek<std::uint32_t>(bytes, 516), kSetupBlockSize);
    EXPECT_EQ(bytes.substr(512, kSetupBlockSize),
              std::string(reinterpret_cast<const char*>(world().gameSetup.Block()), kSetupBlockSize));

    // The game image starts with the Simulation header; the map image with the map header, and
    // it runs to the end of the file.
    EXPECT_EQ(Peek<std::uint32_t>(bytes, 1024), 1512u);
    ASSERT_GT(header.mapImageOffset, 1024u + 1512u);
    const MapHeader map = Peek<MapHeader>(bytes, header.mapImageOffset);
    EXPECT_EQ(map.headerSize, kMapHeaderSize);
    EXPECT_EQ(map.width, 6);
    // The sum is made in 64 bits so that it cannot wrap. It equals the file size here because this
    // game has no region block, whose offset is 0; with one, the block would follow the map.
    EXPECT_EQ(std::uint64_t(header.mapImageOffset) + map.dataOffset + map.block1Size, bytes.size());

    // The folder is first shown not to be empty, since the loop below would pass without checking
    // anything if it were.
    EXPECT_TRUE(fs::is_empty(SaveFolderPath()) == false);
    for (const auto& entry : fs::directory_iterator(SaveFolderPath()))
        EXPECT_EQ(entry.path().extension(), ".SAV") << entry.path();  // no temporary file left
}

TEST_F(SavedGameTest, TwoSavesOfTheSamePausedGameDifferOnlyInTheirStamps) {
    // First and Third share a minute but not a name, so their equality also shows that the name is
    // not part of the bytes and that saving does not alter what the next save writes.
    const std::string first = Save("First", 7);
    const std::string second = Save("Second", 8);
    const std::string same = Save("Third", 7);
    EXPECT_EQ(first, same);
    ASSERT_EQ(first.size(), second.size());

    // front() is safe in the message, which is evaluated on failure alone, when the list has an
    // entry.
    const std::vector<std::size_t> outside = testing::DifferencesOutsideStamps(first, second);
    EXPECT_TRUE(outside.empty()) << "first difference outside the stamps at byte " << outside.front();
    // The other half of the check: the bytes in the ranges must really differ, or the ranges would
    // not be covering the stamps.
    for (auto [from, to] : testing::SaveStampRanges(first))
        EXPECT_NE(first.substr(from, to - from), second.substr(from, to - from)) << "stamp at " << from;
}

TEST_F(SavedGameTest, ALoadRestoresTheGameComputesTheSaveIdAndPauses) {
    // A running game with resume level 5 is saved, so the paused state and level 3 found
    // afterwards must come from the load, not from the file.
    SetResumeSpeedLevel(world().simulation, 5);
    world().simulation.minutesPerSecond = 100;
    Save("Round");
    TheInterface().stateWord |= kInterfaceResumeAfterLoad;
    BuildSmallGame(world());  // something else in the World meanwhile
    // BuildSmallGame gives the same values as the saved game, so this changed treasury is what
    // shows that 1500 was read back from the file.
    world().RegionAtSlot(1)->treasury = 1.0f;

    ASSERT_EQ(world().LoadSavedGame("Round", nullptr, 0), kResultOk);
    World& w = world();
    ASSERT_NE(w.RegionAtSlot(2), nullptr);
    EXPECT_STREQ(StrGet(w.RegionAtSlot(2)->regionname), "Drunmark");
    EXPECT_EQ(w.RegionAtSlot(1)->treasury, 1500.0f);
    EXPECT_EQ(w.worldMarket->products[3].worldPrice, 17.25f);
    ASSERT_NE(w.hexes, nullptr);
    EXPECT_EQ(w.mapHeader.width, 6);
    EXPECT_EQ(w.hexes[5].ownerSlot, 2);
    EXPECT_STREQ(w.hexNamePool + w.hexNameOffsets[w.hexes[8].customName], "Asterhold");
    EXPECT_EQ(w.gameSetup.gameSeed, kSeed);
    // The same version as the header's 9, 0, 19, packed into one word: 0x13 is 19.
    EXPECT_EQ(w.gameSetup.programVersion, 0x90013u);
    EXPECT_EQ(w.gameSetup.savedGameFolder, StrRef());
    EXPECT_EQ(TheInterface().scenarioFamily, 2u);
    // 0x12345678 + 2000 + 1445 = 0x123463ED, with the carried float adding nothing.
    EXPECT_EQ(w.savedGameHeader.saveId, kSeed + kMinute + kShiftRegister);
    EXPECT_EQ(w.extraRegions, nullptr);

    // Paused, remembering level 3.
    EXPECT_EQ(w.simulation.minutesPerSecond, 0);
    EXPECT_EQ(ResumeSpeedLevel(w.simulation), 3);
    EXPECT_EQ(TheInterface().stateWord & kInterfaceResumeAfterLoad, 0u);
    EXPECT_NE(TheInterface().stateWord & kInterfacePaused, 0u);
}

// The selection travels with the saved game, so that a loaded game saved again is the game that
// was saved; words that name no hex of the loaded map stay cleared.
TEST_F(SavedGameTest, ALoadKeepsTheSavedSelectionWhereItNamesAHexOfTheMap) {
    world().simulation.SelectHex(3, 2);
    world().simulation.HoverHex(5, 1);
    std::string bytes = Save("Selected");
    // Cleared so that the values found after the load can come from the file alone.
    world().simulation.ClearSelection();
    ASSERT_EQ(world().LoadSavedGame("Selected", nullptr, 0), kResultOk);
    // The reference stays good over the second load below, because the Simulation is a member of
    // the World and is refilled in place.
    const Simulation& sim = world().simulation;
    EXPECT_EQ(sim.selectedHex, HexCoord(3, 2));
    EXPECT_EQ(sim.cursorHex, 2 * 6 + 3);
    EXPECT_EQ(sim.viewHex, HexCoord(5, 1));
    EXPECT_EQ(sim.viewHexIndex, 6 + 5);

    const std::size_t image = HeaderIn(bytes).gameImageOffset;
    // The image begins with the Simulation, so a member's offset counts from the image's start.
    // The map has 24 hexes, so 9999 names none of them. The selected hex is dropped along with its
    // index, while the hovered hex, checked separately, keeps (5, 1).
    Poke<std::int32_t>(bytes, image + offsetof(Simulation, cursorHex), 9999);
    Plant("OffTheMap", bytes);
    ASSERT_EQ(world().LoadSavedGame("OffTheMap", nullptr, 0), kResultOk);
    EXPECT_EQ(sim.selectedHex, HexCoord());
    EXPECT_EQ(sim.cursorHex, 0);
    EXPECT_EQ(sim.viewHex, HexCoord(5, 1));
}

TEST_F(SavedGameTest, ASumOfZeroGivesSaveIdOneAndAVictoryDateTheFullGameLength) {
    // A victory date in the saved game overrides the stored length: 12 becomes 255, the value for
    // playing until that date.
    world().simulation.victoryDate = DayNumberOf(2035, 1, 1);
    world().gameSetup.gamelength = 12;
    std::string bytes = Save("Edge");
    // The seed in the setup block makes seed + minute + shift register 0 modulo 2^32.
    Poke<std::uint32_t>(bytes, kSavedGameSetupOffset + offsetof(GameSetup, gameSeed), 0u - kMinute - kShiftRegister);
    Plant("Edge", bytes);

    ASSERT_EQ(world().LoadSavedGame("Edge", nullptr, 0), kResultOk);
    // The planted seed is 0xFFFFF28B, and adding 2000 and 1445 to it gives 2^32, which wraps to 0
    // and so becomes 1.
    EXPECT_EQ(world().savedGameHeader.saveId, 1u);
    EXPECT_EQ(world().gameSetup.gamelength, 255);
    // The length "until the victory date" names the game's date, not day 0.
    EXPECT_EQ(world().gameSetup.victoryymd.dayNumber, DayNumberOf(2035, 1, 1));

    BuildSmallGame(world());
    // Cleared so that the date left by the full load cannot pass for one worked out by the lobby
    // read.
    world().gameSetup.victoryymd.dayNumber = 0;
    ASSERT_EQ(world().LoadSavedGameData("Edge", 0), kResultOk);
    EXPECT_EQ(world().gameSetup.gamelength, 255);
    EXPECT_EQ(world().gameSetup.victoryymd.dayNumber, DayNumberOf(2035, 1, 1));
}

TEST_F(SavedGameTest, TheLobbyReadLeavesOnlyTheHeaderSetupMarketAndRegions) {
    std::string bytes = Save("Lobby");
    // Differs from the 0x90013 that a full load ends with, so the check below can tell a version
    // kept as stored from one replaced.
    Poke<std::uint32_t>(bytes, kSavedGameSetupOffset + offsetof(GameSetup, programVersion), 0x90213u);
    Plant("Lobby", bytes);

    ASSERT_EQ(world().LoadSavedGameData("Lobby", 0), kResultOk);
    const World& w = world();
    // The lobby read stops before the map image, so there is no map, and the units and hex names
    // of the game image are not kept either.
    EXPECT_EQ(w.hexes, nullptr);
    EXPECT_EQ(w.units.Count(), 0);
    EXPECT_EQ(w.hexNamePool, nullptr);
    ASSERT_NE(w.RegionAtSlot(1), nullptr);
    EXPECT_STREQ(StrGet(w.RegionAtSlot(1)->regionname), "Velmora");
    EXPECT_EQ(w.worldMarket->primerate, 0.05f);
    EXPECT_EQ(w.gameSetup.gameSeed, kSeed);
    EXPECT_EQ(w.gameSetup.programVersion, 0x90213u);  // as stored
    EXPECT_EQ(w.savedGameHeader.gameImageOffset, 1024u);
}

TEST_F(SavedGameTest, ANetworkGameSavesAndLoadsInTheMultiplayerFolderUnlessAFolderIsGiven) {
    {
        ScopedNetworkGame network;
        SetSaveName(world(), "MPSAVE-Solvane-7");
        // Enters through the simulation's service, so the choice of the Multiplayer folder is
        // shown to lie below that call.
        ASSERT_EQ(TheSimulationServices().SaveGame(false), kResultOk);  // the autosave's way in
        EXPECT_TRUE(fs::exists(SaveFolderPath() / "Multiplayer" / "MPSAVE-Solvane-7.SAV"));
        EXPECT_FALSE(fs::exists(SaveFile("MPSAVE-Solvane-7")));
        EXPECT_EQ(world().LoadSavedGame("MPSAVE-Solvane-7", nullptr, 0), kResultOk);
        EXPECT_EQ(world().LoadSavedGameData("MPSAVE-Solvane-7", 0), kResultOk);

        // An explicit folder is a folder of the game's data; the interface's loader (which a
        // scenario's SAV section uses) reaches the same load.
        fs::copy_file(SaveFolderPath() / "Multiplayer" / "MPSAVE-Solvane-7.SAV",
                      DataFolder() / "Cache" / "Cached.SAV");
        // A folder that is given wins over the network game's own, even though the network flag is
        // still set.
        ASSERT_EQ(world().LoadSavedGame("Cached", "Cache\\", 0), kResultOk);
        EXPECT_STREQ(StrGet(world().gameSetup.savedGameFolder), "Cache\\");
        BuildSmallGame(world());
        ASSERT_EQ(LoadSavedGame("Cached", "Cache\\"), kResultOk);
        EXPECT_STREQ(StrGet(world().gameSetup.savedGameFolder), "Cache\\");
        EXPECT_EQ(LoadSavedGame("", "Cache\\"), kResultFail);
    }
    // The network flag is back to its earlier value, so the name is now looked for in the saves
    // folder itself, where no such file was written.
    EXPECT_EQ(world().LoadSavedGame("MPSAVE-Solvane-7", nullptr, 0), kResultFail);
}

// A launch that builds a scenario's world keeps its prepared game in the player's documents
// folder; the scenario's next launch finds it there before the one the data ships, and a folder
// chosen for a run is the only one looked in.
TEST_F(SavedGameTest, PreparedGamesAreWrittenWhereTheScenariosNextLaunchLooksFirst) {
    const ScopedUserFolderOverride user(folder_.path() / "documents", folder_.path() / "settings");
    const fs::path built = folder_.path() / "documents" / "Cache" / "CACHED - Solvane.SAV";
    const fs::path shipped = DataFolder() / "Cache" / "CACHED - Solvane.SAV";
    // One minute off the usual value, so the prepared game that is loaded can be recognised.
    world().simulation.minute = kMinute + 1;
    ASSERT_EQ(world().SavePreparedGame("CACHED - Solvane"), kResultOk);
    EXPECT_TRUE(fs::exists(built));
    EXPECT_EQ(FindSavedGameFile("CACHED - Solvane", kPreparedGameFolder).path(), built);
    ASSERT_EQ(world().LoadSavedGame("CACHED - Solvane", kPreparedGameFolder, 0), kResultOk);
    EXPECT_EQ(world().simulation.minute, kMinute + 1);

    // Without a built one, the data's own.
    fs::rename(built, shipped);
    // The rename moved the file, so the documents folder no longer has one and the search falls
    // through to the data folder.
    EXPECT_EQ(FindSavedGameFile("CACHED - Solvane", kPreparedGameFolder).path(), shipped);
    EXPECT_EQ(world().SavePreparedGame("..\\Elsewhere"), kResultFail);
    EXPECT_EQ(world().SavePreparedGame("../Elsewhere"), kResultFail);

    // A run's own folder, and nothing else.
    SetPreparedGameFolder(folder_.path() / "run");
    // The shipped copy still exists at this point; it is not found because a run's own folder
    // replaces the whole search instead of going in front of it.
    EXPECT_FALSE(FindSavedGameFile("CACHED - Solvane", kPreparedGameFolder));
    ASSERT_EQ(world().SavePreparedGame("CACHED - Solvane"), kResultOk);
    EXPECT_EQ(FindSavedGameFile("CACHED - Solvane", kPreparedGameFolder).path(),
              folder_.path() / "run" / "CACHED - Solvane.SAV");
    // This setting is process-wide and has no scoped object to undo it, so it is put back by hand
    // for the tests that follow.
    SetPreparedGameFolder({});
}

TEST_F(SavedGameTest, HexSlotsAboveTheRegionCountAreCleared) {
    // The game has 2 regions, so slots 7 and 200 are cleared to 0, while slot 2, exactly at the
    // count, is kept. Owner and claim are tested on different hexes because they are separate
    // fields.
    world().hexes[3].ownerSlot = 7;
    world().hexes[4].claimSlot = 200;
    world().hexes[5].claimSlot = 2;
    Save("Slots");
    ASSERT_EQ(world().LoadSavedGame("Slots", nullptr, 0), kResultOk);
    EXPECT_EQ(world().hexes[3].ownerSlot, 0);
    EXPECT_EQ(world().hexes[4].claimSlot, 0);
    EXPECT_EQ(world().hexes[5].claimSlot, 2);
    EXPECT_EQ(world().hexes[5].ownerSlot, 2);
}

TEST_F(SavedGameTest, AFailedSaveLeavesThePreviousSaveWhole) {
    const std::string previous = Save("Keep");
    world().FreeMap();  // the map writer has nothing to write
    // The same name as the good save, so a writer that opened the target before it had everything
    // to write would destroy it.
    SetSaveName(world(), "Keep");
    EXPECT_EQ(world().SaveGame(0, 0), kResultFail);
    EXPECT_EQ(ReadFile(SaveFile("Keep")), previous);
    EXPECT_FALSE(fs::exists(SaveFolderPath() / "Keep.SAV.part"));
}

TEST_F(SavedGameTest, TheRegionBlockIsWrittenAfterTheMapAndCheckedButNotTakenOnLoad) {
    // The storage comes raw from the record allocator, so each Region is constructed in place
    // before its members are assigned. The array is handed to the World and the test does not free
    // it; after the load the pointer is null.
    auto* extra = static_cast<Region*>(RecordAlloc(sizeof(Region) * kSavedGameRegionCount));
    for (int i = 0; i < kSavedGameRegionCount; ++i) new (&extra[i]) Region();
    extra[3].regionname = StrDup("Spare");
    extra[3].treasury = 42.0f;
    world().extraRegions = extra;
    const std::string bytes = Save("Block");
    const SavedGameHeader header = HeaderIn(bytes);
    ASSERT_GT(header.regionBlockOffset, header.mapImageOffset);
    // The block is the last thing in the file and has a fixed size, so its offset and size
    // together must give the file's length.
    EXPECT_EQ(bytes.size(), header.regionBlockOffset + kSavedGameRegionBlockSize);
    const Region written = Peek<Region>(bytes, header.regionBlockOffset + 3 * sizeof(Region));
    EXPECT_EQ(written.treasury, 42.0f);
    EXPECT_EQ(written.regionname, StrRef());  // no reference of this process reaches the file

    ASSERT_EQ(world().LoadSavedGame("Block", nullptr, 0), kResultOk);
    EXPECT_EQ(world().extraRegions, nullptr);
    EXPECT_EQ(world().mapHeader.width, 6);
}

// A file whose header offsets cannot describe it is refused before any image is read and leaves
// the World and the setup as they were; one whose images fail once reading has begun leaves a
// reset World (and setup, when the load was to replace it).
TEST_F(SavedGameTest, DamagedFilesAreRefusedUnreadOrLeaveAResetWorld) {
    const std::string good = Save("Good");
    const SavedGameHeader header = HeaderIn(good);
    // The third outcome is for damage in the map image: the full load resets the World, while the
    // lobby read does not get that far.
    enum Outcome { kRefusedUnread, kReset, kResetButLobbyReads };
    struct Case {
        const char* what;
        std::function<void(std::string&)> damage;
        Outcome outcome;
    };
    // In the saved header, byte 80 holds the game image's offset, 88 the map image's and 92 the
    // region block's. A map offset of 1024 is refused at once, as it leaves no room for the game
    // image, but 1100 passes that check and fails when the 76 bytes before it are read as an
    // image. A region block 4 bytes after the map starts in a valid place but would run past the
    // end of the file.
    const Case cases[] = {
        {"cut inside the header area", [](std::string& b) { b.resize(700); }, kRefusedUnread},
        {"cut inside the game image", [&](std::string& b) { b.resize(header.gameImageOffset + 1600); }, kRefusedUnread},
        {"cut at the map image", [&](std::string& b) { b.resize(header.mapImageOffset); }, kRefusedUnread},
        {"cut inside the map image", [&](std::string& b) { b.resize(header.mapImageOffset + 2100); },
         kResetButLobbyReads},
        {"game image offset in the header area", [](std::string& b) { Poke<std::uint32_t>(b, 80, 512); },
         kRefusedUnread},
        {"game image offset past the end", [](std::string& b) { Poke<std::uint32_t>(b, 80, 0x7FFFFFFF); },
         kRefusedUnread},
        {"map image offset past the end", [](std::string& b) { Poke<std::uint32_t>(b, 88, 0xFFFFFFFF); },
         kRefusedUnread},
        {"map image offset before the game image", [](std::string& b) { Poke<std::uint32_t>(b, 88, 1024); },
         kRefusedUnread},
        {"map image offset inside the game image", [](std::string& b) { Poke<std::uint32_t>(b, 88, 1100); }, kReset},
        {"region block past the end", [&](std::string& b) { Poke<std::uint32_t>(b, 92, header.mapImageOffset + 4); },
         kRefusedUnread},
        {"region block wrapping round", [](std::string& b) { Poke<std::uint32_t>(b, 92, 0xFFFFFFF0u); },
         kRefusedUnread},
        {"region block before the map", [](std::string& b) { Poke<std::uint32_t>(b, 92, 1500); }, kRefusedUnread},
        {"data set name leading elsewhere",
         [&](std::string& b) {
             // Five bytes: the four characters and their terminator, so nothing of an earlier name
             // follows.
             std::memcpy(&b[header.mapImageOffset + offsetof(MapHeader, dataSetName)], "..\\x", 5);
         },
         kResetButLobbyReads},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one damage does not add to the next.
        std::string bytes = good;
        c.damage(bytes);
        Plant("Damaged", bytes);
        // The case before may have left a reset World, and the folder name set below serves as a
        // marker: it survives a load refused unread and is gone once the setup was reset.
        BuildSmallGame(world());
        world().gameSetup.savedGameFolder = StrDup("somewhere");
        EXPECT_EQ(world().LoadSavedGame("Damaged", nullptr, 0), kResultFail);
        if (c.outcome == kRefusedUnread) {
            ExpectWorldAsItWas();
            EXPECT_STREQ(StrGet(world().gameSetup.savedGameFolder), "somewhere");
        } else {
            ExpectResetWorld();
            EXPECT_EQ(world().gameSetup.savedGameFolder, StrRef());  // the setup was reset too
        }

        BuildSmallGame(world());
        if (c.outcome == kResetButLobbyReads) continue;  // the lobby read stops before the map image
        EXPECT_EQ(world().LoadSavedGameData("Damaged", 0), kResultFail);
        if (c.outcome == kRefusedUnread) ExpectWorldAsItWas();
        else ExpectResetWorld();
    }
}

// The fields of the saved clock and setup that size the simulation's loops and waits: a damaged
// run length or hex-pass rate takes its rule's value; any other field out of range refuses the
// load, so that no damaged save can make a day endless.
TEST_F(SavedGameTest, RunControlFieldsOutOfRangeAreSettledOrRefused) {
    TheOptions().SetDefaults();  // the setup's defaults come from the options
    // 0 sits at the edge of the allowed range, and the last load below shows that it is kept and
    // not taken for damage.
    world().simulation.relaxHexesPerMinute = 0;  // no hex pass: within its range
    const std::string good = Save("Good");
    const std::size_t image = HeaderIn(good).gameImageOffset;
    // Each call starts from the good file and changes one clock field, so a refusal can be put
    // down to that field.
    const auto clockField = [&](std::size_t offset, std::int32_t value) {
        std::string bytes = good;
        Poke<std::int32_t>(bytes, image + offset, value);
        return bytes;
    };
    struct Refused {
        const char* what;
        std::size_t offset;
        std::int32_t value;
    };
    // Several values lie just past a limit: a day has 1440 minutes, so 1441 is refused, and day
    // period 12 is one too many. The extremes of the integer range are there for sums and
    // countdowns that would overflow or run on.
    const Refused refused[] = {
        {"day counter at its limit", offsetof(Simulation, daysElapsed), INT32_MAX},
        {"negative day counter", offsetof(Simulation, daysElapsed), -1},
        {"a day of more than 1440 minutes", offsetof(Simulation, minutesLeftInDay), 1441},
        {"negative minutes left", offsetof(Simulation, minutesLeftInDay), INT32_MIN},
        {"day period 12", offsetof(Simulation, dayPeriod), 12},
        {"negative turn countdown", offsetof(Simulation, turnCountdown), INT32_MIN},
        {"negative speed", offsetof(Simulation, minutesPerSecond), -5},
    };
    for (const Refused& r : refused) {
        Plant("Damaged", clockField(r.offset, r.value));
        EXPECT_EQ(world().LoadSavedGame("Damaged", nullptr, 0), kResultFail) << r.what;
        // A refused load may have reset the World, so the next case gets a full game again.
        BuildSmallGame(world());
    }

    // Four damaged fields go into one file, and the load must settle them together: run length
    // 2048 becomes 1, the hex-pass rate is worked out anew from the 24 hexes, the command delay
    // becomes 25 and the turn length 1440.
    std::string settled = clockField(offsetof(Simulation, daysPerRun), 2048);
    Poke<std::int32_t>(settled, image + offsetof(Simulation, relaxHexesPerMinute), INT32_MAX);
    Poke<std::uint32_t>(settled, kSavedGameSetupOffset + offsetof(GameSetup, commandDelay), 0xFFFFFFFFu);
    Poke<std::int32_t>(settled, kSavedGameSetupOffset + offsetof(GameSetup, turnlength), -1);
    Plant("Settled", settled);
    ASSERT_EQ(world().LoadSavedGame("Settled", nullptr, 0), kResultOk);
    EXPECT_EQ(world().simulation.daysPerRun, 1);
    EXPECT_EQ(world().simulation.relaxHexesPerMinute, HexPassRate(world().HexCount()));
    EXPECT_EQ(world().gameSetup.commandDelay, 25u);
    EXPECT_EQ(world().gameSetup.turnlength, 1440);

    // A rate within its range is kept as saved.
    Plant("Good", good);
    ASSERT_EQ(world().LoadSavedGame("Good", nullptr, 0), kResultOk);
    EXPECT_EQ(world().simulation.relaxHexesPerMinute, 0);
}

TEST_F(SavedGameTest, TheOofFileListsEveryFacilityWithItsHexName) {
    InitDataFiles();
    // The unit is added to the World's list without being placed on the map, so the hex name has
    // to be found from x and y.
    const auto addUnit = [&](std::int16_t x, std::int16_t y, std::uint32_t flags) {
        Unit* unit = NewRecord<Unit>();
        unit->classId = 20009;
        unit->x = x;
        unit->y = y;
        unit->unitFlags = flags;
        world().units.PushBack(unit);
    };
    // x 2, y 1 is hex 8, the one named by BuildSmallGame. The two units after the facilities each
    // break one condition: a missing facility flag, and a facility that is destroyed.
    addUnit(2, 1, kUnitFacility);                    // on the named hex
    addUnit(4, 3, kUnitFacility);                    // on a hex without a name
    addUnit(2, 1, 0);                                // not a facility
    addUnit(3, 1, kUnitFacility | kUnitDestroyed);   // gone
    ASSERT_EQ(WriteOofFile("Small"), kResultOk);
    const std::string text = ReadFile(DataFolder() / "MAPS" / "Small.OOF");
    ASSERT_TRUE(text.starts_with("&&OOF\t0, \r\n")) << text;
    ASSERT_TRUE(text.ends_with(std::string("\r\n\r\n\0", 5))) << text;
    std::vector<std::string> lines;
    // Splits at the line ends. What follows the last one, the closing zero byte, does not become a
    // line, but the empty line before it does, which makes four in all.
    for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    ASSERT_EQ(lines.size(), 4u) << text;  // the header, two facilities, the file end
    EXPECT_TRUE(lines[1].starts_with("20009, 2, 1, \"Asterhold\"")) << lines[1];
    // A hex without a name leaves the field empty, with no quotation marks, so the fields after it
    // keep their places.
    EXPECT_TRUE(lines[2].starts_with("20009, 4, 3, ,")) << lines[2];
}

}  // namespace
}  // namespace vt
